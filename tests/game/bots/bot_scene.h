#pragma once
// Bot content built inline, for tests and benchmarks: the online bot template (a name of
// the catalogue's bot family) and the offline bot template, each a target with the body and
// head colliders that shots look for, and the small animator graph of the bot body.

#include <string>

#include "engine/core/world.h"

namespace game::test {

inline constexpr const char* kOnlineBot = "EnemyPrefabs/Bot00";
inline constexpr const char* kOfflineBot = "EnemyPrefabsOffline/Bot00";

std::string OnlineBotTemplate(const std::string& name);
std::string OfflineBotTemplate(const std::string& name);
// Registers the engine's and the game's types and adds both bot templates and the graph.
void AddBotContent(cf::World& world);

}  // namespace game::test
