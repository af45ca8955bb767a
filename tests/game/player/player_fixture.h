#pragma once
// A world in a match scene of the given mode, driven by frames of one physics step.

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/settings/stored_settings.h"
#include "game/hud/match_hud_panel.h"
#include "game/match/match_controller.h"
#include "game/player/player_camera.h"
#include "game/player/player_move_control.h"
#include "game/player/player_move_control_offline.h"
#include "game/online/net.h"
#include "engine/input/input.h"
#include "game/types/game_types.h"
#include "tests/game/player/player_scene.h"
#include "tests/support/rooms/loopback_room.h"
#include "tests/support/test_world.h"

namespace game::test {

inline constexpr float kStep = 0.02f;  // one frame of exactly one physics step

class PlayerWorld {
public:
    explicit PlayerWorld(Mode mode, std::uint64_t seed = 1);

    cf::World& world() { return w.world(); }
    // Inputs handed to the joystick kit at the next frame's start.
    cf::QueuedSource& input() { return w->Service<cf::InputService>().direct(); }
    cf::Network& net() { return Net(w.world()); }
    MatchController& match();
    PlayerCamera& camera() { return w.Get<PlayerCamera>("MainCamera"); }
    MatchHudPanel& hud();

    // The local player after the jump from the plane, first run done.
    PlayerCore& Jump();
    // The local player standing on the ground, the match begun.
    PlayerCore& Landed();
    PlayerMoveControl& online() { return static_cast<PlayerMoveControl&>(*player_); }
    PlayerMoveControlOffline& offline() { return static_cast<PlayerMoveControlOffline&>(*player_); }
    PlayerCore& player() { return *player_; }
    glm::vec3 position() { return player_->transform().position(); }
    void Place(const glm::vec3& p) { player_->transform().SetPosition(p); }

    void Step(int frames = 1) { w.RunFrames(frames, kStep); }
    // The body's mean ground-plane displacement per physics step over some frames.
    float GroundSpeedPerStep(int frames = 5);
    // A button tap between two frames.
    void Tap(const char* button) {
        input().Tap(button);
        Step();
    }

    cf::test::TestWorld w;
    const Mode mode;

private:
    // Calls made by the test between frames read the single instances of this world.
    cf::World::Scope scope_{w.world()};
    PlayerCore* player_ = nullptr;
};

// Two online clients of one in-process room service on loopback, checking calls against
// the game's receiver table; `a` creates the room and is its master.
class Room {
public:
    Room();
    void Step(int frames = 1);
    bool StepUntil(const std::function<bool()>& done, int frames = cf::test::kWaitFrames);
    void Connect(PlayerWorld& pw, const std::string& name);
    void Join(PlayerWorld& pw);
    // Runs f with pw's single instances current, as a call from pw's own frame would.
    template <class F>
    auto In(PlayerWorld& pw, F&& f) {
        cf::World::Scope scope(pw.world());
        return f();
    }

    cf::test::LoopbackRoom service;
    PlayerWorld a{Mode::Online, 1};
    PlayerWorld b{Mode::Online, 2};
};

}  // namespace game::test
