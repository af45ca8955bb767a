#pragma once
// The match world of data/world as physics objects, for the benchmarks: the terrain on
// layer 15, buildings, rocks and walls as boxes, tree trunks as capsules. Without the
// generated world, a synthetic height field of the same extent stands in.

#include <random>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/world.h"

namespace cf::bench {

struct MapInfo {
    bool generated = false;  // the real generated world, not the stand-in
    float minX = 0, minZ = 0, sizeX = 0, sizeZ = 0;
    std::size_t colliders = 0;
    // Open ground above the sea, away from buildings: where walkers can be put.
    std::vector<glm::vec3> openGround;
};

// Registers the physics types in the world's content and builds the map in it.
MapInfo BuildMap(World& world, std::size_t openPoints = 400, std::uint32_t seed = 7);

}  // namespace cf::bench
