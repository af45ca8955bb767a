/*
 * Drives a match world for tests from scene load to a player standing on the ground, and pairs two
 * such worlds in a room. The constructor registers content and loads the scene; Jump then sets
 * player_, which Landed, position and the header's player accessors dereference, so none of them
 * may run before it. Frames advance by kStep, one physics step each. Room owns both worlds and the
 * service that carries calls between them.
 */
#include "tests/game/player/player_fixture.h"

#include <cmath>

#include "game/hud/match_hud_panel.h"
#include "game/online/rpc_catalogue.h"

namespace game::test {

PlayerWorld::PlayerWorld(Mode m, std::uint64_t seed) : w(seed), mode(m) {
    // The types and templates must be registered before LoadSceneNow, which builds the scene's
    // objects from them.
    AddPlayerContent(w.world());
    const char* scene = mode == Mode::Online ? "MainScene" : "MainScene_Offline";
    w->content().AddScene(scene, MatchScene(mode));
    w->settings().SetString("LanguageType", "English");
    w->LoadSceneNow(scene);
    Step();
}

MatchController& PlayerWorld::match() {
    return mode == Mode::Online ? static_cast<MatchController&>(w.Get<OnlineControlSyem>("Match"))
                                : static_cast<MatchController&>(w.Get<OfflineMatchController>("Match"));
}

MatchHudPanel& PlayerWorld::hud() { return w.Get<MatchHudPanel>("Hud"); }

PlayerCore& PlayerWorld::Jump() {
    // Room keeps two worlds alive, so this world's single instances are made current for the calls
    // below.
    cf::World::Scope scope(world());
    if (mode == Mode::Online) w.Get<OnlineControlSyem>("Match").JumpFromPlane();
    else w.Get<OfflineMatchController>("Match").StopMenu();
    // The new player is the one whose look point the camera now follows.
    cf::GameObject* look = camera().target.get();
    // Before the jump the camera follows Plane/PlayerCreatPos, whose parent carries no PlayerCore,
    // so a jump that did nothing passes this check and is caught by the next one.
    if (!look || !look->parent()) throw std::runtime_error("the jump created no player");
    player_ = look->parent()->GetComponent<PlayerCore>();
    if (!player_) throw std::runtime_error("the jump created no player");
    Step();
    return *player_;
}

PlayerCore& PlayerWorld::Landed() {
    Jump();
    cf::World::Scope scope(world());
    // Starts the body's centre at 31.3, just above its standing height of 31, so a single step is
    // enough to end the flight.
    Place(glm::vec3(0, kStandHeight + 0.3f, 0));
    Step();
    if (match().isFly) throw std::runtime_error("the player did not land");
    Place(glm::vec3(0, kStandHeight, 0));
    // Several steps at the exact standing height let the controller report ground contact before
    // the check.
    Step(5);
    if (!player_->player->isGrounded()) throw std::runtime_error("the player does not stand");
    return *player_;
}

float PlayerWorld::GroundSpeedPerStep(int frames) {
    const glm::vec3 before = position();
    // Counting physics steps rather than frames keeps the mean right if the two differ; with no
    // step run the result is 0.
    const auto steps = world().time().physicsStepCount;
    Step(frames);
    const glm::vec3 d = position() - before;
    const auto n = world().time().physicsStepCount - steps;
    return n ? std::sqrt(d.x * d.x + d.z * d.z) / static_cast<float>(n) : 0.0f;
}

// Connects only a, which creates the room and so becomes its master; b stays out until a test
// calls Join.
Room::Room() : service(BuildCallPolicy(), kStep) {
    service.Add(a.world());
    service.Add(b.world());
    Connect(a, "A");
    service.Create(a.world(), "GameRoomTEST000001");
}

void Room::Step(int frames) { service.Step(frames); }

bool Room::StepUntil(const std::function<bool()>& done, int frames) { return service.StepUntil(done, frames); }

void Room::Connect(PlayerWorld& pw, const std::string& name) { service.Connect(pw.world(), name); }

void Room::Join(PlayerWorld& pw) {
    Connect(pw, "B");
    service.Join(pw.world(), "GameRoomTEST000001");
}

}  // namespace game::test
