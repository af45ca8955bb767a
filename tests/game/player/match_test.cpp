/*
 * Checks how the local player enters a match and what the match controller then keeps. The jump
 * tests go through the fixture's Jump, which returns the player whose cameras, HUD and template
 * are examined. The waiting-room test builds a scene of its own, because there the controller
 * places the player without a jump. The last two tests call the online controller directly and
 * read back its state and the HUD.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/hud/followers.h"
#include "game/hud/match_hud_panel.h"
#include "tests/game/player/player_fixture.h"

namespace game::test {
namespace {

TEST(Jump, TheLocalPlayerAppearsAtTheExitPointWithCamerasAndControlsOnIt) {
    for (Mode mode : {Mode::Online, Mode::Offline}) {
        PlayerWorld pw(mode);
        // Read before the jump, so the panel seen active later was switched on by the jump itself.
        EXPECT_FALSE(pw.hud().playerPanel->activeSelf());
        auto& p = pw.Jump();
        auto& m = pw.match();
        const char* name = ModeName(mode);
        EXPECT_TRUE(m.isFly) << name;
        EXPECT_TRUE(m.isLeave);
        EXPECT_FALSE(m.isWait);
        EXPECT_EQ(p.playerCamera.get(), &pw.w.Get<cf::Camera>("MainCamera"));
        cf::GameObject* look = p.gameObject().FindChild("LookPos");
        // The player camera, the minimap and the fog must all follow the same LookPos child, not
        // the player's root object.
        EXPECT_EQ(pw.camera().target.get(), look);
        EXPECT_EQ(pw.w.Get<MiniMapCamera>("MiniMap").target.get(), look);
        EXPECT_EQ(pw.w.Get<WuXiaoControl>("Fog").targetMove.get(), look);
        EXPECT_TRUE(pw.hud().playerPanel->activeSelf());
        EXPECT_TRUE(pw.hud().aim->activeSelf());
        EXPECT_FALSE(pw.hud().leaveButton->gameObject().activeSelf());
        // The five units allow for the fall that may already have begun when Jump returns.
        EXPECT_GT(pw.position().y, kExitHeight - 5);
        if (mode == Mode::Offline) {
            EXPECT_EQ(p.gameObject().name(), "LocalPlayer");
        } else {
            EXPECT_EQ(pw.w.Get<OnlineControlSyem>("Match").playingCharacter.get(), &p);
        }
    }
}

TEST(Jump, AStoredCharacterOutsideTheTemplatesUsesTheFirst) {
    PlayerWorld pw(Mode::Online);
    pw.world().settings().SetInt("Skin", 7);  // only one template in this scene
    // The index is out of range in both the stored setting and the controller, so using either one
    // unchecked would miss the only template, at index 0.
    pw.match().characterIndex = 7;
    auto& p = pw.Jump();
    EXPECT_EQ(p.gameObject().templatePath(), kOnlinePlayer);
}

TEST(WaitingRoom, TheControllerPlacesTheLocalPlayerAtAWaitingPosition) {
    for (Mode mode : {Mode::Online, Mode::Offline}) {
        cf::test::TestWorld w;
        cf::World::Scope scope(w.world());
        AddPlayerContent(w.world());
        // Each string finishes the component's type name and adds that mode's player templates. It
        // is spliced in right after the type key, so it must begin with the quoted name.
        const std::string controller = mode == Mode::Online
                                           ? R"("OnlineControlSyem", "playerPrefabs": ["PlayerPrefab/Role00"])"
                                           : R"("OfflineMatchController", "playerPrefabs": ["PlayerPrefab/Role00Offline"])";
        w->content().AddScene("WaitScene", R"({"objects": [
            {"name": "Spot", "position": [7, 0, 3]},
            {"name": "MainCamera", "components": [{"type": "Camera"}, {"type": "PlayerCamera"}]},
            {"name": "Match", "components": [{"type": )" + controller + R"(, "waitEnemyCreatPos": [{"ref": "Spot"}],
                "targetCamera": {"ref": "MainCamera"}}, {"type": "NetworkView", "viewId": 1}]}]})");
        w->LoadSceneNow("WaitScene");
        // The controller creates the player after the scene has loaded, so frames must run before
        // the search for it.
        w.RunFrames(2);
        auto* p = w->FindComponentOfType<PlayerCore>();
        ASSERT_NE(p, nullptr) << ModeName(mode);
        EXPECT_FLOAT_EQ(p->transform().position().x, 7);
        EXPECT_EQ(w.Get<PlayerCamera>("MainCamera").target.get(), p->gameObject().FindChild("LookPos"));
        EXPECT_TRUE(w.Get<MatchController>("Match").isWait);
    }
}

TEST(AliveCount, EveryReceiverKeepsItAtOneOrMore) {
    struct Case {
        float sent;
        float kept;
    };
    PlayerWorld pw(Mode::Online);
    auto& control = pw.w.Get<OnlineControlSyem>("Match");
    // NaN compares false with every number, so a check for values below 1 alone would let it
    // through. It must end as 1, like 0 and -4.
    for (const Case c : {Case{57, 57}, Case{1, 1}, Case{0, 1}, Case{-4, 1},
                         Case{std::numeric_limits<float>::quiet_NaN(), 1}}) {
        control.SetAliveCount(c.sent);
        EXPECT_FLOAT_EQ(control.AliveCount(), c.kept) << c.sent;
    }
    control.SetAliveCount(42);
    EXPECT_EQ(pw.hud().aliveText->text, "42");
}

TEST(SetBegin, TheCallShowsThePoisonCircleOnEveryClient) {
    PlayerWorld pw(Mode::Online);
    auto& control = pw.w.Get<OnlineControlSyem>("Match");
    // A call with false must leave the circle hidden, so the change after the next call is due to
    // true alone.
    control.SetBegin(false);
    EXPECT_FALSE(pw.w.Find("Circle").activeSelf());
    control.SetBegin(true);
    EXPECT_TRUE(control.isBegin);
    EXPECT_TRUE(pw.w.Find("Circle").activeSelf());
    // The game timer starts near zero with the call, so after one second it reads about 1, within
    // a few frames.
    pw.w.RunSeconds(1, kStep);
    EXPECT_NEAR(control.gameTimer, 1, 0.05f);
}

}  // namespace
}  // namespace game::test
