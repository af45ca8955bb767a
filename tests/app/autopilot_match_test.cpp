#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/app.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_world.h"

namespace cf::test {
namespace {

struct MatchRun {
    int exit = -1;
    nlohmann::json result;
    std::string snapshot;
    std::vector<std::string> log;
};

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The program's run of the offline match by the autopilot from the waiting room, each in
// fresh stored settings.
MatchRun PlayMatch(std::uint64_t seed, double seconds) {
    TempDir dir;
    app::Options o;
    o.dataDir = DataDir();
    o.startScene = "WaitScene_Offline";
    o.autopilot = "match";
    o.seed = seed;
    o.maxSeconds = seconds;
    o.settingsFile = dir / "profile.settings";
    o.resultFile = dir / "r.json";
    o.snapshotFile = dir / "s.json";
    MatchRun run;
    run.exit = app::Run(o, &run.log);
    run.result = nlohmann::json::parse(ReadFile(o.resultFile), nullptr, false);
    if (run.result.is_object()) run.result.erase("wallTime");
    run.snapshot = ReadFile(o.snapshotFile);
    return run;
}

bool Logged(const std::vector<std::string>& log, std::string_view what) {
    for (const auto& line : log)
        if (line.find(what) != std::string::npos) return true;
    return false;
}

// From the waiting room through the plane to the ground: the jump, the landing, items
// picked and a gun drawn; the same seed plays the same match, to the last object.
TEST(AppAutopilotMatch, JumpsLandsAndLootsAndASeedPlaysTheSameMatchAgain) {
    constexpr double kSeconds = 150;
    const MatchRun first = PlayMatch(3, kSeconds);
    ASSERT_EQ(first.exit, 0);
    ASSERT_TRUE(first.result.is_object());
    EXPECT_EQ(first.result["scene"], "MainScene_Offline");
    for (const char* step : {"jumped from the plane", "landed at", "took ", "draws weapon"})
        EXPECT_TRUE(Logged(first.log, step)) << "nothing logged with \"" << step << "\"";

    const MatchRun second = PlayMatch(3, kSeconds);
    EXPECT_EQ(second.result, first.result);
    EXPECT_TRUE(second.snapshot == first.snapshot) << "the final snapshots differ";
}

}  // namespace
}  // namespace cf::test
