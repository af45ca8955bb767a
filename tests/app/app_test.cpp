#include <gtest/gtest.h>

#include <fstream>

#include "app/app.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_world.h"

namespace cf::test {
namespace {

int Parse(std::vector<std::string> args, app::Options& o) {
    args.insert(args.begin(), "circlefall");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    auto code = app::ParseOptions(static_cast<int>(argv.size()), argv.data(), o);
    return code ? *code : -1;
}

TEST(App, BadFlagsStopWithAnErrorCode) {
    const std::vector<std::vector<std::string>> cases = {
        {"--mode", "sideways"}, {"--frames", "many"}, {"--log-level", "loud"}, {"--log", "physics"},
        {"--frame-time", "0"}, {"--data", "/no/such/folder"}, {"--unknown"}, {"--room", "Duo"}};
    for (const auto& c : cases) {
        app::Options o;
        EXPECT_GT(Parse(c, o), 0) << c[0];
    }
    app::Options ok;
    EXPECT_EQ(Parse({"--frames", "3", "--log", "physics=debug"}, ok), -1);
}

TEST(App, RunsTheStartSceneToItsFrameLimitAndWritesASnapshot) {
    TempDir dir;
    app::Options o;
    o.dataDir = DataDir();
    o.maxFrames = 5;
    o.logLevel = "warn";
    o.snapshotFile = dir / "snap.json";
    o.settingsFile = dir / "profile.settings";
    EXPECT_EQ(app::Run(o), 0);
    std::ifstream in(o.snapshotFile);
    auto j = nlohmann::json::parse(in);
    EXPECT_EQ(j["frame"], 5);
    EXPECT_EQ(j["scene"], "StartScene");
}

TEST(App, ABrokenOrMissingSceneListStopsTheProgram) {
    TempDir dir;
    std::filesystem::create_directories(dir / "scenes");
    app::Options o;
    o.dataDir = dir.path();
    o.settingsFile = dir / "profile.settings";
    o.logLevel = "off";
    EXPECT_EQ(app::Run(o), 1);  // no scene list
    std::ofstream(dir / "scenes/scenes.json") << "[\"A\"]";
    std::ofstream(dir / "scenes/A.json") << "{\"objects\": [";
    EXPECT_EQ(app::Run(o), 1);  // broken scene file
    o.startScene = "B";
    EXPECT_EQ(app::Run(o), 1);  // not in the list
}

}  // namespace
}  // namespace cf::test
