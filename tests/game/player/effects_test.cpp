// The effect pools and the effects of one shot on a weapon model.
#include <gtest/gtest.h>

#include "engine/all/engine.h"
#include "engine/render/renderer.h"
#include "game/core/effect_pools.h"
#include "game/player/weapon_models.h"
#include "game/types/game_types.h"
#include "tests/support/test_world.h"

namespace game::test {
namespace {

// At 0.02 s a frame, the five frames between marks below come to 0.1 s.
constexpr float kFrame = 0.02f;

// Holds a pool whose mark template has effect type 1, two different FXDisable templates, and a
// body whose anchor A stands one unit above the origin. Each test gets a fresh world, so the pools
// start empty.
class Pools : public ::testing::Test {
protected:
    Pools() {
        cf::RegisterEngineTypes(w.world());
        RegisterGameTypes(w->content());
        w->content().AddTemplate("Test/Mark", R"({"name": "Mark", "components": [{"type": "AutoRecycleEffect", "effectType": 1}]})");
        w->content().AddTemplate("Test/Blood", R"({"name": "Blood", "components": [{"type": "FXDisable"}]})");
        w->content().AddTemplate("Test/Other", R"({"name": "Other", "components": [{"type": "FXDisable"}]})");
        // The ground's top face is at y = -0.5 + 1/2 = 0 and it spans x from -25 to 25. The rock
        // has the same top height and spans x from 28 to 32, clear of the ground, but lies on
        // layer 0 instead of 15.
        w.Load(R"({"objects": [
            {"name": "Pool", "components": [{"type": "PoolController", "bulletMarkObj": {"template": "Test/Mark"}}]},
            {"name": "Ground", "layer": 15, "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [50, 1, 50]}]},
            {"name": "Rock", "layer": 0, "position": [30, -0.5, 0], "components": [{"type": "BoxCollider", "size": [4, 1, 4]}]},
            {"name": "Body", "components": [{"type": "RandomFakeImpact", "Pos": [{"ref": "Body/A"}]}],
             "children": [{"name": "A", "position": [0, 1, 0]}]}]})");
        w.RunFrames(1, kFrame);
    }
    PoolController& pool() { return w.Get<PoolController>("Pool"); }
    cf::test::TestWorld w;
    // Declared after w, so it is built after the world and destroyed before it. Both members exist
    // before the constructor body runs, so the scope already holds while the templates and the
    // scene are loaded.
    cf::World::Scope scope{w.world()};
};

TEST_F(Pools, MarksFromAnEmptyPoolAreNewCopiesThatComeBackOldestFirstAfterThreeSeconds) {
    std::vector<cf::GameObject*> marks;
    for (int i = 0; i < 3; ++i) {
        cf::GameObject* m = pool().GetEffect(kBulletMark);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->parent(), &w.Find("Pool"));
        m->SetActive(true);
        marks.push_back(m);
        // The five frames stagger the marks' timers by 0.1 s, which gives them a definite order of
        // return.
        w.RunFrames(5, kFrame);
    }
    EXPECT_NE(marks[0], marks[1]);
    // The last mark has already lived 0.1 s, so by the end of this run it has had 3.1 s and all
    // three are back in the pool.
    w.RunSeconds(3.0f, kFrame);
    ASSERT_EQ(pool().bulletMarkPool.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pool().bulletMarkPool[static_cast<std::size_t>(i)].get(), marks[static_cast<std::size_t>(i)]);
    EXPECT_FALSE(marks[0]->activeSelf());
    // The pool is taken from its front, where the mark that returned first lies.
    EXPECT_EQ(pool().GetEffect(kBulletMark), marks[0]);
}

TEST_F(Pools, AnUnknownTypeKeepsThePreviousCallsPoolAndBeforeAnyCallGivesNothing) {
    EXPECT_EQ(pool().GetEffect(5), nullptr);
    cf::GameObject* first = pool().GetEffect(kBulletMark);
    ASSERT_NE(first, nullptr);
    // Type 5 selects no pool of its own, so the mark goes to the one chosen by the GetEffect call
    // just before it. The next request with type 5 draws from that same pool.
    pool().RecycleEffect(5, first);
    EXPECT_EQ(pool().bulletMarkPool.size(), 1u);
    EXPECT_EQ(pool().GetEffect(5), first);
}

TEST_F(Pools, ABloodEffectComesBackAfterASecondWhateverTemplateAsksForIt) {
    // The scene lays no object of this name, so GetInstance itself has to supply the manager.
    auto* fx = FXPoolManager::GetInstance();
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->gameObject().name(), "FXPoolManager");
    cf::GameObject* blood = fx->FXInstantiate(cf::TemplateRef{"Test/Blood"});
    ASSERT_NE(blood, nullptr);
    w.RunSeconds(1.1f, kFrame);
    EXPECT_FALSE(blood->activeSelf());
    EXPECT_EQ(fx->pools.size(), 1u);
    // Handed out again at once, it is timed anew.
    EXPECT_EQ(fx->FXInstantiate(cf::TemplateRef{"Test/Other"}), blood);
    // Half a second into the second use the effect must still be active. The next 0.6 s bring it
    // to 1.1 s, past its one-second life.
    w.RunSeconds(0.5f, kFrame);
    EXPECT_TRUE(blood->activeSelf());
    w.RunSeconds(0.6f, kFrame);
    EXPECT_FALSE(blood->activeSelf());
}

