#pragma once
// The bots' content: the online bot templates ("EnemyPrefabs/BotNN"), the waiting-room
// figures, the death bodies, the bot body's animator graph, and the components that make
// the match scene's zone markers and way-point groups bot zones.
#include <map>
#include <string>

#include "game/online/rpc_catalogue.h"
#include "tools/scenegen/node.h"

namespace cf::scenegen {

inline constexpr std::string_view kBotAnimator = "Bot";
inline constexpr int kBotTemplateCount = game::rpc::kBotTemplateCount;
inline std::string BotName(int i) { return Numbered("Bot", i, 2); }
// The death bodies, by the bot's `ModelID` and the player's `PrefabID`.
inline std::string CorpsePath(int i) { return "EnemyDeathPrefabs/" + Numbered("Corpse", i, 2); }

// The blood a hit on a bot shows, taken from the effect pool.
inline constexpr const char* kBotBlood = "EnemyPrefabs/Effects/BotBlood";

// Every bot template, by resource path.
std::map<std::string, Json> BotTemplates();
Json BotAnimatorGraph();
// The zone marker of zone `triggerID`.
Json ZoneMarker(int triggerID);
// A way-point group of the registry: its points (children named prefix + number) and the
// marker of its zone, by path from the scene's top level.
Json ZoneGroup(const Node& group, const std::string& groupPath, const std::string& markerPath);

}  // namespace cf::scenegen
