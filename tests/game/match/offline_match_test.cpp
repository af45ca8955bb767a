// The offline match controller in test worlds: the circle driven by the alive count and its
// marker's preview, the fake kill feed's limits, the win when the count passes 1 in one
// blow, the jump after the plane has gone, the paratroopers, and the waiting room's
// countdown and figures.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/core/run_report.h"
#include "engine/ui/widgets.h"
#include "game/match/match_controller.h"
#include "game/match/match_links.h"
#include "game/match/poison_circle.h"
#include "game/player/player_core.h"
#include "tests/game/player/player_fixture.h"
#include "tests/game/player/player_scene.h"
#include "tests/support/test_world.h"

namespace game::test {
namespace {

std::size_t CountNamed(cf::World& w, std::string_view name) {
    std::size_t n = 0;
    for (auto* r : w.roots()) n += r->name() == name ? 1 : 0;
    return n;
}

void Replace(std::string& scene, const std::string& what, const std::string& with) {
    const auto at = scene.find(what);
    if (at == std::string::npos) throw std::logic_error("the test scene has no " + what);
    scene.replace(at, what.size(), with);
}

// The offline player scene with a circle that carries its trigger (radius 400 x scale), an
// alarm, a plane that flies to x 500, and landing points for paratroopers.
class OfflineMatch {
public:
    OfflineMatch() : pw(Mode::Offline) {
        std::string s = MatchScene(Mode::Offline);
        Replace(s, R"({"name": "Circle", "active": false})",
                R"({"name": "Circle", "active": false, "scale": [3, 3, 3], "components": [
                    {"type": "DuQuanTrigger", "centerPoint": {"ref": "Circle/C"}, "edgePoint": {"ref": "Circle/E"}}],
                  "children": [{"name": "C"}, {"name": "E", "position": [400, 0, 0]}]},
                {"name": "Alarm", "active": false, "components": [{"type": "AudioSource", "loop": true}]},
                {"name": "Centre", "position": [50, 40, -20]},
                {"name": "Land0", "position": [100, 30, 0]}, {"name": "Land1", "position": [-100, 30, 0]},
                {"name": "Left", "position": [0, 300, 0]}, {"name": "Right", "position": [500, 300, 0]})");
        Replace(s, R"({"name": "Plane", "position": [0, 300, 0], "children": [{"name": "PlayerCreatPos"}]})",
                R"({"name": "Plane", "position": [0, 300, 0], "children": [{"name": "PlayerCreatPos", "position": [0, -5, 0]}]})");
        Replace(s, R"("duQuan": {"ref": "Circle"})",
                R"("duQuan": {"ref": "Circle"}, "poisonAlarm": {"ref": "Alarm"}, "plane": {"ref": "Plane"},
                   "leftWayPoints": [{"ref": "Left"}], "rightWayPoints": [{"ref": "Right"}], "planeFlySpeed": 50,
                   "duQuanPos": [{"ref": "Centre"}], "downMovePos": [{"ref": "Land0"}, {"ref": "Land1"}],
                   "downPlayerPrefabs": ["Falling"])");
        pw.w->content().AddTemplate("Falling", R"({"name": "Falling"})");
        pw.w->content().AddScene("MainScene_Offline", s);
        pw.w->LoadSceneNow("MainScene_Offline");
        pw.Step();
    }
    OfflineMatchController& match() { return pw.w.Get<OfflineMatchController>("Match"); }
    cf::Transform& circle() { return pw.w.Find("Circle").transform(); }

    PlayerWorld pw;

private:
    cf::World::Scope scope_{pw.world()};
};

