/*
 * Runs a room server and its client worlds in lockstep, so a network request finishes while the
 * caller keeps stepping. The constructor starts the server; Connect, Create and Join each issue
 * one request and then pump Step through StepUntil until the client reports the new state. A world
 * must be added first, because the waits only run the frames of the worlds in the list.
 */
#include "tests/support/rooms/loopback_room.h"

#include <stdexcept>

#include "engine/network/network.h"

namespace cf::test {

LoopbackRoom::LoopbackRoom(rooms::CallPolicy policy, float frameTime, std::optional<rooms::CallPolicy> serverPolicy,
                           const std::function<void(rooms::ServerConfig&)>& configure)
    : policy_(std::move(policy)), frameTime_(frameTime) {
    rooms::ServerConfig cfg;
    // Port 0 lets the system pick a free port; Connect asks the server for it.
    cfg.port = 0;
    cfg.policy = serverPolicy ? std::move(*serverPolicy) : policy_;
    cfg.peer_timeout_ms = kPeerTimeoutMs;
    if (configure) configure(cfg);
    server_ = std::make_unique<rooms::Server>(cfg);
    std::string error;
    if (!server_->Start(&error)) throw std::runtime_error("room service: " + error);
}

void LoopbackRoom::Add(World& w) {
    w.Service<Network>().SetCallPolicy(&policy_);
    // Only a pointer is kept, so w must outlive every later Step.
    worlds_.push_back(&w);
}

void LoopbackRoom::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        for (World* w : worlds_) {
            server_->Service(1);
            w->Frame(frameTime_);
        }
    }
}

bool LoopbackRoom::StepUntil(const std::function<bool()>& done, int frames) {
    // The condition is tested before each step, so one already met costs no frame, and once more
    // after the last step.
    for (int i = 0; i < frames && !done(); ++i) Step();
    return done();
}

void LoopbackRoom::Connect(World& w, const std::string& playerName) {
    NetSettings s;
    s.port = server_->Port();
    s.app_version = "test";
    s.player_name = playerName;
    s.timeout_ms = kPeerTimeoutMs;
    auto& net = w.Service<Network>();
    if (!net.client().Connect(s) || !StepUntil([&] { return net.client().InLobby(); }))
        throw std::runtime_error("no connection for " + playerName);
}

void LoopbackRoom::Create(World& w, const std::string& room) {
    auto& net = w.Service<Network>();
    if (!net.client().CreateRoom(room, {}) || !StepUntil([&] { return net.InRoom(); }))
        throw std::runtime_error("room " + room + " not created");
}

void LoopbackRoom::Join(World& w, const std::string& room) {
    auto& net = w.Service<Network>();
    if (!net.client().JoinRoom(room) || !StepUntil([&] { return net.InRoom(); }))
        throw std::runtime_error("room " + room + " not joined");
}

}  // namespace cf::test
