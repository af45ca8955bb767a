#pragma once
// A real room service on an ephemeral loopback port, in this process, and the worlds of
// its clients, stepped in turn on the test's thread: the server, then each world's frame.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "protocol/rooms/call_policy.h"
#include "services/rooms/server.h"

namespace cf::test {

// How many frames a wait for something to cross the room may take. Each wait ends as soon as
// it is met; the budget only matters on a machine so loaded that the service's thread and the
// clients' frames are starved, as under a sanitizer beside other test programs.
inline constexpr int kWaitFrames = 3000;

// How long the service and its clients wait for each other before ending the connection.
// The service runs only between the worlds' frames, so one long frame or call leaves
// it waiting: a world's first navigation agent gathers the scene's geometry to find its baked
// mesh, which takes several seconds under a sanitizer and past the default ten on a loaded
// machine, and every connection then ends at once.
inline constexpr std::uint32_t kPeerTimeoutMs = 120000;

class LoopbackRoom {
public:
    // Both the server and every added client check calls against this table; the server
    // against `serverPolicy` instead when one is given (a looser one lets forged calls reach
    // the clients' own check).
    // `configure` changes the server's settings before it starts (a test that steps faster
    // than real time lifts the per-second caps, which count wall time).
    explicit LoopbackRoom(rooms::CallPolicy policy, float frameTime = 1.0f / 30.0f,
                          std::optional<rooms::CallPolicy> serverPolicy = std::nullopt,
                          const std::function<void(rooms::ServerConfig&)>& configure = {});

    rooms::Server& server() { return *server_; }
    const rooms::CallPolicy& policy() const { return policy_; }

    // Steps w with the others and gives its network the room's call table.
    void Add(World& w);
    void Step(int frames = 1);
    bool StepUntil(const std::function<bool()>& done, int frames = kWaitFrames);

    // Connects w's network and waits for the lobby; throws when it does not get there.
    void Connect(World& w, const std::string& playerName);
    // Creates (or joins) the room and waits until w is in it; throws when it does not.
    void Create(World& w, const std::string& room);
    void Join(World& w, const std::string& room);

private:
    rooms::CallPolicy policy_;
    std::unique_ptr<rooms::Server> server_;
    std::vector<World*> worlds_;
    float frameTime_;
};

}  // namespace cf::test
