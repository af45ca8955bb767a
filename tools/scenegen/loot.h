#pragma once
// The loot content of the match scenes: what each ground-item spawn point draws from.
#include <string>

#include "tools/scenegen/node.h"

namespace cf::scenegen {

// The `ItemSpawner` of a point of the named pool ("ammo-medicine", "weapon",
// "armour-helmet-scope"); every point draws at random from its pool's templates.
Json ItemSpawnerFor(const std::string& pool);

}  // namespace cf::scenegen
