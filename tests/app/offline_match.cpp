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

std::unique_ptr<World> MakeOfflineMatch(const std::filesystem::path& dataDir, std::uint64_t seed) {
    World::Options options;
    options.dataDir = dataDir;
    options.seed = seed;
    auto world = std::make_unique<World>(options);
    World& w = *world;
    World::Scope scope(w);
    w.SetDefaultLogLevel(spdlog::level::err);
    RegisterEngineTypes(w);
    game::RegisterGameTypes(w.content());
    static const rooms::CallPolicy policy = game::BuildCallPolicy();
    w.Service<Network>().SetCallPolicy(&policy);
    w.Service<HostBridge>().SetHost(std::make_unique<LoggingHost>(w));
    w.Service<InputService>().RunScript(ScriptTimeline::Load(dataDir / "scripts/offline_walk.json"));
    std::vector<std::string> scenes;
    for (const auto& s : w.content().ReadJson("scenes/scenes.json")) scenes.push_back(s.get<std::string>());
    w.SetSceneList(scenes);
    w.LoadSceneNow("MainScene_Offline");
    return world;
}

}  // namespace cf::test
