#pragma once
// The weapon tests' world: a match scene with the player's real animator graph (its reload,
// shot and draw clips and their events), the HUD pieces the weapon steps write, the
// automatic-fire timer, the pools of marks and blood, and guns put into the slots.

#include <string>

#include "game/core/effect_pools.h"
#include "game/player/player_fire_timer.h"
#include "tests/game/player/player_fixture.h"

namespace game::test {

struct Gun {
    std::int32_t id = 0;
    float damage = 0, head = 0, fireTime = 0.1f;
    float magazine = 0, capacity = 0, reserve = 0;
};

// A gun's values put into a slot, as a pickup leaves them.
void Arm(PlayerCore& p, std::int32_t slot, const Gun& g);

// Adds the weapon pieces to a player world before its player is created.
void AddWeaponContent(PlayerWorld& pw);

// The paths of the test templates.
inline constexpr const char* kBulletMarkTemplate = "Test/BulletMark";
inline constexpr const char* kBloodTemplate = "Test/Blood";
inline constexpr const char* kRocketTemplate = "Test/Rocket";

class ArmedWorld : public PlayerWorld {
public:
    explicit ArmedWorld(Mode mode, std::uint64_t seed = 1) : PlayerWorld(mode, seed) { AddWeaponContent(*this); }
    // Landed, with the fists' first switch over.
    PlayerCore& Ready();
    // Presses a slot button and waits until the switch sequence has ended.
    void Draw(std::int32_t slot);
    std::string Bullets(int slot);  // the HUD's ammunition text of slot 0 or 1
    AutoFireTimer& timer() { return w.Get<AutoFireTimer>("Timer"); }
    PoolController& pool() { return w.Get<PoolController>("Pool"); }
    // The player's hand and back model of a weapon id.
    cf::GameObject& Hand(std::int32_t id);
    cf::GameObject& Back(std::int32_t id);
    std::string Anim(std::string_view layer);
    // The ray through the screen centre, and a copy of a template whose middle it crosses.
    cf::Ray Aim();
    cf::GameObject& PutOnAim(const std::string& templatePath, float distance);
};

}  // namespace game::test