TEST_F(Pools, AFakeImpactMarksTheGroundBelowItsAnchorAndNothingElse) {
    auto& impact = w.Get<RandomFakeImpact>("Body");
    impact.GetFakePos();
    ASSERT_TRUE(impact.bulletMark);
    EXPECT_NEAR(impact.bulletMark->transform().position().y, 0, 1e-4);
    for (const glm::vec3& away : {glm::vec3(30, 0, 0), glm::vec3(200, 0, 0)}) {
        // Cleared on each pass, so a mark left from an earlier call can't be taken for a new one.
        impact.bulletMark = nullptr;
        w.Find("Body").transform().SetPosition(away);  // over the rock, then over nothing
        w.RunFrames(1, kFrame);
        // Read after the frame has run. No time passes between this and the second reading, so no
        // timer can change the count in between.
        const std::size_t pooled = pool().bulletMarkPool.size();
        impact.GetFakePos();
        EXPECT_FALSE(impact.bulletMark) << away.x;
        EXPECT_EQ(pool().bulletMarkPool.size(), pooled);
    }
}

TEST(EffectAngles, SnapToRightAngles) {
    // Halves go down: 45 becomes 0 and -45 becomes -90, while 45.5 is already nearer to 90.
    // Rounding halves away from zero would turn 45 into 90 and fail.
    const std::pair<float, float> cases[] = {{-45, -90}, {-100, -90}, {45, 0}, {45.5f, 90}, {0, 0}};
    for (auto [in, out] : cases) EXPECT_FLOAT_EQ(AutoRecycleEffect::ResetEulerAngles(in), out) << in;
}

class GunEffects : public ::testing::Test {
protected:
    GunEffects() {
        cf::RegisterEngineTypes(w.world());
        RegisterGameTypes(w->content());
    }
    // The settings are a JSON object spliced in as the component's Components value. Neither
    // particle system plays on enable, so a play count above zero comes from the shot alone. The
    // arrow rests at local z = 0.5.
    ComPonentControl& Gun(const std::string& settings) {
        w.Load(R"({"objects": [{"name": "Gun", "components": [{"type": "ComPonentControl", "Components": )" + settings +
               R"(}], "children": [{"name": "Smoke", "components": [{"type": "ParticleSystem", "playOnEnable": false}]},
                 {"name": "Sparks", "components": [{"type": "ParticleSystem", "playOnEnable": false}]},
                 {"name": "Arrow", "position": [0, 0, 0.5]}]}]})");
        w.RunFrames(1, kFrame);
        return w.Get<ComPonentControl>("Gun");
    }
    cf::test::TestWorld w;
    cf::World::Scope scope{w.world()};
};

TEST_F(GunEffects, AShotWithOnlySmokePlaysTheSmokeAndTheSequenceStillWaits) {
    auto& gun = Gun(R"({"playSmoke": true, "smokeParticles": {"ref": "Gun/Smoke"}, "sparkParticles": {"ref": "Gun/Sparks"}})");
    gun.SetIE();
    EXPECT_EQ(w.Get<cf::ParticleSystem>("Gun/Smoke").playCount(), 1);
    EXPECT_EQ(w.Get<cf::ParticleSystem>("Gun/Sparks").playCount(), 0);
    // The one running step is the shot's sequence, which waits out its time even when smoke is all
    // it has to play.
    EXPECT_EQ(w->runningSteps(), 1u);
    w.RunSeconds(1.1f, kFrame);
    EXPECT_EQ(w->runningSteps(), 0u);
}

TEST_F(GunEffects, TheArrowFliesAndTheFirstSequenceResetsItDuringTheSecondFlight) {
    auto& gun = Gun(R"({"useArrowMesh": true, "Arrow": {"ref": "Gun/Arrow"}, "ArrowSpeed": 2})");
    auto z = [&] { return w.Find("Gun/Arrow").transform().localPosition().z; };
    gun.SetIE();
    // At speed 2 the arrow covers about one unit in this time, from 0.5 to 1.5. The bound of 1.4
    // leaves room for a few frames.
    w.RunSeconds(0.5f, kFrame);
    EXPECT_GT(z(), 1.4f);
    gun.SetIE();
    w.RunSeconds(0.56f, kFrame);  // the first sequence ends 1.02 s after its shot
    EXPECT_LT(z(), 0.6f);
    EXPECT_FALSE(gun.Components.shootArrow);
    // This is 1.16 s after the second shot, so the second sequence has ended too and the arrow is
    // exactly at rest.
    w.RunSeconds(0.6f, kFrame);
    EXPECT_FLOAT_EQ(z(), 0.5f);
}

TEST_F(GunEffects, AHiddenModelStartsNothing) {
    auto& gun = Gun(R"({"playSmoke": true, "smokeParticles": {"ref": "Gun/Smoke"}})");
    // Hidden before the shot, so SetIE must neither start a sequence nor play the smoke.
    w.Find("Gun").SetActive(false);
    gun.SetIE();
    EXPECT_EQ(w->runningSteps(), 0u);
    EXPECT_EQ(w.Get<cf::ParticleSystem>("Gun/Smoke").playCount(), 0);
}

}  // namespace
}  // namespace game::test
