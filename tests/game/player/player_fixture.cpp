#include "tests/game/player/player_fixture.h"

#include <cmath>

#include "game/hud/match_hud_panel.h"
#include "game/online/rpc_catalogue.h"

namespace game::test {

PlayerWorld::PlayerWorld(Mode m, std::uint64_t seed) : w(seed), mode(m) {
    AddPlayerContent(w.world());
    const char* scene = mode == Mode::Online ? "MainScene" : "MainScene_Offline";
    w->content().AddScene(scene, MatchScene(mode));
    w->LoadSceneNow(scene);
    Step();
}

MatchController& PlayerWorld::match() {
    return mode == Mode::Online ? static_cast<MatchController&>(w.Get<OnlineControlSyem>("Match"))
                                : static_cast<MatchController&>(w.Get<OfflineMatchController>("Match"));
}

MatchHudPanel& PlayerWorld::hud() { return w.Get<MatchHudPanel>("Hud"); }

PlayerCore& PlayerWorld::Jump() {
    cf::World::Scope scope(world());
    if (mode == Mode::Online) w.Get<OnlineControlSyem>("Match").JumpFromPlane();
    else w.Get<OfflineMatchController>("Match").StopMenu();
    // The new player is the one whose look point the camera now follows.
    cf::GameObject* look = camera().target.get();
    if (!look || !look->parent()) throw std::runtime_error("the jump created no player");
    player_ = look->parent()->GetComponent<PlayerCore>();
    if (!player_) throw std::runtime_error("the jump created no player");
    Step();
    return *player_;
}

PlayerCore& PlayerWorld::Landed() {
    Jump();
    cf::World::Scope scope(world());
    Place(glm::vec3(0, kStandHeight + 0.3f, 0));
    Step();
    if (match().isFly) throw std::runtime_error("the player did not land");
    Place(glm::vec3(0, kStandHeight, 0));
    Step(5);
    if (!player_->player->isGrounded()) throw std::runtime_error("the player does not stand");
    return *player_;
}

float PlayerWorld::GroundSpeedPerStep(int frames) {
    const glm::vec3 before = position();
    const auto steps = world().time().physicsStepCount;
    Step(frames);
    const glm::vec3 d = position() - before;
    const auto n = world().time().physicsStepCount - steps;
    return n ? std::sqrt(d.x * d.x + d.z * d.z) / static_cast<float>(n) : 0.0f;
}

Room::Room() : policy(BuildCallPolicy()) {
    cf::rooms::ServerConfig cfg;
    cfg.port = 0;
    cfg.policy = BuildCallPolicy();
    server = std::make_unique<cf::rooms::Server>(cfg);
    std::string error;
    if (!server->Start(&error)) throw std::runtime_error(error);
    for (auto* pw : {&a, &b}) pw->net().SetCallPolicy(&policy);
    Connect(a, "A");
    if (!a.net().client().CreateRoom("GameRoomTEST000001", {})) throw std::runtime_error("no room");
    if (!StepUntil([&] { return a.net().InRoom(); })) throw std::runtime_error("room not joined");
}

void Room::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        server->Service(1);
        a.world().Frame(kStep);
        server->Service(1);
        b.world().Frame(kStep);
    }
}

bool Room::StepUntil(const std::function<bool()>& done, int frames) {
    for (int i = 0; i < frames && !done(); ++i) Step();
    return done();
}

void Room::Connect(PlayerWorld& pw, const std::string& name) {
    cf::NetSettings s;
    s.port = server->Port();
    s.app_version = "test";
    s.player_name = name;
    if (!pw.net().client().Connect(s) || !StepUntil([&] { return pw.net().client().InLobby(); }))
        throw std::runtime_error("no connection for " + name);
}

void Room::Join(PlayerWorld& pw) {
    Connect(pw, "B");
    if (!pw.net().client().JoinRoom("GameRoomTEST000001") || !StepUntil([&] { return pw.net().InRoom(); }))
        throw std::runtime_error("room not joined");
}

}  // namespace game::test
