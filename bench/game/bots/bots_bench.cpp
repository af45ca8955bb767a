// The master's frame in the online match scene with 99 active bots: each patrols its zone's
// way points on a navigation agent, searches, chases and shoots the others, and a dead bot
// is woken again at a way point as the match's reuse of the pool does, so 99 stay active.
// The frame is split by the profile; the shots' ray casts and line tests are the difference
// to the same run with unarmed bots (who patrol, search and choose targets but never aim).
// A third run switches off the match's two scene-wide trigger volumes (the poison circle and
// the landing volume), which every bot's colliders stand inside: their share of the physics.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/all/engine.h"
#include "engine/core/content.h"
#include "engine/core/frame_profile.h"
#include "engine/network/network.h"
#include "engine/physics/collider.h"
#include "game/bots/ai_motor.h"
#include "game/bots/ai_path.h"
#include "game/bots/bot_links.h"
#include "game/bots/enemy_creat_trigger.h"
#include "game/match/match_controller.h"
#include "game/online/rpc_catalogue.h"
#include "game/types/game_types.h"

namespace cf::bench {
namespace {

constexpr int kBots = 99;
constexpr int kFrames = 3000;  // 100 s at 30 Hz
constexpr float kFrame = 1.0f / 30.0f;

struct Match {
    std::unique_ptr<World> world;
    std::vector<Ref<GameObject>> dead;
    std::vector<game::AIMotor*> bots;
};

Match MakeMatch(bool armed, bool matchTriggers) {
    Match m;
    World::Options options;
    options.dataDir = CF_SOURCE_DATA_DIR;
    options.seed = 5;
    m.world = std::make_unique<World>(options);
    World& w = *m.world;
    World::Scope scope(w);
    w.SetDefaultLogLevel(spdlog::level::err);
    RegisterEngineTypes(w);
    game::RegisterGameTypes(w.content());
    static const rooms::CallPolicy policy = game::BuildCallPolicy();
    w.Service<Network>().SetCallPolicy(&policy);
    w.LoadSceneNow("MainScene");
    w.RunFrames(2, kFrame);
    if (!matchTriggers) {
        for (const char* n : {"DuQuan", "LandTrigger"})
            if (auto* o = w.Find(n)) {
                std::vector<Collider*> cs;
                o->GetComponentsInChildren<Collider>(cs, true);
                for (auto* c : cs) c->SetEnabled(false);
            }
    }
    auto* control = game::OnlineControlSyem::Instance();
    auto& links = w.Service<game::BotMatchLinks>();
    links.owner = control;
    links.deathAIObjList = &m.dead;
    auto* registry = game::AIPath::_Instance();
    auto* marker = game::EnemyCreatTrigger::_instance();
    if (!control || !registry || !marker) throw std::runtime_error("MainScene has no match controller or bot zones");
    for (int i = 0; i < kBots; ++i) {
        GameObject* at = registry->GetRandomPathInCurZone(marker->triggerID);
        const std::string n = (i % 12 < 10 ? "0" : "") + std::to_string(i % 12);
        GameObject& bot = w.Instantiate("EnemyPrefabs/Bot" + n, at->transform().position(), glm::quat(1, 0, 0, 0));
        auto* motor = bot.GetComponent<game::AIMotor>();
        if (armed) motor->OnRandomWeapon();
        m.bots.push_back(motor);
    }
    return m;
}

void Report(benchmark::State& state, const FrameProfile& profile, const char* what) {
    state.counters["frame_ms"] = profile.meanMs();
    state.counters["p99_ms"] = profile.percentileMs(99);
    for (std::size_t i = 0; i < kFrameSectionCount; ++i) {
        std::string name(FrameSectionName(static_cast<FrameSection>(i)));
        for (auto& c : name)
            if (c == ' ') c = '_';
        state.counters[name + "_ms"] = profile.sectionMs(static_cast<FrameSection>(i));
    }
    std::printf("%s\n%s", what, profile.Report().c_str());
}

void BM_MasterWithBots(benchmark::State& state) {
    const bool armed = state.range(0) != 0;
    const bool triggers = state.range(1) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        Match m = MakeMatch(armed, triggers);
        World& w = *m.world;
        World::Scope scope(w);
        auto& links = w.Service<game::BotMatchLinks>();
        auto* registry = game::AIPath::_Instance();
        auto* marker = game::EnemyCreatTrigger::_instance();
        FrameProfile profile;
        w.SetProfile(&profile);
        int deaths = 0;
        state.ResumeTiming();
        for (int f = 0; f < kFrames; ++f) {
            w.Frame(kFrame);
            std::erase_if(m.dead, [](const Ref<GameObject>& o) { return !o; });
            while (!m.dead.empty()) {
                GameObject& bot = *m.dead.back();
                ++deaths;
                links.wake(bot, registry->GetRandomPathInCurZone(marker->triggerID)->transform().position());
                if (armed) bot.GetComponent<game::AIMotor>()->OnRandomWeapon();
            }
        }
        state.PauseTiming();
        w.SetProfile(nullptr);
        state.counters["deaths"] = deaths;
        const std::string what = std::string("MainScene, 99 ") + (armed ? "armed bots fighting" : "unarmed bots patrolling") +
                                 (triggers ? "" : ", the poison circle's and the landing's triggers off");
        Report(state, profile, what.c_str());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MasterWithBots)
    ->ArgNames({"armed", "match_triggers"})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace cf::bench

BENCHMARK_MAIN();
