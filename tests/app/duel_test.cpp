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

// The duel ground played offline by one player, who walks out of the safe zone to the
// medicine, heals with drinks and kits on their cool-downs while the poison wears it down,
// then walks backwards off the ground's edge into the sea: the sea ends the player at zero
// health, and the result panel shows the place, the kills and the reward.
TEST(AppDuel, OfflineThePlayerHealsOnTheCoolDownsThenDiesInTheSeaAtZeroHealthAndSeesTheResult) {
    TempDir dir;
    const auto tests = std::filesystem::path(DataDir()).parent_path() / "tests/data";
    app::Options o;
    o.dataDir = DataDir();
    o.dataOverlays = {tests};
    o.startScene = "Duel_Offline";
    o.inputScript = tests / "scripts/duel_offline.json";
    o.settingsFile = dir / "profile.settings";
    o.snapshotFile = dir / "end.json";
    o.maxFrames = 35 * 30;
    std::vector<std::string> log;
    ASSERT_EQ(app::Run(o, &log), 0);

    // Three kits are pressed, the second inside the first's cool-down; drinks only below
    // three quarters of the health.
    std::vector<std::string> heals;
    for (const auto& l : log)
        for (const char* what : {"drinks at", "uses a medical kit at", "is healed to", "died"})
            if (l.find(what) != std::string::npos) heals.push_back(l.substr(l.find("Role00")));
    EXPECT_EQ(heals, (std::vector<std::string>{"Role00 drinks at health 60", "Role00 is healed to 75",
                                               "Role00 uses a medical kit at health 70", "Role00 is healed to 100",
                                               "Role00 drinks at health 30", "Role00 is healed to 75",
                                               "Role00 uses a medical kit at health 75", "Role00 is healed to 100",
                                               "Role00 died"}));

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
    EXPECT_EQ((*player)["medical"].get<int>(), 0);
    EXPECT_EQ((*player)["agentia"].get<int>(), 0);
    // Alone among the hundred the match counts, with no kill and no reward.
    EXPECT_EQ(panel["DaPaiMing"], "100");
    EXPECT_EQ(panel["JiShaShu"], "0");
    EXPECT_EQ(panel["JiangLi"], "+0");
    // A fresh profile's player is given a name, and the panel shows it.
    EXPECT_FALSE(panel["PlayerNameText"].empty());
    EXPECT_EQ(panel["PlayerNameText"], (*player)["playerName"].get<std::string>());
}

}  // namespace
}  // namespace cf::test
