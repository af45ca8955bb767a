#pragma once
// Names and counts that the scenes, the templates and the game share. Each is declared here
// once; the generator and the content test read them.
#include <array>
#include <string>
#include <string_view>

#include "game/online/rpc_catalogue.h"

namespace cf::scenegen {

// Build order: a scene's index is its place in this list.
inline constexpr std::array<std::string_view, 8> kBuildOrder = {
    "StartScene", "BeginScene", "LoadingScene", "ToBeginLoading",
    "WaitScene",  "MainScene",  "WaitScene_Offline", "MainScene_Offline",
};

// Layers by name (data/layers.json numbers them).
inline constexpr std::string_view kLayerEnvironment = "Environment";
inline constexpr std::string_view kLayerPlayerBody = "PlayerBody";
inline constexpr std::string_view kLayerVehicle = "Vehicle";
inline constexpr std::string_view kLayerSundries = "Sundries";
inline constexpr std::string_view kLayerWater = "Water";
inline constexpr std::string_view kLayerUi = "UI";
inline constexpr std::string_view kLayerMiniMap = "MiniMap";  // seen only by the map camera

// Counts the room's receiver table bounds its indices by. Characters: stored "Skin" 0..11,
// 6..11 the heroes; hand and back models by weapon id 0..23; wardrobe helmets 0..38.
inline constexpr int kCharacterCount = game::rpc::kCharacterCount;
inline constexpr int kWeaponModelCount = game::rpc::kWeaponModelCount;
inline constexpr int kShopHelmetCount = game::rpc::kShopHelmetCount;
inline constexpr int kCircleCandidateDigits = 2;

inline std::string CharacterName(int i) {
    return std::string("Role") + static_cast<char>('0' + i / 10) + static_cast<char>('0' + i % 10);
}
// Online players are created over the network from "PlayerPrefab/RoleNN"; the offline twins
// sit beside them and are only ever created locally.
inline std::string OnlinePlayerPath(int i) { return "PlayerPrefab/" + CharacterName(i); }
inline std::string OfflinePlayerPath(int i) { return "PlayerPrefab/Offline/" + CharacterName(i); }

// The player animator graph, data/animators/<name>.json.
inline constexpr std::string_view kPlayerAnimator = "Player";

// Scene network views: the same fixed id on every client, as the room's receiver table lists them.
inline constexpr int kRelayViewId = game::rpc::kRelayViewId;
inline constexpr int kWaitingControllerViewId = game::rpc::kWaitingControllerViewId;
inline constexpr int kMatchControllerViewId = game::rpc::kMatchControllerViewId;
inline constexpr int kFirstCarViewId = game::rpc::kFirstCarViewId;
inline constexpr int kFirstTankViewId = game::rpc::kFirstTankViewId;

// Object names the game or the host looks up by name.
inline constexpr std::string_view kOnlineControllerName = "GameController";
inline constexpr std::string_view kOfflineControllerName = "GameController_Offline";

}  // namespace cf::scenegen
