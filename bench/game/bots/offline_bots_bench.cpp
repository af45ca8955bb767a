// A frame of the offline match scene with N armed offline bots near the player: they stand
// on one zone's spawn points, patrol its group, notice the player, take the three lock
// places or flee, chase, strafe, shoot and fight each other. A bot that dies is replaced at
// a spawn point, so N stay live. The player is a stand-in body with the lock-on limiter and
// its aim point; it takes no damage, so the fight never ends. The frame is split by the
// profile, and the run gives its simulated time per second of wall time; the run without
// bots gives the scene's own cost beside it.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/all/engine.h"
#include "engine/core/content.h"
#include "engine/core/frame_profile.h"
#include "engine/physics/collider.h"
#include "game/bots/ai_path.h"
#include "game/bots/enemy.h"
#include "game/bots/enemy_creat_trigger_offline.h"
#include "game/bots/player_locked.h"
#include "game/match/match_controller.h"
#include "game/types/game_types.h"

namespace cf::bench {
namespace {

constexpr int kFrames = 3000;  // 100 s at 30 Hz
constexpr float kFrame = 1.0f / 30.0f;

struct Scene {
    std::unique_ptr<World> world;
    game::EnemyCreatTriggerOffline* zone = nullptr;
    std::size_t nextSpot = 0;
};

void AddBot(Scene& s) {
    World& w = *s.world;
    const auto& spots = s.zone->enemyCreatPos;
    GameObject* at = spots[s.nextSpot++ % spots.size()].get();
    const std::string name = game::OfflineMatchController::Instance()->enemyPrefabs.front().path;
    GameObject& bot = w.Instantiate(name, at->transform().position(), glm::quat(1, 0, 0, 0));
    bot.GetComponent<game::Enemy>()->SetWeaponOnActive(false);
    s.zone->Adopt(bot);
}

Scene MakeScene(int bots) {
    Scene s;
    World::Options options;
    options.dataDir = CF_SOURCE_DATA_DIR;
    options.seed = 9;
    s.world = std::make_unique<World>(options);
    World& w = *s.world;
    World::Scope scope(w);
    w.SetDefaultLogLevel(spdlog::level::err);
    RegisterEngineTypes(w);
    game::RegisterGameTypes(w.content());
    w.LoadSceneNow("MainScene_Offline");
    w.RunFrames(2, kFrame);
    auto* control = game::OfflineMatchController::Instance();
    s.zone = w.FindComponentOfType<game::EnemyCreatTriggerOffline>();
    if (!control || !s.zone || s.zone->enemyCreatPos.empty() || control->enemyPrefabs.empty())
        throw std::runtime_error("MainScene_Offline has no offline zone with spawn points, or no bot templates");
    // The zone's patrol group wakes while the player is there.
    if (s.zone->path) s.zone->path->SetActive(true);
    const glm::vec3 centre = s.zone->enemyCreatPos.front()->transform().position();
    GameObject& player = w.CreateObject("Player");
    player.SetTag("Player");
    player.transform().SetPosition(centre + glm::vec3(0, 0, 12));
    auto& body = player.AddComponent<CapsuleCollider>();
    body.SetCenter(glm::vec3(0, 0.9f, 0));
    player.AddComponent<game::PlayerLocked>().maxLockByEnemy = 3;
    GameObject& aim = w.CreateObject("PlayerTrigger", &player);
    aim.SetTag("PlayerTrigger");
    aim.transform().SetLocalPosition(glm::vec3(0, 0.9f, 0));
    control->isLeave = true;
    control->AliveCount(100);
    for (int i = 0; i < bots; ++i) AddBot(s);
    return s;
}

void BM_OfflineBotsNearThePlayer(benchmark::State& state) {
    const int bots = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Scene s = MakeScene(bots);
        World& w = *s.world;
        World::Scope scope(w);
        auto* control = game::OfflineMatchController::Instance();
        FrameProfile profile;
        w.SetProfile(&profile);
        int deaths = 0;
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        for (int f = 0; f < kFrames; ++f) {
            w.Frame(kFrame);
            std::erase_if(s.zone->enemyList, [](const Ref<GameObject>& o) { return !o; });
            for (int n = static_cast<int>(s.zone->enemyList.size()); n < bots; ++n, ++deaths) AddBot(s);
            control->AliveCount(100);
        }
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
        state.PauseTiming();
        w.SetProfile(nullptr);
        state.counters["x_real_time"] = kFrames * kFrame / wall.count();
        state.counters["frame_ms"] = profile.meanMs();
        state.counters["p99_ms"] = profile.percentileMs(99);
        state.counters["deaths"] = deaths;
        std::printf("MainScene_Offline, %d armed offline bots near the player: %.0f x real time\n%s", bots,
                    kFrames * kFrame / wall.count(), profile.Report().c_str());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OfflineBotsNearThePlayer)->ArgName("bots")->Arg(0)->Arg(8)->Arg(24)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace cf::bench

BENCHMARK_MAIN();
