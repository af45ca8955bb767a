/*
 * Runs tweens on a small loaded scene and checks where values end, when callbacks fire and which
 * clock drives the motion. Each test asks the TweenService for a tween on the crate's transform or
 * the panel's image, advances the world in steps of 0.1 seconds, and reads the value back. The
 * crate starts at height 100 and the panel fully transparent.
 */
#include <gtest/gtest.h>

#include "engine/presentation/presentation.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "tests/support/test_world.h"

namespace cf::test {
namespace {

class Tweens : public ::testing::Test {
protected:
    void SetUp() override {
        // Registration comes before loading because the scene text refers to the Image type by
        // name.
        RegisterPresentationTypes(w.world());
        w.Load(R"({"objects": [{"name": "Crate", "position": [0, 100, 0]},
                               {"name": "Panel", "components": [{"type": "Image", "color": [1, 1, 1, 0]}]}]})");
    }
    TweenService& tweens() { return w->Service<TweenService>(); }
    Transform& crate() { return w.Find("Crate").transform(); }
    TestWorld w;
};

TEST_F(Tweens, MoveEndsExactlyOnItsTargetAndReportsOnce) {
    int done = 0;
    tweens().MoveY(crate(), 40, 2).OnComplete([&] { ++done; });
    w.RunSeconds(1, 0.1f);
    EXPECT_NEAR(crate().position().y, 70, 1e-3) << "linear by default";
    // The total of 2.5 seconds runs past the 2-second duration. The end value is compared exactly,
    // so the last step must land on the target without overshoot or rounding error.
    w.RunSeconds(1.5f, 0.1f);
    EXPECT_EQ(crate().position().y, 40);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(tweens().activeCount(), 0u);
}

TEST_F(Tweens, ScaledTweensWaitForTheGameClockAndUnscaledOnesDoNot) {
    auto& img = w.Get<Image>("Panel");
    tweens().MoveY(crate(), 0, 1);
    tweens().Fade(img, 1, 1).SetUnscaled();
    w->SetTimeScale(0);
    w.RunSeconds(2, 0.1f);
    EXPECT_EQ(crate().position().y, 100);
    EXPECT_EQ(img.color.a, 1);
}

TEST_F(Tweens, DelayedTweenStartsFromWhereTheValueIsWhenItsDelayEnds) {
    tweens().MoveY(crate(), 0, 1).SetDelay(0.5f);
    w.RunSeconds(0.3f, 0.1f);
    EXPECT_EQ(crate().position().y, 100);
    // The crate is moved while the delay still runs. A start value taken at creation would give 50
    // at the end of this test; one taken when the delay ends gives 25, halfway from 50 to 0.
    crate().SetPosition(Vec3(0, 50, 0));
    w.RunSeconds(0.7f, 0.1f);  // half a second into the move
    EXPECT_NEAR(crate().position().y, 25, 1.0);
}

TEST_F(Tweens, CompletingByTargetEndsOnlyThatTargetAndKillingLeavesValuesWhereTheyAre) {
    auto& img = w.Get<Image>("Panel");
    std::vector<std::string> done;
    tweens().MoveY(crate(), 0, 4).OnComplete([&] { done.push_back("move"); });
    tweens().Fade(img, 1, 4).OnComplete([&] { done.push_back("fade"); });
    w.RunSeconds(1, 0.1f);
    // Tweens are looked up by the address of their target, and the result is the number ended. The
    // callback has already run when Complete returns, as no frame passes before the check.
    EXPECT_EQ(tweens().Complete(&crate()), 1);
    EXPECT_EQ(crate().position().y, 0);
    EXPECT_EQ(done, std::vector<std::string>{"move"});
    const float alpha = img.color.a;
    EXPECT_EQ(tweens().Kill(&img), 1);
    w.RunSeconds(1, 0.1f);
    EXPECT_EQ(img.color.a, alpha);
    EXPECT_EQ(done, std::vector<std::string>{"move"});
    tweens().Scale(crate(), 2, 1).OnComplete([&] { done.push_back("scale"); });
    tweens().Fade(img, 0, 1).OnComplete([&] { done.push_back("fade out"); });
    // Both tweens were created without a frame in between, and their callbacks must run in order
    // of creation.
    EXPECT_EQ(tweens().CompleteAll(), 2);
    EXPECT_EQ(crate().localScale(), Vec3(2));
    EXPECT_EQ(img.color.a, 0);
    EXPECT_EQ(done, (std::vector<std::string>{"move", "scale", "fade out"}));
}

TEST_F(Tweens, TweenOfADestroyedTargetEndsWithoutItsCallback) {
    bool called = false;
    tweens().MoveY(crate(), 0, 1).OnComplete([&] { called = true; });
    // The target goes away before the tween has had a single step.
    w->Destroy(w.Find("Crate"));
    w.RunSeconds(2, 0.1f);
    EXPECT_FALSE(called);
    EXPECT_EQ(tweens().activeCount(), 0u);
}

TEST_F(Tweens, LoopsAndEaseCurvesEndWhereTheyShould) {
    // Three yoyo legs of one second go 100 to 0, back to 100, and to 0 again. At 1.5 seconds the
    // crate is on its way back up, so its height must be above 0.
    tweens().MoveY(crate(), 0, 1).SetLoops(3, LoopType::Yoyo).SetEase(Ease::OutQuad);
    w.RunSeconds(1.5f, 0.1f);
    EXPECT_GT(crate().position().y, 0);
    w.RunSeconds(2, 0.1f);
    EXPECT_EQ(crate().position().y, 0) << "three legs of a yoyo end at the target";
    for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InCubic, Ease::OutCubic, Ease::InOutCubic,
                   Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::InExpo, Ease::OutExpo, Ease::InOutExpo, Ease::InBack,
                   Ease::OutBack, Ease::OutBounce}) {
        EXPECT_NEAR(EaseValue(e, 0), 0, 1e-5) << static_cast<int>(e);
        EXPECT_NEAR(EaseValue(e, 1), 1, 1e-5) << static_cast<int>(e);
    }
    EXPECT_LT(EaseValue(Ease::InBack, 0.2f), 0) << "a back ease pulls back first";
}

}  // namespace
}  // namespace cf::test
