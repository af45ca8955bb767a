#pragma once
// The loot content of the match scenes: what each ground-item spawn point draws from, the
// airstrike shells, the supply crates with their marker, and the paratroopers' bodies with
// their animator graph.
#include <map>
#include <string>

#include "tools/scenegen/node.h"

namespace cf::scenegen {

// The `ItemSpawner` of a point of the named pool ("ammo-medicine", "weapon",
// "armour-helmet-scope"); every point draws at random from its pool's templates.
Json ItemSpawnerFor(const std::string& pool);

// The airstrike shell created locally on each client, and its offline twin.
inline constexpr std::string_view kOnlineShellPath = "Effects/Bomb";
inline constexpr std::string_view kOfflineShellPath = "Effects/BombOffline";
// The supply crate: online created for the room by this path, offline from the template.
inline constexpr std::string_view kOnlineCratePath = "GameProps/Paradrop/SupplyCrate";
inline constexpr std::string_view kOfflineCratePath = "GameProps/Paradrop/SupplyCrateOffline";

// The paratroopers' animator graph, data/animators/<name>.json.
inline constexpr std::string_view kParatrooperAnimator = "Paratrooper";
Json ParatrooperAnimatorGraph();

// The map marker over the latest supply crate (it hides itself when the scene starts).
Node SupplyMarker();

// Resource path -> template: shells, crates and the paratroopers' bodies.
std::map<std::string, Json> LootTemplates();

}  // namespace cf::scenegen
