// Time of generating the match world (generation, checks, files, picture), the peak memory of
// the process and the size of what is written.
#include <filesystem>
#include <random>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "tools/mapgen/output.h"

namespace {

namespace fs = std::filesystem;
using namespace cf::mapgen;

// The random suffix gives each call of generate its own folder, so runs do not mix their output.
fs::path scratch() {
    std::random_device rd;
    fs::path p = fs::temp_directory_path() / ("circlefall-bench-" + std::to_string(rd()));
    fs::create_directories(p);
    return p;
}

double peakMiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB on Linux
}

void generate(benchmark::State& state, Settings settings) {
    fs::path data = scratch();
    BuildResult last;
    // Iterations share one folder and keep only the last result, so the counters below describe a
    // single world, not a sum over iterations.
    for (auto _ : state) last = buildWorldFolder(settings, data);
    // A world with violations is reported as an error carrying the first message, so its time is
    // not taken for a valid result.
    if (!last.violations.empty()) state.SkipWithError(last.violations.front().message().c_str());
    double total = 0;
    for (const auto& f : last.files) {
        state.counters[f.name] = static_cast<double>(f.bytes);
        total += static_cast<double>(f.bytes);
    }
    state.counters["bytes_total"] = total;
    state.counters["peak_MiB"] = peakMiB();
    fs::remove_all(data);
}

void BM_GenerateFullWorld(benchmark::State& state) { generate(state, Settings{}); }

void BM_GenerateSmallWorld(benchmark::State& state) {
    Settings s;
    s.heightResolution = 129;
    s.splatResolution = 128;
    s.pictureSize = 64;
    generate(state, s);
}

// Runs first, in registration order: ru_maxrss is a high-water mark of the whole process, so after
// a full-size run peak_MiB would show that larger peak here too.
BENCHMARK(BM_GenerateSmallWorld)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateFullWorld)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
