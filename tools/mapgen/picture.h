#pragma once
// A top-down picture of the world for people to look at: north (+z) up, +x to the right.
#include <cstdint>
#include <vector>

#include "tools/mapgen/world.h"

namespace cf::mapgen {

// PNG bytes of a size x size picture: terrain in 10 m height bands, sea by depth, river,
// buildings, rocks and trees, the jump area and plane routes, zone way points, offline zones,
// start centres, the first safe area and the circle candidates (17..22 red, 0..6 orange,
// never drawn white).
std::vector<std::uint8_t> renderPicture(const World& world, int size);

}  // namespace cf::mapgen
