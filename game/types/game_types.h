#pragma once

#include "engine/core/content.h"

namespace game {

// Every component type of the game, so that scenes and templates may name them.
void RegisterGameTypes(cf::Content& content);

}  // namespace game