TEST(OfflineCircle, ShrinksByTheRulesOfTheAliveCountAndPreviewsItsTarget) {
    struct Case {
        float alive;
        float scale;
        float rate;  // scale per second, the rules' rates added
        float damage;
        float marker;
        bool alarm;  // still shrinking after the frame's step
    };
    const Case cases[] = {
        {71, 3.0f, 0, 1, 2, false},           // the marker already shows 2, the circle waits
        {70, 3.0f, 0.025f, 1, 2, true},       // at the threshold
        {60, 3.0f, 0.025f, 1, 2, true},       // rule 1 alone
        {20, 2.4f, 0.045f, 1, 0.5f, true},    // rules 1 to 3
        {9, 2.4f, 0.055f, 4, 0.2f, true},     // all four: the poison does 4
        {9, 0.3f, 0.01f, 4, 0.2f, true},      // the last rule toward 0.2
        {5, 0.2f, 0.01f, 4, 0.2f, false},     // the float nearest 0.2 is above the double 0.2
    };
    for (const Case& c : cases) {
        OfflineMatch m;
        auto& trigger = m.pw.w.Get<DuQuanTrigger>("Circle");
        m.match().AliveCount(c.alive);
        m.circle().SetLocalScale(glm::vec3(c.scale));
        m.pw.Step();
        const std::string label = "alive " + std::to_string(c.alive) + ", scale " + std::to_string(c.scale);
        EXPECT_NEAR(m.circle().localScale().x, c.scale - c.rate * kStep, 1e-5f) << label;
        EXPECT_FLOAT_EQ(m.pw.w.Find("Safe").transform().localScale().x, c.marker) << label;
        EXPECT_FLOAT_EQ(trigger.damage, c.damage) << label;
        EXPECT_EQ(m.pw.w.Find("Alarm").activeSelf(), c.alarm) << label;
        // The radius as it stood before the last rule's step.
        EXPECT_NEAR(m.match().paraDistance, c.rate > 0 ? 400 * c.scale : 3900, 2) << label;
    }
}

TEST(OfflineCircle, OnceTheMatchHasBegunItStaysOnItsStartCentreAtGroundZero) {
    OfflineMatch m;
    m.match().isBegin = true;
    m.pw.Step();
    EXPECT_TRUE(m.pw.w.Find("Circle").activeSelf());
    EXPECT_EQ(m.circle().position(), glm::vec3(50, 0, -20));
    EXPECT_EQ(m.pw.w.Find("Safe").transform().position(), glm::vec3(50, 0, -20));
}

TEST(OfflineKillFeed, StopsAtNineAliveAndAtTheNumberOfLiveBots) {
    struct Case {
        float alive;
        int bots;
        float after;
    };
    for (const Case c : {Case{10, 0, 9}, Case{9, 0, 9}, Case{12, 12, 12}, Case{12, 11, 11}}) {
        OfflineMatch m;
        auto& match = m.match();
        match.AliveCount(c.alive);
        for (int i = 0; i < c.bots; ++i) match.enemyList.push_back(&m.pw.w->CreateObject("Bot"));
        // A line is due on the next frame.
        match.isReport = false;
        match.temp = 0;
        match.reportTimer = 1;
        m.pw.Step();
        EXPECT_EQ(match.AliveCount(), c.after) << c.alive << " alive, " << c.bots << " bots";
        EXPECT_EQ(match.isReport, c.after < c.alive) << c.alive << " alive, " << c.bots << " bots";
    }
}

TEST(OfflineWin, ACountThatPassesOneInOneBlowWinsOnceAndShowsFirstPlace) {
    OfflineMatch m;
    PlayerCore& player = m.pw.Landed();
    auto& match = m.match();
    match.AliveCount(2);
    m.pw.Step();
    match.AliveCount(0);  // one shell ends the last two bots
    m.pw.Step(static_cast<int>(2.2f / kStep));
    EXPECT_FALSE(player.isDeath);
    EXPECT_TRUE(match.isFirst);
    EXPECT_EQ(match.AliveCount(), 1.0f);
    EXPECT_EQ(match.getMoney, 99.0f);
    const auto& result = m.pw.w->Service<cf::RunReport>().blocks()["match"];
    EXPECT_EQ(result["rank"], 1);
    EXPECT_EQ(result["winner"], player.playerName);
    // The panel is not filled again on the frames after.
    match.getMoney = 7;
    m.pw.Step(static_cast<int>(2.2f / kStep));
    EXPECT_EQ(match.getMoney, 7.0f);
}

