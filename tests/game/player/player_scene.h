#pragma once
// The content the player slice needs, built inline: one player template per mode and a
// match scene with the pieces the player core touches (ground on layer 15 above the sea,
// quality switch, HUD, cameras, followers, safe area, poison circle, the plane's exit
// point and the match controller). Shared by the tests and the benchmarks.

#include <string>
#include <vector>

#include "engine/core/fields.h"
#include "engine/core/world.h"

namespace game::test {

enum class Mode { Online, Offline };
inline const char* ModeName(Mode m) { return m == Mode::Online ? "online" : "offline"; }

inline constexpr float kGroundHeight = 30;  // the top of the ground on layer 15
inline constexpr float kStandHeight = 31;   // the body's centre standing on it
inline constexpr float kRockX = 3000;       // a patch of ground on layer 0, as high
inline constexpr float kExitHeight = 300;
inline constexpr float kRoofX = 50;          // a roof on layer 15, 10 units over the ground
inline constexpr int kMountTemplateCount = 11;
inline constexpr int kMountCoolDown = 5;
inline constexpr int kTestWeaponModels = 24;  // models "Body/Hand/..." and "Body/Back/..." by weapon id

// The online player template's path: a name of the catalogue's player family.
inline constexpr const char* kOnlinePlayer = "PlayerPrefab/Role00";
inline constexpr const char* kOfflinePlayer = "PlayerPrefab/Role00Offline";

std::string PlayerTemplate(const std::string& name, const char* type, bool networked);
std::string MatchScene(Mode mode);
// Mount templates "GameProps/Mounts/Mount00".. with the summon values of the game's own,
// and the match controller's list of them by parachute.
std::string MountTemplate(int index);
std::vector<cf::TemplateRef> MountPrefabs();
// Registers the engine's and the game's types and adds both player templates with the
// body's animator graph (its parameters, an upper-body layer, the jump and summon clips'
// events) and the mount templates. The match holds no mounts until a test gives it some.
void AddPlayerContent(cf::World& world);

}  // namespace game::test
