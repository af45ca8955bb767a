// The room server runs with the game's own receiver table.
#include "game/online/rpc_catalogue.h"

namespace cf::rooms {

CallPolicy DefaultCallPolicy() { return game::BuildCallPolicy(); }

}  // namespace cf::rooms
