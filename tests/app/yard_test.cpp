#include <gtest/gtest.h>

#include <filesystem>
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

// The body damage a melee weapon brings from its template.
int TemplateDamage(int id) {
    const auto path = std::filesystem::path(DataDir()) / ("templates/GameProps/Weapons/Weapon" + std::to_string(id) + ".json");
    std::ifstream in(path);
    const auto t = nlohmann::json::parse(in);
    for (const auto& c : t["components"])
        if (c["type"] == "WeaponData") return c["weaponDamage"].get<int>();
    ADD_FAILURE() << path << " has no WeaponData";
    return -1;
}

// Where in the log each wanted line is found, each after the one before it.
void ExpectInOrder(const std::vector<std::string>& log, const std::vector<std::string>& expected) {
    std::size_t at = 0;
    for (const auto& want : expected) {
        while (at < log.size() && log[at].find(want) == std::string::npos) ++at;
        ASSERT_LT(at, log.size()) << "no \"" << want << "\" after the lines before it";
        ++at;
    }
}

// The Yard test scene played by its script: down from the plane on the sky-dive mount, a
// blow at the bot target with the fists and one with each melee weapon picked up beside it,
// into the roofed shed where no mount comes, out under the open sky, a mount called, steered
// ahead and back until it lands and lets the player go.
TEST(AppYard, TheScriptStrikesWithEveryMeleeWeaponIsRefusedAMountUnderTheRoofAndSteersOneOutside) {
    TempDir dir;
    app::Options o;
    o.dataDir = DataDir();
    o.dataOverlays = {std::filesystem::path(DataDir()).parent_path() / "tests/data"};
    o.startScene = "Yard";
    o.inputScript = std::filesystem::path(DataDir()).parent_path() / "tests/data/scripts/yard.json";
    o.settingsFile = dir / "profile.settings";
    o.logLevel = "debug";
    o.maxFrames = 45 * 30;
    std::vector<std::string> log;
    ASSERT_EQ(app::Run(o, &log), 0);

    ExpectInOrder(log, {"LocalPlayer rides mount 0 (Mount00) down", "releases LocalPlayer", "LocalPlayer landed at",
                        "LocalPlayer strikes Target in the body for 10", "LocalPlayer took Weapon"});

    // Each weapon taken strikes next with its own damage, before the next one is taken.
    const std::string took = "LocalPlayer took Weapon", strike = "LocalPlayer strikes Target in the body for ";
    std::map<int, int> struck;  // weapon id -> damage of its blow
    int holding = 0;
    for (const auto& line : log) {
        if (auto p = line.find(took); p != std::string::npos) holding = std::stoi(line.substr(p + took.size()));
        if (auto p = line.find(strike); p != std::string::npos && holding != 0) {
            EXPECT_FALSE(struck.count(holding)) << "a second blow with weapon " << holding;
            struck[holding] = std::stoi(line.substr(p + strike.size()));
        }
    }
    for (int id = 19; id <= 23; ++id) {
        ASSERT_TRUE(struck.count(id)) << "no blow with weapon " << id;
        EXPECT_EQ(struck[id], TemplateDamage(id)) << "weapon " << id;
    }

    ExpectInOrder(log, {"LocalPlayer took Weapon", "LocalPlayer puts the weapon of slot 2 away",
                        "LocalPlayer cannot call a mount: a roof is above it", "LocalPlayer calls mount 0 (Mount00)",
                        "LocalPlayer steers Mount00 ahead", "LocalPlayer steers Mount00 back",
                        "LocalPlayer stops steering Mount00", "releases LocalPlayer"});
    // Steering is told once per change of the stick, not on every frame it is held.
    std::size_t steering = 0;
    for (const auto& line : log)
        if (line.find("steering Mount00") != std::string::npos || line.find("steers Mount00") != std::string::npos)
            ++steering;
    EXPECT_EQ(steering, 3u);
}

}  // namespace
}  // namespace cf::test
