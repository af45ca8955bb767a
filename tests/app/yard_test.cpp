#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_world.h"

namespace cf::test {
namespace {

// The Yard test scene played by its script: down from the plane on the sky-dive mount, into
// the roofed shed where no mount comes, out under the open sky, a mount called and ridden
// ahead until it lands and lets the player go.
TEST(AppYard, TheScriptRidesDownIsRefusedAMountUnderTheRoofAndRidesOneOutside) {
    TempDir dir;
    app::Options o;
    o.dataDir = DataDir();
    o.dataOverlays = {std::filesystem::path(DataDir()).parent_path() / "tests/data"};
    o.startScene = "Yard";
    o.inputScript = std::filesystem::path(DataDir()).parent_path() / "tests/data/scripts/yard.json";
    o.settingsFile = dir / "profile.settings";
    o.maxFrames = 40 * 30;
    std::vector<std::string> log;
    ASSERT_EQ(app::Run(o, &log), 0);

    const std::vector<std::string> expected = {"LocalPlayer rides mount 0 (Mount00) down",
                                               "releases LocalPlayer",
                                               "LocalPlayer landed at",
                                               "LocalPlayer cannot call a mount: a roof is above it",
                                               "LocalPlayer calls mount 0 (Mount00)",
                                               "releases LocalPlayer"};
    std::size_t at = 0;
    for (const auto& want : expected) {
        while (at < log.size() && log[at].find(want) == std::string::npos) ++at;
        ASSERT_LT(at, log.size()) << "no \"" << want << "\" after the lines before it";
        ++at;
    }
}

}  // namespace
}  // namespace cf::test
