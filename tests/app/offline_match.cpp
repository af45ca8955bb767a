/*
 * Builds ready-to-step offline worlds in two stages. A shared helper makes a world with its types,
 * call policy, host and scene list but no scene loaded; the two public functions then load scenes
 * and attach a source of input, either a script or the autopilot. The caller owns the returned
 * world and advances its frames.
 */
#include "tests/app/offline_match.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/all/engine.h"
#include "engine/core/content.h"
#include "engine/host/host.h"
#include "engine/input/input.h"
#include "engine/network/network.h"
#include "game/online/rpc_catalogue.h"
#include "game/types/game_types.h"

namespace cf::test {

namespace {

std::unique_ptr<World> MakeWorld(const std::filesystem::path& dataDir, std::uint64_t seed) {
    World::Options options;
    options.dataDir = dataDir;
    options.seed = seed;
    auto world = std::make_unique<World>(options);
    World& w = *world;
    // This scope ends on return, so each caller opens its own before touching the world.
    World::Scope scope(w);
    w.SetDefaultLogLevel(spdlog::level::err);
    RegisterEngineTypes(w);
    game::RegisterGameTypes(w.content());
    // Static because the network is handed its address: the policy must outlive this call, and all
    // worlds built here share the one object.
    static const rooms::CallPolicy policy = game::BuildCallPolicy();
    w.Service<Network>().SetCallPolicy(&policy);
    w.Service<HostBridge>().SetHost(std::make_unique<LoggingHost>(w));
    std::vector<std::string> scenes;
    for (const auto& s : w.content().ReadJson("scenes/scenes.json")) scenes.push_back(s.get<std::string>());
    // Order matters: MakeAutopilotMatch loads the first entry as the start-up scene, so
    // scenes.json needs at least one.
    w.SetSceneList(scenes);
    return world;
}

}  // namespace

std::unique_ptr<World> MakeOfflineMatch(const std::filesystem::path& dataDir, std::uint64_t seed) {
    auto world = MakeWorld(dataDir, seed);
    World& w = *world;
    World::Scope scope(w);
    w.Service<InputService>().RunScript(ScriptTimeline::Load(dataDir / "scripts/offline_walk.json"));
    w.LoadSceneNow("MainScene_Offline");
    return world;
}

std::unique_ptr<World> MakeAutopilotMatch(const std::filesystem::path& dataDir, std::uint64_t seed) {
    auto world = MakeWorld(dataDir, seed);
    World& w = *world;
    World::Scope scope(w);
    // As the program reaches a start scene: the start-up scene's kept objects exist and
    // have run their first frame, and the scene change that frame asks for gives way.
    w.LoadSceneNow(w.sceneList().front());
    w.HoldSceneChanges(true);
    w.Frame(kOfflineFrame);
    w.HoldSceneChanges(false);
    w.LoadSceneNow("WaitScene_Offline");
    // A refused start throws, so no caller gets a match without its autopilot.
    if (!w.Service<InputService>().StartAutopilot("match")) throw std::runtime_error("no match autopilot");
    return world;
}

}  // namespace cf::test
