#pragma once
// Names and counts that the scenes, the templates and the game share. Each is declared here
// once; the generator and the content test read them.
#include <array>
#include <string>
#include <string_view>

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

// Characters: stored "Skin" 0..11; 6..11 are the heroes.
inline constexpr int kCharacterCount = 12;
inline constexpr int kWeaponModelCount = 24;  // hand and back models by weapon id 0..23
inline constexpr int kShopHelmetCount = 39;   // helmet models under the shop helmet view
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

// Scene network views: the same fixed id on every client (the room's receiver table lists them).
inline constexpr int kRelayViewId = 1;             // the match-state relay, kept from the start-up scene on
inline constexpr int kWaitingControllerViewId = 2;  // the match controller of "WaitScene"
inline constexpr int kMatchControllerViewId = 3;    // the match controller of "MainScene"
inline constexpr int kFirstCarViewId = 100;
inline constexpr int kFirstTankViewId = 200;

// Object names the game or the host looks up by name.
inline constexpr std::string_view kOnlineControllerName = "GameController";
inline constexpr std::string_view kOfflineControllerName = "GameController_Offline";

}  // namespace cf::scenegen
