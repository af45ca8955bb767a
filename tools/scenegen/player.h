#pragma once
// The player templates: one body description, written as the online template of every
// character ("PlayerPrefab/RoleNN") and as its offline twin ("PlayerPrefab/Offline/RoleNN").
#include "tools/scenegen/node.h"

namespace cf::scenegen {

Json PlayerTemplate(int character, bool online);

// Paths inside a player template, from its root, of the objects the game finds by path.
inline constexpr const char* kPlayerHandBone = "Model/Rig/RigPelvis/RigSpine1/RigSpine2/RigSpine3/RigRClavicle/RigRUpperArm/RigRForearm/RigPistolRight";
inline constexpr const char* kPlayerBackHolder = "Model/Rig/RigPelvis/RigSpine1/RigSpine2/RigSpine3/BackWeapons";

}  // namespace cf::scenegen
