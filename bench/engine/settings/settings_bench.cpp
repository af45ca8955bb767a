// 10,000 stored-settings writes with a frame end every 100, on a file, against the same
// writes in memory (the baseline) and against committing after every write. The ratios to
// the baseline are printed after the table.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <string>

#include "engine/settings/stored_settings.h"

namespace {

// Runs the same write sequence against an in-memory store and a file-backed one, varying only how
// often a frame ends. Each run opens one store and keeps it across its iterations, so later
// iterations rewrite keys that already exist. The reporter collects the times as the runs finish
// and divides them by the baseline at the end.
constexpr int kWrites = 10000;

class ScratchFolder {
public:
    // The process id keeps two benchmark processes running at once out of each other's folder.
    ScratchFolder()
        : path_(std::filesystem::temp_directory_path() / ("circlefall-bench-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        // The error_code overload reports failure without throwing, which matters in a destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// framesEvery must not be 0, as it is a divisor. The keys repeat: 40 ints, one float and 10
// strings, so 51 entries are overwritten throughout. With framesEvery 100 the loop ends 100
// frames, and the closing call makes 101.
void WriteAll(cf::StoredSettings& settings, int framesEvery) {
    for (int i = 0; i < kWrites; ++i) {
        switch (i % 3) {
            case 0: settings.SetInt("UnlockHelmet" + std::to_string(i % 40), i); break;
            case 1: settings.SetFloat("Money", float(i)); break;
            default: settings.SetString("Pic" + std::to_string(i % 10), "https://example.invalid/p.png"); break;
        }
        if ((i + 1) % framesEvery == 0) settings.EndFrame();
    }
    settings.EndFrame();
}

void RunOnFile(benchmark::State& state, int framesEvery) {
    // Declared before the settings so that it is destroyed after them, when the store no longer
    // uses the folder.
    ScratchFolder folder;
    std::string error;
    auto settings = cf::StoredSettings::OpenFile(folder.path() / "bench.settings", nullptr, error);
    if (!settings) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) WriteAll(*settings, framesEvery);
    state.SetItemsProcessed(state.iterations() * kWrites);
}

void BM_InMemoryFrameEvery100(benchmark::State& state) {
    auto settings = cf::StoredSettings::InMemory();
    for (auto _ : state) WriteAll(*settings, 100);
    state.SetItemsProcessed(state.iterations() * kWrites);
}

void BM_FileFrameEvery100(benchmark::State& state) { RunOnFile(state, 100); }
void BM_FileCommitEveryWrite(benchmark::State& state) { RunOnFile(state, 1); }

BENCHMARK(BM_InMemoryFrameEvery100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileFrameEvery100)->Unit(benchmark::kMillisecond);
// One iteration already ends a frame 10,000 times, so the count is fixed instead of letting the
// library repeat it.
BENCHMARK(BM_FileCommitEveryWrite)->Unit(benchmark::kMillisecond)->Iterations(1);

// Prints each run's time as a ratio to the in-memory baseline of the same run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // Adjusted times are in each benchmark's own unit, so the ratios hold only while all of
        // them register the same one.
        for (const auto& run : runs) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto baseline = times_.find("BM_InMemoryFrameEvery100");
        // A filter can leave the baseline out of the run; then no ratios are printed.
        if (baseline == times_.end() || baseline->second <= 0) return;
        for (const auto& [name, time] : times_) {
            GetOutputStream() << name << ": " << time / baseline->second << " x in-memory\n";
        }
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
