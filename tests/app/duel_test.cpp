#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/app.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_world.h"

namespace cf::test {
namespace {

// The duel ground played offline by one player, who walks backwards off its edge into the
// sea: the sea ends the player at zero health, and the result panel shows the place, the
// kills and the reward.
TEST(AppDuel, OfflineThePlayerWhoFallsIntoTheSeaDiesAtZeroHealthAndSeesTheResult) {
    TempDir dir;
    const auto tests = std::filesystem::path(DataDir()).parent_path() / "tests/data";
    app::Options o;
    o.dataDir = DataDir();
    o.dataOverlays = {tests};
    o.startScene = "Duel_Offline";
    o.inputScript = tests / "scripts/duel_offline.json";
    o.settingsFile = dir / "profile.settings";
    o.snapshotFile = dir / "end.json";
    o.maxFrames = 14 * 30;
    std::vector<std::string> log;
    ASSERT_EQ(app::Run(o, &log), 0);

    nlohmann::json snapshot;
    std::ifstream(o.snapshotFile) >> snapshot;
    const nlohmann::json* player = nullptr;
    std::map<std::string, std::string> panel;
    for (const auto& obj : snapshot["objects"]) {
        const std::string path = obj["path"];
        for (const auto& c : obj["components"]) {
            if (path == "Role00" && c.contains("isDeath")) player = &c;
            if (path.rfind("HUDCanvas/DeathPanel/", 0) == 0 && c["type"] == "Text")
                panel[path.substr(path.rfind('/') + 1)] = c["text"];
        }
    }
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE((*player)["isDeath"].get<bool>());
    EXPECT_EQ((*player)["Hp"].get<float>(), 0.0f);
    // Alone among the hundred the match counts, with no kill and no reward.
    EXPECT_EQ(panel["DaPaiMing"], "100");
    EXPECT_EQ(panel["JiShaShu"], "0");
    EXPECT_EQ(panel["JiangLi"], "+0");
}

}  // namespace
}  // namespace cf::test
