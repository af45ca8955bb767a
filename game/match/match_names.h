#pragma once
// Scene names, resource paths and host event codes the matches use.

#include <cstdint>
#include <string>
#include <string_view>

namespace game {

inline constexpr std::string_view kWaitingScene = "WaitScene";
inline constexpr std::string_view kOnlineMatchScene = "MainScene";
inline constexpr std::string_view kOfflineMatchScene = "MainScene_Offline";
inline constexpr std::string_view kPlayerPrefabPath = "PlayerPrefab/";
inline constexpr std::string_view kWaitingBotPath = "EnemyWaitScenePrefabs/";
inline constexpr std::string_view kBotPath = "EnemyPrefabs/";
inline constexpr std::string_view kParatrooperPath = "PlayerRandomAniPrefabs/";
inline constexpr std::string_view kSupplyCratePath = "GameProps/Paradrop/";
inline constexpr std::string_view kPlanePath = "Plane";

// The host method that takes one event code, and the codes the match sends.
inline constexpr std::string_view kHostEventMethod = "SendToHostWithItemInfo";
inline constexpr std::int32_t kOptionSceneCode = 1;
inline constexpr std::int32_t kGameSceneCode = 5;
inline constexpr std::int32_t kDoubleCoinBtnCode = 22;

// A template's name: its resource path after the last '/'.
inline std::string LeafName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace game
