// Time of making the scenes and templates from the generated world, the size of what is
// written, and the time and peak memory of loading each match scene with every component
// type registered (and its first frame, when the colliders are placed).
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "engine/all/engine.h"
#include "engine/core/world.h"
#include "game/types/game_types.h"
#include "tools/scenegen/output.h"

namespace {

namespace fs = std::filesystem;
namespace sg = cf::scenegen;

fs::path dataDir() {
    const char* env = std::getenv("CF_DATA_DIR");
    return env && *env ? fs::path(env) : fs::path(CF_SOURCE_DATA_DIR);
}

double peakMiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;  // KiB on Linux
}

void BM_GenerateContent(benchmark::State& state) {
    const sg::Inputs in = sg::ReadInputs(dataDir());
    sg::Files files;
    for (auto _ : state) {
        files = sg::GenerateContent(in);
        benchmark::DoNotOptimize(files);
    }
    double total = 0;
    for (const auto& [path, bytes] : files) {
        if (path.rfind("scenes/Main", 0) == 0 || path.rfind("scenes/Wait", 0) == 0) state.counters[path] = static_cast<double>(bytes.size());
        total += static_cast<double>(bytes.size());
    }
    state.counters["files"] = static_cast<double>(files.size());
    state.counters["bytes_total"] = total;
}

void BM_LoadScene(benchmark::State& state, const char* scene) {
    std::size_t objects = 0;
    for (auto _ : state) {
        cf::World::Options o;
        o.dataDir = dataDir();
        cf::World w(o);
        cf::World::Scope scope(w);
        w.SetDefaultLogLevel(spdlog::level::err);
        cf::RegisterEngineTypes(w);
        game::RegisterGameTypes(w.content());
        w.SetSceneList({scene});
        w.LoadSceneNow(scene);
        w.Frame(1.0f / 30.0f);
        objects = w.objectCount();
    }
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["peak_MiB"] = peakMiB();
}

BENCHMARK(BM_GenerateContent)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadScene, MainScene, "MainScene")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadScene, MainScene_Offline, "MainScene_Offline")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadScene, WaitScene, "WaitScene")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
