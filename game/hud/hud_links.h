#pragma once
// What the match screen reads and writes of the local player, the match controller and the
// player camera. Those subsystems sit above the HUD (they call it), so the HUD knows none of
// their classes: each answers its part here when it is created, by the rule of the current
// mode (the online controller's playing character when that controller exists, else the
// offline player).

#include "engine/core/world.h"
#include "engine/sound/sound.h"

namespace game {

struct HudLinks : cf::WorldService {
    explicit HudLinks(cf::World&) {}
    // The local player's aim spread; nothing when there is no local player.
    bool (*aimSpread)(cf::World&, float& spread) = nullptr;
    // Sets the local player's auto-fire flag; false when there is no local player.
    bool (*setAutoFire)(cf::World&, bool on) = nullptr;
    // The match music: the source on the current mode's match controller.
    cf::AudioSource* (*musicSource)(cf::World&) = nullptr;
    // The player camera's touch sensitivity.
    void (*setLookSensitivity)(cf::World&, float value) = nullptr;
};

}  // namespace game
