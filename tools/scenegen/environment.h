#pragma once
// The generated world as scene objects: the match island with its static colliders and
// point lists, and the waiting arenas.
#include <map>
#include <string>
#include <vector>

#include "tools/mapgen/world.h"
#include "tools/scenegen/node.h"

namespace cf::scenegen {

// Resource path of the template of a tree prototype.
std::string TreeTemplatePath(const std::string& prototype);
// One template per tree prototype, by resource path.
std::map<std::string, Json> TreeTemplates(const mapgen::World& world);

// The island: terrain, sea, buildings, rocks, walls, trees, sundries, plants, rivers.
std::vector<Node> Island(const mapgen::World& world);
// Item spawn points grouped by the pool each draws from.
Node ItemSpawns(const std::vector<mapgen::ItemSpawn>& spawns);
// Cars and tanks; online they carry scene network views.
Node Vehicles(const mapgen::VehicleSet& set, bool online);
// A waiting arena: the slab on the ground layer.
Node ArenaGround(const mapgen::Arena& arena);

// Ground layer and tag of everything people stand on or take cover behind.
Node& Ground(Node& n);

}  // namespace cf::scenegen
