// A whole offline match headless, as "--scene WaitScene_Offline --autopilot match" plays it:
// from the waiting room through the plane, the landing and the fights to the result and the
// claim that leaves for the menu. Reported: simulated match seconds per wall second, the
// mean frame cost and its split by subsystem, and the process's peak memory. Pin it to one
// core (taskset -c N) for figures comparable between machines.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "engine/core/frame_profile.h"
#include "engine/core/run_report.h"
#include "tests/app/offline_match.h"

namespace cf::bench {
namespace {

constexpr double kMaxSeconds = 4000;  // game time; a match ends well before
constexpr double kRealFrameMs = 1000.0 / 30.0;

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void BM_WholeOfflineMatch(benchmark::State& state) {
    const auto seed = static_cast<std::uint64_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto world = test::MakeAutopilotMatch(CF_SOURCE_DATA_DIR, seed);
        World& w = *world;
        World::Scope scope(w);
        FrameProfile profile;
        w.SetProfile(&profile);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const std::uint64_t loads = w.scenesLoaded();
        while (w.time().time < kMaxSeconds && !(w.activeScene() == "BeginScene" && w.scenesLoaded() > loads))
            w.Frame(test::kOfflineFrame);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        w.SetProfile(nullptr);
        const double game = w.time().time;
        const double ms = profile.meanMs();
        state.counters["game_s"] = game;
        state.counters["x_real_time"] = wall > 0 ? game / wall : 0;
        state.counters["frame_ms"] = ms;
        state.counters["p99_ms"] = profile.percentileMs(99);
        state.counters["frame_x_real_time"] = ms > 0 ? kRealFrameMs / ms : 0;
        state.counters["peak_MB"] = PeakMegabytes();
        for (std::size_t i = 0; i < kFrameSectionCount; ++i) {
            std::string name(FrameSectionName(static_cast<FrameSection>(i)));
            for (auto& c : name)
                if (c == ' ') c = '_';
            state.counters[name + "_ms"] = profile.sectionMs(static_cast<FrameSection>(i));
        }
        std::string result = "no result";
        if (const auto* report = w.FindService<RunReport>(); report && report->blocks().contains("match"))
            result = report->blocks()["match"].dump();
        std::printf("whole offline match, seed %llu: %.0f s of game time in %.1f s (%.0fx real time), ends in %s, "
                    "peak %.0f MB\nresult %s\n%s",
                    static_cast<unsigned long long>(seed), game, wall, wall > 0 ? game / wall : 0,
                    w.activeScene().c_str(), PeakMegabytes(), result.c_str(), profile.Report().c_str());
        world.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WholeOfflineMatch)->ArgName("seed")->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace cf::bench

BENCHMARK_MAIN();
