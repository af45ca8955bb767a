// The offline match scene stepped headless with the shipped walk script, as the program
// plays it: the frame cost, its ratio to real time (30 Hz) and its split by subsystem, with
// every collider kept awake (every bounding box, transform and pair looked at in every
// step) as the baseline beside it. Then the same scene with 99 navigation agents standing
// in for bots, each with one trigger collider, walking patrol legs.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/content.h"
#include "engine/core/frame_profile.h"
#include "engine/nav/nav.h"
#include "engine/physics/physics.h"
#include "tests/app/offline_match.h"

namespace cf::bench {
namespace {

constexpr int kFrames = 9000;
constexpr double kRealFrameMs = 1000.0 / 30.0;

void Report(benchmark::State& state, const FrameProfile& profile, const char* what) {
    const double ms = profile.meanMs();
    state.counters["frame_ms"] = ms;
    state.counters["p99_ms"] = profile.percentileMs(99);
    state.counters["x_real_time"] = ms > 0 ? kRealFrameMs / ms : 0;
    for (std::size_t i = 0; i < kFrameSectionCount; ++i) {
        const auto s = static_cast<FrameSection>(i);
        std::string name(FrameSectionName(s));
        for (auto& c : name)
            if (c == ' ') c = '_';
        state.counters[name + "_ms"] = profile.sectionMs(s);
    }
    std::printf("%s\n%s", what, profile.Report().c_str());
}

void BM_OfflineWalk(benchmark::State& state) {
    const bool awake = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = test::MakeOfflineMatch(CF_SOURCE_DATA_DIR);
        Physics(*world).SetAlwaysAwake(awake);
        FrameProfile profile;
        world->SetProfile(&profile);
        state.ResumeTiming();
        world->RunFrames(kFrames, test::kOfflineFrame);
        state.PauseTiming();
        world->SetProfile(nullptr);
        Report(state, profile, awake ? "MainScene_Offline, every collider awake (baseline)"
                                     : "MainScene_Offline, resting colliders asleep");
        world.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OfflineWalk)->ArgName("always_awake")->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond);

// 99 walkers on the scene's navigation mesh, each on patrol legs between points of the
// mesh, with a trigger sphere that follows it; a destination reached picks the next one.
void BM_OfflineWithAgents(benchmark::State& state) {
    constexpr int kAgents = 99;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = test::MakeOfflineMatch(CF_SOURCE_DATA_DIR);
        World& w = *world;
        const auto geometry = SceneGeometry(w.content().dataDir(), "MainScene_Offline");
        Nav(w).UseMesh(BakeNavMesh(geometry, NavBakeSettings::Load(w.content()), {}, 6));
        std::vector<glm::vec3> points;
        Random random(7);  // its own, so that the match draws as it always does
        for (int tries = 0; points.size() < 400 && tries < 40000; ++tries) {
            const glm::vec3 probe(random.Range(-1500.0f, 1500.0f), 60, random.Range(-1500.0f, 1500.0f));
            if (auto p = Nav(w).SamplePosition(probe, 40)) points.push_back(*p);
        }
        if (points.size() < 2) {
            state.SkipWithError("the scene's navigation mesh has no ground to walk on");
            return;
        }
        std::vector<NavMeshAgent*> agents;
        for (int i = 0; i < kAgents; ++i) {
            GameObject& o = w.CreateObject("Walker" + std::to_string(i));
            o.transform().SetPosition(points[static_cast<std::size_t>(i) % points.size()]);
            auto& trigger = o.AddComponent<SphereCollider>();
            trigger.SetTrigger(true);
            auto& a = o.AddComponent<NavMeshAgent>();
            a.SetStoppingDistance(0.5f);
            agents.push_back(&a);
        }
        std::size_t next = 0;
        auto leg = [&](NavMeshAgent& a) {
            a.SetDestination(points[(next++ * 37 + 11) % points.size()]);
        };
        for (auto* a : agents) leg(*a);
        FrameProfile profile;
        w.SetProfile(&profile);
        state.ResumeTiming();
        for (int f = 0; f < kFrames; ++f) {
            w.Frame(test::kOfflineFrame);
            for (auto* a : agents)
                if (!a->pathPending() && a->remainingDistance() < 1) leg(*a);
        }
        state.PauseTiming();
        w.SetProfile(nullptr);
        Report(state, profile, "MainScene_Offline with 99 walking navigation agents");
        world.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OfflineWithAgents)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace cf::bench

BENCHMARK_MAIN();
