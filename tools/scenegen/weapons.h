#pragma once
// The weapons' content: the pooled marks and shells, the blood of a shot, the rocket, the
// pool controller of the match scenes, and the parts of the player body that weapons use
// (the effects and sound source of each gun model in hand, the back holder's arrangement,
// the fake impacts around the body).
#include <map>
#include <string>

#include "tools/scenegen/node.h"

namespace cf::scenegen {

inline constexpr const char* kMeleeMarkPath = "Effects/MeleeMark";
inline constexpr const char* kBulletMarkPath = "Effects/BulletMark";
inline constexpr const char* kBulletShellPath = "Effects/BulletShell";
inline constexpr const char* kShotBloodPath = "Effects/ShotBlood";
inline constexpr const char* kRocketPath = "Effects/RPGBullet";
inline constexpr const char* kRocketOfflinePath = "Effects/RPGBulletOffline";
inline constexpr int kScopeLevels = 4;

// The scope model fitted onto a gun in hand for a scope of `level` (1 to 4).
std::string ScopeModelPath(int level);

// Every weapon template, by resource path: marks, shells, blood, rockets and scope models.
std::map<std::string, Json> WeaponTemplates();
// The pool controller of a match or waiting scene.
Json PoolControllerComponent();
// A gun model in hand, at `path` from its template's root: its flash sprites, smoke, sparks
// and tracers, and its own sound source.
void DressGunModel(Node& model, const std::string& path);
// The fake impact over the anchors at `anchorsPath` (children Impact1..4).
Json FakeImpactComponent(const std::string& anchorsPath, int anchors);

}  // namespace cf::scenegen
