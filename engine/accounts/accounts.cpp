#include "engine/accounts/accounts.h"
