#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "game/match/match_controller.h"
#include "game/player/player_camera.h"
#include "game/player/player_core.h"
#include "tests/game/player/player_scene.h"
#include "tests/support/test_world.h"

namespace game::test {
namespace {

constexpr float kFrame = 1.0f / 30.0f;

// A match scene authored with the poison circle left visible: the controller, not the
// content, keeps it out of sight until the match has begun.
class MatchWorld {
public:
    explicit MatchWorld(Mode mode) : mode_(mode) {
        AddPlayerContent(w.world());
        std::string scene = MatchScene(mode);
        const std::string hidden = R"({"name": "Circle", "active": false})";
        const auto at = scene.find(hidden);
        if (at == std::string::npos) throw std::logic_error("the match scene has no hidden circle to show");
        scene.replace(at, hidden.size(), R"({"name": "Circle"})");
        const char* name = mode == Mode::Online ? "MainScene" : "MainScene_Offline";
        w->content().AddScene(name, scene);
        w->LoadSceneNow(name);
    }

    MatchController& match() { return w.Get<MatchController>("Match"); }
    bool CircleShown() { return w.Find("Circle").activeSelf(); }
    // What the first landing anywhere in the room does to this controller.
    void Begin() {
        if (mode_ == Mode::Online) w.Get<OnlineControlSyem>("Match").SetBegin(true);
        else match().isBegin = true;
    }
    void Jump() {
        if (mode_ == Mode::Online) w.Get<OnlineControlSyem>("Match").JumpFromPlane();
        else w.Get<OfflineMatchController>("Match").StopMenu();
    }

    cf::test::TestWorld w;

private:
    const Mode mode_;
    cf::World::Scope scope_{w.world()};
};

TEST(MatchStart, ThePoisonCircleStaysHiddenUntilAParticipantLands) {
    struct Case {
        Mode mode;
        bool landedBeforeFirstFrame;  // a landing call that arrived before the controller's first run
        bool shownAtStart;
    };
    for (const Case c : {Case{Mode::Online, false, false}, Case{Mode::Offline, false, false},
                         Case{Mode::Online, true, true}}) {
        MatchWorld mw(c.mode);
        const std::string what = std::string(ModeName(c.mode)) + (c.landedBeforeFirstFrame ? ", landed early" : "");
        if (c.landedBeforeFirstFrame) mw.Begin();
        mw.w.RunFrames(2, kFrame);
        EXPECT_FALSE(mw.match().isWait) << what;
        EXPECT_EQ(mw.CircleShown(), c.shownAtStart) << what;
        mw.Begin();
        mw.w.RunFrames(1, kFrame);
        EXPECT_TRUE(mw.CircleShown()) << what;
    }
}

TEST(Jump, ASecondPressOfTheJumpButtonCreatesNoSecondPlayer) {
    for (Mode mode : {Mode::Online, Mode::Offline}) {
        MatchWorld mw(mode);
        mw.w.RunFrames(1, kFrame);
        mw.Jump();
        mw.w.RunFrames(1, kFrame);
        ASSERT_EQ(mw.w->FindComponentsOfType<PlayerCore>().size(), 1u) << ModeName(mode);
        cf::GameObject* followed = mw.w.Get<PlayerCamera>("MainCamera").target.get();
        // The button is back over the next land area on the route.
        mw.w.Find("Plane").transform().SetPosition({500, 300, 0});
        mw.Jump();
        mw.w.RunFrames(1, kFrame);
        EXPECT_EQ(mw.w->FindComponentsOfType<PlayerCore>().size(), 1u) << ModeName(mode);
        EXPECT_EQ(mw.w.Get<PlayerCamera>("MainCamera").target.get(), followed) << ModeName(mode);
        EXPECT_TRUE(mw.match().isLeave);
    }
}

}  // namespace
}  // namespace game::test
