#pragma once
// The mount templates ("GameProps/Mounts/Mount00".."Mount30", one per parachute) and their
// animator graph (data/animators/Mount.json), shared by the sky-dive and the summon.
#include <map>
#include <string>

#include "tools/scenegen/catalogue.h"
#include "tools/scenegen/node.h"

namespace cf::scenegen {

inline constexpr int kMountCount = game::rpc::kMountCount;
inline constexpr std::string_view kMountAnimator = "Mount";

std::string MountPath(int index);
// The match controllers' `SummonPrefab`, by parachute index.
Json MountPrefabs();
// Every mount template by resource path; `skyDiveClip` starts on the mount's own source at
// the sky-dive, `moveClip` is the flight's `MoveingAudioClip`.
std::map<std::string, Json> MountTemplates(const std::string& skyDiveClip, const std::string& moveClip);
Json MountAnimatorGraph();

}  // namespace cf::scenegen
