#pragma once
// The offline bots' content: the bot templates ("EnemyPrefabsOffline/BotNN"), their falling
// bodies from the plane ("DownPlayerPrefabsOffline/BotNN"), the bot body's animator graph,
// the offline zones' components, the waiting room's patrol group and the lock-on limiter on
// the offline player.
#include <map>
#include <string>

#include "tools/scenegen/bots.h"

namespace cf::scenegen {

inline constexpr std::string_view kOfflineBotAnimator = "BotOffline";
inline std::string OfflineBotPath(int i) { return "EnemyPrefabsOffline/" + BotName(i); }
inline std::string OfflineFallingBotPath(int i) { return "DownPlayerPrefabsOffline/" + BotName(i); }

std::map<std::string, Json> OfflineBotTemplates();
Json OfflineBotAnimatorGraph();
// The offline controller's bot templates; the match scene also gets the falling bodies and
// the corpses (by the bot's enemyID).
void AddOfflineBotFields(Json& fields, bool matchScene);
// The zone component of an offline zone (by its path from the scene's top level) whose patrol
// group is its child "Path".
Json OfflineZone(int triggerID, const std::string& zonePath);
// A patrol group: its points are the group's own descendants.
Json PatrolGroup();
// The offline player's limiter of bots locked on it.
Json PlayerLockedComponent();

}  // namespace cf::scenegen
