#pragma once
// The player's animator graph (data/animators/Player.json), shared by every character
// template online and offline.
#include "tools/scenegen/node.h"

namespace cf::scenegen {

Json PlayerAnimatorGraph();

}  // namespace cf::scenegen
