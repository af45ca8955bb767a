// The fight feedback of the match screen: crosshair spread and tint, the timed elements, the
// pooled shot-direction arrows and the kill feed.
#include <algorithm>

#include "engine/math/vector.h"
#include "game/core/localization.h"
#include "game/hud/sound_dir_hide.h"
#include "tests/game/hud/hud_fixture.h"

namespace game::test {
namespace {

// The fixture's bars rest 20 from the centre, and a spread moves each one outwards along its own
// axis: 20 + 10 = 30. The case with 0 runs second in the same world, so it fails if offsets pile
// up on the bars' current place.
TEST(Crosshair, TheBarsSpreadByTheLocalPlayersAimSpreadAndComeBackAtZero) {
    struct Case {
        float spread;
        glm::vec3 up, down, left, right;
    };
    const Case cases[] = {
        {10, {0, 30, 0}, {0, -30, 0}, {-30, 0, 0}, {30, 0, 0}},
        {0, {0, 20, 0}, {0, -20, 0}, {-20, 0, 0}, {20, 0, 0}},
    };
    HudWorld h;
    auto& hud = h.hud();
    for (const auto& c : cases) {
        static float spread;
        spread = c.spread;
        h.links().aimSpread = [](cf::World&, float& s) {
            s = spread;
            return true;
        };
        hud.AimOffset();
        EXPECT_TRUE(cf::ApproxEqual(hud.up->transform().position(), c.up)) << "spread " << c.spread;
        EXPECT_TRUE(cf::ApproxEqual(hud.down->transform().position(), c.down)) << "spread " << c.spread;
        EXPECT_TRUE(cf::ApproxEqual(hud.left->transform().position(), c.left)) << "spread " << c.spread;
        EXPECT_TRUE(cf::ApproxEqual(hud.right->transform().position(), c.right)) << "spread " << c.spread;
        EXPECT_TRUE(cf::ApproxEqual(hud.upPosOffset, c.up));
        EXPECT_TRUE(cf::ApproxEqual(hud.mid->transform().position(), glm::vec3(0)));
    }
    // Without a local player nothing moves.
    h.links().aimSpread = [](cf::World&, float&) { return false; };
    hud.upPosOffset = glm::vec3(7);
    hud.AimOffset();
    EXPECT_TRUE(cf::ApproxEqual(hud.upPosOffset, glm::vec3(7)));
    // The fixture gives red for an enemy and white otherwise. Both have red at 1, so green is the
    // channel that tells them apart.
    hud.AimColorChange(true);
    EXPECT_EQ(hud.mid->color.g, 0);
    EXPECT_EQ(hud.left->color.r, 1);
    hud.AimColorChange(false);
    EXPECT_EQ(hud.up->color.g, 1);
}

TEST(TimedElements, ShowsAreNotExtendedAndEveryHideRunsAtItsOwnTime) {
    HudWorld h;
    auto& hud = h.hud();
    // Set-up hid the banner and the arrows.
    EXPECT_FALSE(h.Shown("Hud/HeadShot"));
    EXPECT_FALSE(h.Shown("Hud/UpHurt"));
    hud.SetHeadShotText();
    // Shown at 0 s and again at 0.3 s. Had the second call put the hide off, the arrow would still
    // be up at 0.6 s, because its own hide is due only at 0.8 s.
    hud.SetUpHurtOn();
    h.Seconds(0.3f);
    hud.SetUpHurtOn();
    h.Seconds(0.3f);  // 0.6 s: the first hide came at 0.5 s
    EXPECT_FALSE(h.Shown("Hud/UpHurt"));
    h.Seconds(0.4f);  // 1 s: the second hide finds it hidden
    EXPECT_FALSE(h.Shown("Hud/UpHurt"));
    hud.SetHeadShotText();  // shown: not extended
    h.Seconds(1.1f);
    EXPECT_FALSE(h.Shown("Hud/HeadShot"));
}

TEST(TimedElements, AHitNumberLandsInItsBoxAndGoesAfterAFractionOfASecond) {
    HudWorld h;
    auto& hud = h.hud();
    // One call could land in the box by luck, so forty are sampled; the first one outside stops
    // the test and prints its place.
    for (int i = 0; i < 40; ++i) {
        hud.SetHitDamage("35");
        const glm::vec3 at = hud.hitDamage->transform().localPosition();
        ASSERT_TRUE(at.x >= 0 && at.x <= 74 && at.y >= -20 && at.y <= 74 && at.z == 0) << at.x << ", " << at.y;
    }
    EXPECT_EQ(hud.hitDamage->text, "35");
    EXPECT_TRUE(h.Shown("Hud/HitDamage"));
    // No frame runs between the forty calls, so their hides count from the same moment and 0.62 s
    // covers the last as well as the first.
    h.Seconds(0.62f);
    EXPECT_FALSE(h.Shown("Hud/HitDamage"));
}

TEST(ShotArrows, ABurstMakesOneArrowEachAndLaterShotsReuseThemInTheOrderTheyFaded) {
    HudWorld h;
    auto& hud = h.hud();
    const std::size_t before = h.w->objectCount();
    std::vector<cf::GameObject*> made;
    // Spacing the shots 0.1 s apart makes the arrows fade at different moments, which gives the
    // pool an order to check. None has faded by the third shot, so the pool is empty each time and
    // a new copy is made.
    for (int i = 0; i < 3; ++i) {
        hud.SetSoundDirShow(0);
        h.Seconds(0.1f);
    }
    EXPECT_EQ(h.w->objectCount(), before + 3);
    cf::GameObject& container = h.w.Find("Hud/Map/Dirs");
    for (auto* o : h.w.Find("Hud/Map").children())
        if (o != &container) made.push_back(o);  // copies sit beside the templates' container
    ASSERT_EQ(made.size(), 3u);
    EXPECT_TRUE(cf::ApproxEqual(made[0]->transform().position(), glm::vec3(-30, 0, 0)));
    EXPECT_EQ(made[0]->GetComponent<cf::Image>()->color.r, 1);
    EXPECT_EQ(made[0]->GetComponent<SoundDirHide>()->dir, 0);
    h.Seconds(1.1f);
    ASSERT_EQ(hud.L_SoundDirObj.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(hud.L_SoundDirObj[i].get(), made[i]) << i;
    // Three shots in one frame drain the pool of three exactly, so the object count must stay
    // where it was.
    for (int i = 0; i < 3; ++i) hud.SetSoundDirShow(0);
    EXPECT_EQ(h.w->objectCount(), before + 3);
    EXPECT_TRUE(hud.L_SoundDirObj.empty());
    EXPECT_TRUE(made[2]->activeSelf());
    // A side outside 0..3 shows nothing.
    hud.SetSoundDirShow(4);
    EXPECT_EQ(h.w->objectCount(), before + 3);
}

TEST(ShotArrows, AnArrowAtSixTenthsAlphaIsBackInItsPoolAboutSixTenthsOfASecondLater) {
    HudWorld h;
    auto& hud = h.hud();
    hud.SetSoundDirShow(1);
    h.Step();
    ASSERT_TRUE(hud.R_SoundDirObj.empty());
    cf::GameObject* arrow = nullptr;
    for (auto* o : h.w.Find("Hud/Map").children())
        if (o->GetComponent<SoundDirHide>()) arrow = o;
    ASSERT_NE(arrow, nullptr);
    // From an alpha of 0.6 the arrow is still up after 0.5 s and gone by 0.7 s, which fits a fall
    // of about 1 a second.
    arrow->GetComponent<cf::Image>()->color.a = 0.6f;
    h.Seconds(0.5f);
    EXPECT_TRUE(arrow->activeSelf());
    h.Seconds(0.2f);
    EXPECT_FALSE(arrow->activeSelf());
    ASSERT_EQ(hud.R_SoundDirObj.size(), 1u);
    EXPECT_EQ(hud.R_SoundDirObj[0].get(), arrow);
}

TEST(KillFeed, EachTypeJoinsItsPiecesAndTheLineClearsTwoSecondsAfterTheCallThatShowedIt) {
    struct Case {
        int type;
        std::string line;
    };
    // Green marks the killer in types 0 and 1 and the victim in type 2; "(You)" goes to the killer
    // in 1, the victim in 2 and nobody in 0.
    const Case cases[] = {
        {0, "<color=#76EE00>Ann</color><color=Red> eliminated</color><color=#FFEC8B> Bob </color>"},
        {1, "<color=#76EE00>Ann (You)</color><color=Red> eliminated</color><color=#FFEC8B> Bob </color>"},
        {2, "<color=#FFEC8B>Ann</color><color=Red> eliminated</color><color=#76EE00> Bob (You) </color>"},
    };
    for (const auto& c : cases) {
        // A fresh world for each type keeps a clear still pending from the case before out of this
        // one.
        HudWorld h;
        auto& hud = h.hud();
        auto* frame = h.w.Find("Hud/Frame").GetComponent<cf::Image>();
        hud.SetKillReport("Ann", "Bob", c.type);
        EXPECT_EQ(hud.killReport->text, c.line) << "type " << c.type;
        EXPECT_TRUE(frame->enabled());
        h.Seconds(1);
        hud.SetKillReport("Cid", "Dan", 0);  // replaces the line; the first clear still comes
        EXPECT_NE(hud.killReport->text.find("Cid"), std::string::npos);
        // 2.05 s after the first call but only 1.05 s after the second, so it is the first call's
        // clear that wipes Cid's line.
        h.Seconds(1.05f);
        EXPECT_EQ(hud.killReport->text, "") << "type " << c.type;
        EXPECT_FALSE(frame->enabled());
    }
}

TEST(KillFeed, AnUnknownTypeShowsTheFrameWithTheOldTextAndClearsBoth) {
    HudWorld h;
    auto& hud = h.hud();
    hud.killReport->SetText("old");
    // Type 5 has no line, yet the call still shows the frame and queues the clear, so text it did
    // not write is wiped too.
    hud.SetKillReport("Ann", "Bob", 5);
    EXPECT_EQ(hud.killReport->text, "old");
    EXPECT_TRUE(h.w.Find("Hud/Frame").GetComponent<cf::Image>()->enabled());
    h.Seconds(2.05f);
    EXPECT_EQ(hud.killReport->text, "");
    EXPECT_FALSE(h.w.Find("Hud/Frame").GetComponent<cf::Image>()->enabled());
}

TEST(KillFeed, NamesWithMarkupShowAsTypedInsideTheirColours) {
    HudWorld h;
    auto& hud = h.hud();
    hud.SetKillReport("<size=80>X</size>", "</color><b>Y", 0);
    const auto runs = hud.killReport->Runs();
    // Drops the zero-width spaces the shown text may hold, so the comparison is with the name as
    // typed.
    auto visible = [](std::string s) {
        const std::string zeroWidth = "\xE2\x80\x8B";
        for (auto at = s.find(zeroWidth); at != std::string::npos; at = s.find(zeroWidth)) s.erase(at, zeroWidth.size());
        return s;
    };
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(visible(runs[0].text), "<size=80>X</size>");
    // Had the name's size tag been obeyed, this run would have size 80 instead of the text's own;
    // the bold check below does the same for the victim's tag.
    EXPECT_EQ(runs[0].size, hud.killReport->fontSize);
    EXPECT_NEAR(runs[0].color.g, 0xEE / 255.0f, 1e-3);  // killer green
    EXPECT_EQ(visible(runs[1].text), " eliminated");
    EXPECT_EQ(runs[1].color.r, 1);  // the verb red
    EXPECT_EQ(runs[1].color.g, 0);
    EXPECT_EQ(visible(runs[2].text), " </color><b>Y ");
    EXPECT_NEAR(runs[2].color.b, 0x8B / 255.0f, 1e-3);  // victim light yellow
    EXPECT_FALSE(runs[2].bold);
}

TEST(KillFeed, AKeyMissingFromTheTableEndsTheStepWithTheFrameLeftShown) {
    HudWorld h;
    auto& hud = h.hud();
    auto& words = *hud.killReport->GetComponent<Localization>();
    words.languageType = "Japanese";
    auto* controller = GameLanguageController::Instance();
    ASSERT_NE(controller, nullptr);
    controller->LanguageJP.erase("KillReport");
    hud.killReport->SetText("old");
    hud.SetKillReport("Ann", "Bob", 0);
    // Past the 2 s at which a clear would run. The frame starts disabled, so finding it on with
    // the old text means the call enabled it, then stopped before writing the line or queuing the
    // clear.
    h.Seconds(2.5f);
    EXPECT_EQ(hud.killReport->text, "old");
    EXPECT_TRUE(h.w.Find("Hud/Frame").GetComponent<cf::Image>()->enabled());
}

}  // namespace
}  // namespace game::test
