#pragma once

#include "engine/core/content.h"

namespace game {

// Every component type of the game (and of its stand-ins for engine pieces not merged
// yet), so that scenes and templates may name them.
void RegisterGameTypes(cf::Content& content);

}  // namespace game
