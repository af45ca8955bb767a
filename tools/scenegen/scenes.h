#pragma once
// The eight scenes of the build order, made from the generated world.
#include <string_view>

#include "tools/mapgen/world.h"
#include "tools/scenegen/node.h"

namespace cf::scenegen {

// The scene file of one scene of the build order; throws std::invalid_argument for another name.
Json BuildScene(std::string_view name, const mapgen::World& world);

}  // namespace cf::scenegen
