// Navigation figures on the generated match map: the bake of its navigation mesh, and 100
// crowd agents walking patrol legs across it, stepped together once per frame. The agents'
// step is reported as time per frame and as its share of a 30 Hz frame budget (33 ms).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "bench/engine/physics/generated_map.h"
#include "engine/nav/nav.h"
#include "engine/physics/physics.h"

namespace cf::bench {
namespace {

constexpr double kFrameBudgetMs = 1000.0 / 30.0;

struct NavMap {
    std::unique_ptr<World> world;
    MapInfo map;
    double bakeSeconds = 0;
    std::size_t meshBytes = 0;
    std::size_t tiles = 0;
};

// Built once: the bake of a 4 km map takes seconds.
NavMap& Shared() {
    static NavMap m = [] {
        NavMap n;
        World::Options o;
        o.dataDir = CF_SOURCE_DATA_DIR;
        n.world = std::make_unique<World>(o);
        n.world->SetDefaultLogLevel(spdlog::level::warn);
        RegisterNavTypes(n.world->content());
        n.map = BuildMap(*n.world, 400);
        const auto geometry = Physics(*n.world).CollectStaticGeometry();
        NavBakeSettings settings;
        settings.minWalkableY = 27;  // the sea floor is not walked on
        const int threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 6u));
        const auto t0 = std::chrono::steady_clock::now();
        NavMeshData mesh = BakeNavMesh(geometry, settings, {}, threads);
        n.bakeSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        n.meshBytes = SerializeNavMesh(mesh).size();
        n.tiles = mesh.tiles.size();
        Nav(*n.world).UseMesh(std::move(mesh));
        return n;
    }();
    return m;
}

void BM_CrowdAgents(benchmark::State& state) {
    NavMap& m = Shared();
    World& w = *m.world;
    const auto& points = m.map.openGround;
    std::vector<GameObject*> objects;
    std::vector<NavMeshAgent*> agents;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        GameObject& o = w.CreateObject("Bot");
        o.transform().SetPosition(points[static_cast<std::size_t>(i) % points.size()]);
        auto& a = o.AddComponent<NavMeshAgent>();
        a.SetStoppingDistance(0.5f);
        objects.push_back(&o);
        agents.push_back(&a);
    }
    // Patrol legs as bots walk them: to a point 40 to 250 m away.
    std::size_t next = 0;
    auto pick = [&](const NavMeshAgent& a) {
        const glm::vec3 from = a.transform().position();
        for (std::size_t tries = 0; tries < points.size(); ++tries) {
            const glm::vec3& p = points[(next++ * 37 + 11) % points.size()];
            const float d = glm::distance(p, from);
            if (d > 40 && d < 250) return p;
        }
        return from;
    };
    for (auto* a : agents) a->SetDestination(pick(*a));
    Navigation& nav = Nav(w);
    w.time().deltaTime = 1.0f / 30;
    for (int i = 0; i < 30; ++i) nav.OnFrameUpdate();  // paths found, everyone walking
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        nav.OnFrameUpdate();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        for (auto* a : agents)
            if (!a->pathPending() && a->remainingDistance() < 1) a->SetDestination(pick(*a));
        state.ResumeTiming();
    }
    const double ms = 1e3 * seconds / static_cast<double>(state.iterations());
    state.counters["frame_ms"] = ms;
    state.counters["frame_budget_%"] = 100.0 * ms / kFrameBudgetMs;
    state.counters["bake_s"] = m.bakeSeconds;
    state.counters["mesh_MB"] = static_cast<double>(m.meshBytes) / 1e6;
    state.counters["tiles"] = static_cast<double>(m.tiles);
    state.counters["map_generated"] = m.map.generated ? 1 : 0;
    for (auto* o : objects) w.DestroyNow(*o);
}
BENCHMARK(BM_CrowdAgents)->Arg(100)->Unit(benchmark::kMillisecond);

// A crowd as bots make one: a third walk patrol legs, a third stand stopped, a third have
// arrived; the walkers' destinations are set again every frame, as the game's steps do.
void BM_CrowdThirdMoving(benchmark::State& state) {
    NavMap& m = Shared();
    World& w = *m.world;
    const auto& points = m.map.openGround;
    std::vector<GameObject*> objects;
    std::vector<NavMeshAgent*> walkers, others;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        GameObject& o = w.CreateObject("Bot");
        o.transform().SetPosition(points[static_cast<std::size_t>(i * 7) % points.size()]);
        auto& a = o.AddComponent<NavMeshAgent>();
        a.SetStoppingDistance(0.5f);
        objects.push_back(&o);
        (i % 3 == 0 ? walkers : others).push_back(&a);
    }
    std::size_t next = 0;
    std::vector<glm::vec3> goals(walkers.size());
    auto pick = [&](std::size_t i) {
        const glm::vec3 from = walkers[i]->transform().position();
        for (std::size_t tries = 0; tries < points.size(); ++tries) {
            const glm::vec3& p = points[(next++ * 37 + 11) % points.size()];
            const float d = glm::distance(p, from);
            if (d > 40 && d < 250) return goals[i] = p;
        }
        return goals[i] = from;
    };
    for (std::size_t i = 0; i < walkers.size(); ++i) walkers[i]->SetDestination(pick(i));
    // The others: half stopped on the way somewhere, half at a point a step away (arrived).
    for (std::size_t i = 0; i < others.size(); ++i) {
        NavMeshAgent& a = *others[i];
        if (i % 2 == 0) {
            a.SetDestination(a.transform().position() + glm::vec3(60, 0, 0));
            a.SetStopped(true);
        } else {
            a.SetDestination(a.transform().position() + glm::vec3(0.2f, 0, 0));
        }
    }
    Navigation& nav = Nav(w);
    w.time().deltaTime = 1.0f / 30;
    for (int i = 0; i < 60; ++i) nav.OnFrameUpdate();  // paths found, the arrivals done
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < walkers.size(); ++i) walkers[i]->SetDestination(goals[i]);
        nav.OnFrameUpdate();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        for (std::size_t i = 0; i < walkers.size(); ++i)
            if (!walkers[i]->pathPending() && walkers[i]->remainingDistance() < 1) walkers[i]->SetDestination(pick(i));
        state.ResumeTiming();
    }
    const double ms = 1e3 * seconds / static_cast<double>(state.iterations());
    state.counters["frame_ms"] = ms;
    state.counters["frame_budget_%"] = 100.0 * ms / kFrameBudgetMs;
    for (auto* o : objects) w.DestroyNow(*o);
}
BENCHMARK(BM_CrowdThirdMoving)->Arg(20)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cf::bench

BENCHMARK_MAIN();