TEST(OfflineJump, AJumpAfterThePlaneHasGoneStartsAtItsLastExitPointAndASecondMakesNoPlayer) {
    OfflineMatch m;
    auto& match = m.match();
    ASSERT_TRUE(m.pw.w->RunUntil([&] { return !match.plane; }, 1000, kStep));
    EXPECT_FALSE(match.playerPos);
    match.StopMenu();
    m.pw.Step();
    match.StopMenu();
    m.pw.Step();
    const auto players = m.pw.w->FindComponentsOfType<PlayerCore>();
    ASSERT_EQ(players.size(), 1u);
    EXPECT_NEAR(players[0]->transform().position().x, 500, 2);
    EXPECT_NEAR(players[0]->transform().position().y, 295, 5);
}

TEST(OfflineParatroopers, DropsGoToTheLandingPointsInOrderUntilTheyRunOut) {
    OfflineMatch m;
    struct Drop {
        std::string land;
        int index;
    };
    static std::vector<Drop> drops;
    drops.clear();
    m.pw.w->Service<MatchLinks>().dropOffline = [](cf::GameObject&, cf::GameObject& moveTo, int index) {
        drops.push_back({moveTo.name(), index});
    };
    auto& match = m.match();
    match.canLeave = true;
    m.pw.Step(static_cast<int>(4.5f / kStep));
    // One batch of five: two landing points, then the index runs past them.
    ASSERT_EQ(drops.size(), 2u);
    EXPECT_EQ(drops[0].land, "Land0");
    EXPECT_EQ(drops[1].land, "Land1");
    EXPECT_EQ(drops[0].index, 0);
    EXPECT_EQ(match.downPosIndex, 4);
    EXPECT_EQ(CountNamed(m.pw.world(), "Falling"), 2u);
}

// The waiting room: a figure on every place, the player's own included, and the countdown
// whose end lets the held match scene in.
TEST(OfflineWaitingRoom, EveryPlaceGetsAFigureAndTheMatchSceneFollowsTheCount) {
    cf::test::TestWorld w;
    cf::World::Scope scope(w.world());
    AddPlayerContent(w.world());
    w->content().AddTemplate("Figure", R"({"name": "Figure"})");
    w->content().AddScene("MainScene_Offline", R"({"objects": []})");
    w->content().AddScene("WaitScene_Offline", R"({"objects": [
        {"name": "Hud", "components": [{"type": "MatchHudPanel", "waitTimeCount": {"ref": "Hud/Count"}}],
         "children": [{"name": "Count", "components": [{"type": "Text"}]}]},
        {"name": "P0", "position": [0, 30, 0]}, {"name": "P1", "position": [5, 30, 0]}, {"name": "P2", "position": [10, 30, 0]},
        {"name": "Match", "components": [{"type": "OfflineMatchController", "playerPrefabs": ["PlayerPrefab/Role00Offline"],
            "enemyPrefabs": ["Figure"], "waitSeconds": 3,
            "waitEnemyCreatPos": [{"ref": "P0"}, {"ref": "P1"}, {"ref": "P2"}]}]}]})");
    w->LoadSceneNow("WaitScene_Offline");
    auto& count = w.Get<cf::Text>("Hud/Count");
    std::vector<std::string> shown;
    for (int i = 0; i < 30 * 5 && w->activeScene() == "WaitScene_Offline"; ++i) {
        w.RunFrames(1, 1.0f / 30.0f);
        if (w->activeScene() != "WaitScene_Offline") break;
        if (shown.empty() || shown.back() != count.text) shown.push_back(count.text);
        if (i == 30 * 3 + 5) {
            EXPECT_EQ(CountNamed(w.world(), "Figure"), 3u);
        }
    }
    EXPECT_EQ(w->activeScene(), "MainScene_Offline");
    EXPECT_EQ(shown, (std::vector<std::string>{"03", "02", "01"}));
}

}  // namespace
}  // namespace game::test
