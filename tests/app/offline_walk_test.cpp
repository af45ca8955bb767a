#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_world.h"

namespace cf::test {
namespace {

// The offline match as the program plays it from the shipped input script: the jump button,
// pressed until the plane is over land, the sky-dive, the landing, then the on-foot moves in
// the script's order.
TEST(AppOfflineWalk, TheScriptedRunLogsTheJumpTheLandingAndEachMoveInOrder) {
    TempDir dir;
    app::Options o;
    o.dataDir = DataDir();
    o.startScene = "MainScene_Offline";
    o.inputScript = std::filesystem::path(DataDir()) / "scripts/offline_walk.json";
    o.settingsFile = dir / "profile.settings";
    o.maxFrames = 30 * 110;
    std::vector<std::string> log;
    ASSERT_EQ(app::Run(o, &log), 0);

    const std::vector<std::string> expected = {
        "jumped from the plane", "LocalPlayer ready (offline)", "safe area shown",   "LocalPlayer landed at",
        "the match has begun",   "LocalPlayer walks",           "LocalPlayer sprints",   "LocalPlayer stops sprinting",
        "LocalPlayer jumps",     "LocalPlayer crouches",        "LocalPlayer crawls",    "LocalPlayer stands up",
        "LocalPlayer stands still"};
    std::size_t at = 0;
    for (const auto& want : expected) {
        while (at < log.size() && log[at].find(want) == std::string::npos) ++at;
        ASSERT_LT(at, log.size()) << "no \"" << want << "\" after the lines before it";
    }
}

}  // namespace
}  // namespace cf::test
