// The player animator graph (data/animators/Player.json) run by the engine's animator: the
// stances and jumps reach the state names the game tests, and the clips call the game's
// animation events at the moments its timing rests on.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/presentation/presentation.h"
#include "tests/support/test_world.h"

namespace {

using cf::Animator;

// Time tolerances below are written in these frames: 2 * kFrame is about 0.067 s and 3 * kFrame is
// 0.1 s.
constexpr float kFrame = 1.0f / 30.0f;

// Records the animation events it is called with, at the time of the call, and clears the
// flags the game clears in them, so the graph sees what it would see in play.
class EventProbe : public cf::Component {
public:
    struct Call {
        std::string name;
        double at;
    };
    std::vector<Call> calls;

    void Note(const char* name) { calls.push_back({name, world().time().time}); }
    Animator& anim() { return *GetComponent<Animator>(); }
    void SetJumpOn() { Note("SetJumpOn"); }
    // The call is recorded before the flag is cleared. Clearing Jump here is what lets the jump
    // test find it false after the landing without resetting it itself.
    void SetJumpDown() { Note("SetJumpDown"), anim().SetBool("Jump", false); }
    void SetStandJumpOn() { Note("SetStandJumpOn"); }
    void SetStandJumpDown() { Note("SetStandJumpDown"), anim().SetBool("Jump", false); }
    void CallSummon() { Note("CallSummon"); }
    void AttachSummon() { Note("AttachSummon"); }
    void ReloadAniEvent() { Note("ReloadAniEvent"), anim().SetBool("Reload_b", false); }
    // Ends a single shot: the shot test does not clear Shoot_b itself before it waits for the idle
    // state.
    void SetSingleShoot() { Note("SetSingleShoot"), anim().SetBool("Shoot_b", false); }
    // Leaves Shoot_b alone, so in the melee test the button stays held through the blow.
    void MeleeAttackAni() { Note("MeleeAttackAni"); }
    void StepAudio() { Note("StepAudio"); }
    void JumpAudio() { Note("JumpAudio"); }
    void DeathAudio() { Note("DeathAudio"); }
    void MeleeAudio() { Note("MeleeAudio"); }
    void ReloadAudio() { Note("ReloadAudio"); }

    // Footsteps are left out by default so that exact sequences can be compared while the
    // character moves. No event has an empty name, so passing "" returns them all.
    std::vector<std::string> Names(std::string_view except = "StepAudio") const {
        std::vector<std::string> out;
        for (const auto& c : calls)
            if (c.name != except) out.push_back(c.name);
        return out;
    }
    // Gives the first call only, so tests that reuse the probe clear calls between cases. An event
    // that was not called gives -1, which is why a check for >= 0 means it happened.
    double TimeOf(std::string_view name) const {
        for (const auto& c : calls)
            if (c.name == name) return c.at;
        return -1;
    }

    // Makes the methods known to the type system by name; an event method added above needs its
    // line here too.
    static void Describe(cf::TypeBuilder<EventProbe>& t) {
        CF_METHOD(t, SetJumpOn);
        CF_METHOD(t, SetJumpDown);
        CF_METHOD(t, SetStandJumpOn);
        CF_METHOD(t, SetStandJumpDown);
        CF_METHOD(t, CallSummon);
        CF_METHOD(t, AttachSummon);
        CF_METHOD(t, ReloadAniEvent);
        CF_METHOD(t, SetSingleShoot);
        CF_METHOD(t, MeleeAttackAni);
        CF_METHOD(t, StepAudio);
        CF_METHOD(t, JumpAudio);
        CF_METHOD(t, DeathAudio);
        CF_METHOD(t, MeleeAudio);
        CF_METHOD(t, ReloadAudio);
    }
};

// States entered by the draw and holster layer's behaviour.
struct DrawLog {
    std::vector<std::string> entered;
};

class ChangeGunProbe : public cf::StateBehaviour {
public:
    // Holds a share of the log, so the log lasts until both the fixture's pointer and the
    // animator's behaviours are gone, whichever goes first.
    explicit ChangeGunProbe(std::shared_ptr<DrawLog> log) : log_(std::move(log)) {}
    void OnStateEnter(Animator&, const cf::AnimatorStateInfo& s, int) override { log_->entered.emplace_back(s.name); }

private:
    std::shared_ptr<DrawLog> log_;
};

class PlayerGraph : public ::testing::Test {
protected:
    // The order matters: component types and the changegun behaviour are registered before Load,
    // which builds the objects that need them. One frame then runs before the tests look at any
    // state, and clearing calls afterwards gives each test an empty record.
    PlayerGraph() {
        cf::RegisterPresentationTypes(w.world());
        w.Register<EventProbe>();
        // The lambda copies the shared pointer. draws is already set here although it is declared
        // further down, because default member initializers run before the constructor body.
        w->Service<cf::AnimationService>().RegisterBehaviour("changegun",
                                                             [log = draws] { return std::make_unique<ChangeGunProbe>(log); });
        w.Load(R"({"objects": [{"name": "Body", "components": [{"type": "Animator", "controller": "Player"},
                                                               {"type": "EventProbe"}]}]})");
        anim = &w.Get<Animator>("Body");
        probe = &w.Get<EventProbe>("Body");
        w.RunFrames(1, kFrame);
        probe->calls.clear();
    }
    std::string State(std::string_view layer) const {
        return std::string(anim->GetCurrentAnimatorStateInfo(anim->GetLayerIndex(layer)).name);
    }
    // Runs until the layer's current state is the one named, for at most `seconds`.
    bool RunInto(std::string_view layer, std::string_view state, float seconds = 2) {
        // The cast drops the fraction, and the division can land just below a whole number, so 0.5
        // s may give 14 instead of 15; the added frame makes up for it. The result is false when
        // the state is not reached in time.
        return w->RunUntil([&] { return State(layer) == state; }, static_cast<int>(seconds / kFrame) + 1, kFrame);
    }

    cf::test::TestWorld w;
    std::shared_ptr<DrawLog> draws = std::make_shared<DrawLog>();
    // Both pointers refer to components held by w and stay valid only while Body exists.
    Animator* anim = nullptr;
    EventProbe* probe = nullptr;
};

TEST_F(PlayerGraph, HoldsEveryParameterTheGameSets) {
    struct Param {
        const char* name;
        cf::AnimParamType type;
    } params[] = {{"IsGround", cf::AnimParamType::Bool},   {"Jump", cf::AnimParamType::Bool},
                  {"Crouch", cf::AnimParamType::Bool},     {"Crawl", cf::AnimParamType::Bool},
                  {"Summon", cf::AnimParamType::Bool},     {"Shoot_b", cf::AnimParamType::Bool},
                  {"FullAuto_b", cf::AnimParamType::Bool}, {"Reload_b", cf::AnimParamType::Bool},
                  {"L", cf::AnimParamType::Bool},          {"R", cf::AnimParamType::Bool},
                  {"Death", cf::AnimParamType::Bool},      {"WeaponType_int", cf::AnimParamType::Int},
                  {"SummonType", cf::AnimParamType::Int},  {"Speed", cf::AnimParamType::Float},
                  {"h", cf::AnimParamType::Float},         {"v", cf::AnimParamType::Float}};
    const cf::AnimatorGraph* g = anim->graph();
    ASSERT_NE(g, nullptr);
    for (const auto& p : params) {
        const int i = g->FindParam(p.name);
        // A negative index cast to size_t would read far outside params.
        ASSERT_GE(i, 0) << p.name;
        EXPECT_EQ(g->params[static_cast<std::size_t>(i)].type, p.type) << p.name;
    }
    // Layers by index: the game reads layer 1's weight and tests states of layers 0, 1 and 3.
    ASSERT_EQ(anim->layerCount(), 4);
    EXPECT_TRUE(g->layers[0].ikPass);
    // The position in the outer list is the layer index; the empty third entry keeps the last list
    // at layer 3. The four lists match the layer count asserted above, so g->layers[l] stays in
    // range.
    const std::vector<std::vector<std::string>> tested = {
        {"CrouchIdle", "CrouchMove", "CrouchDown", "CrouchUp", "CrawlIdle", "CrawlMove", "CrawlDownWithGun", "CrawlUpWithGun",
         "CrawlShoot", "JumpWithGun"},
        {"Idle", "Handgun_Reload", "AK47_Auto_Reload", "M4_Auto_Reload", "Shotgun_Reload", "reload", "reload 0", "UZI_Reload",
         "站立换弹"},
        {},
        {"null", "拔枪", "收枪", "左拔枪", "左收枪", "站立移动拔枪", "站立移动收枪", "站立移动左拔枪", "站立移动左收枪",
         "蹲下移动拔枪", "蹲下移动收枪", "蹲下移动左拔枪", "蹲下移动左收枪", "蹲下拔枪", "蹲下收枪", "蹲下左拔枪", "蹲下左收枪"}};
    for (std::size_t l = 0; l < tested.size(); ++l)
        for (const auto& s : tested[l]) EXPECT_GE(g->layers[l].FindState(s), 0) << "layer " << l << " lacks " << s;
    EXPECT_EQ(State("UpperBody"), "Idle");
    EXPECT_EQ(State("DrawHolster"), "null");
    // Each state must carry exactly this behaviour, or entering it would go unrecorded in DrawLog.
    for (const auto& s : g->layers[3].states) EXPECT_EQ(s.behaviours, std::vector<std::string>{"changegun"}) << s.name;
}

TEST_F(PlayerGraph, JumpsCallTheirTakeOffAndTouchDownEvents) {
    // Speed picks the jump: 0 gives StandJump with SetJumpOn and SetJumpDown, 1 gives JumpWithGun
    // with SetStandJumpOn and SetStandJumpDown. The event names do not follow the state names, so
    // take the pairs from this table.
    struct Case {
        float speed;
        const char* state;
        const char* on;
        const char* down;
    } cases[] = {{0, "StandJump", "SetJumpOn", "SetJumpDown"}, {1, "JumpWithGun", "SetStandJumpOn", "SetStandJumpDown"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        anim->SetFloat("Speed", c.speed);
        w.RunFrames(10, kFrame);
        probe->calls.clear();
        const double start = w->time().time;
        anim->SetBool("Jump", true);
        ASSERT_TRUE(RunInto("Base", c.state, 0.5f));
        // Long enough for the whole jump: take-off within 0.3 s and touch-down 0.7 s later come to
        // about 1.0 s.
        w.RunSeconds(1.2f, kFrame);
        EXPECT_EQ(probe->Names(), (std::vector<std::string>{c.on, "JumpAudio", c.down}));
        // Take-off soon after the press, touch-down 0.7 s later.
        EXPECT_LT(probe->TimeOf(c.on) - start, 0.3f);
        EXPECT_NEAR(probe->TimeOf(c.down) - probe->TimeOf(c.on), 0.7f, 2 * kFrame);
        EXPECT_FALSE(anim->GetBool("Jump"));
        EXPECT_NE(State("Base"), c.state);  // one jump per press
    }
}

TEST_F(PlayerGraph, StancesPassThroughTheirTestedStates) {
    // Each step starts from the state the one before it reached, so the order cannot be changed
    // freely. The 0.3 s limits demand that the transition state follows at once; the other waits
    // allow the default 2 s.
    anim->SetBool("Crouch", true);
    EXPECT_TRUE(RunInto("Base", "CrouchDown", 0.3f));
    EXPECT_TRUE(RunInto("Base", "CrouchIdle"));
    anim->SetFloat("Speed", 1);
    EXPECT_TRUE(RunInto("Base", "CrouchMove"));
    // From a crouch straight into a crawl, as the crawl button does.
    anim->SetBool("Crouch", false);
    // No frame runs between the two calls, so the graph sees both flags change together and never
    // a moment with neither set.
    anim->SetBool("Crawl", true);
    EXPECT_TRUE(RunInto("Base", "CrawlDownWithGun", 0.3f));
    EXPECT_TRUE(RunInto("Base", "CrawlMove"));
    anim->SetFloat("Speed", 0);
    EXPECT_TRUE(RunInto("Base", "CrawlIdle"));
    anim->SetBool("Shoot_b", true);
    EXPECT_TRUE(RunInto("Base", "CrawlShoot"));
    anim->SetBool("Shoot_b", false);
    EXPECT_TRUE(RunInto("Base", "CrawlIdle"));
    // Leaving the crawl for a crouch stops in the crouch.
    anim->SetBool("Crawl", false);
    anim->SetBool("Crouch", true);
    EXPECT_TRUE(RunInto("Base", "CrawlUpWithGun", 0.3f));
    EXPECT_TRUE(RunInto("Base", "CrouchIdle"));
    anim->SetBool("Crouch", false);
    EXPECT_TRUE(RunInto("Base", "CrouchUp", 0.3f));
    EXPECT_TRUE(RunInto("Base", "StandIdle"));
    // Moving while standing steps.
    anim->SetFloat("Speed", 1);
    w.RunSeconds(1, kFrame);
    EXPECT_EQ(State("Base"), "StandMove");
    EXPECT_GE(probe->Names("").size(), 2u);
}

TEST_F(PlayerGraph, SummonCallsTheMountThenSeatsTheRider) {
    struct Case {
        int summonType;
        const char* ride;
    } cases[] = {{0, "Ride"}, {1, "RideStand"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ride);
        anim->SetInteger("SummonType", c.summonType);
        anim->SetBool("Summon", true);
        ASSERT_TRUE(RunInto("Base", "Summon", 0.3f));
        ASSERT_TRUE(RunInto("Base", c.ride));
        // RunInto returns as soon as the ride state is current, so both events must have come by
        // then, in this order.
        EXPECT_EQ(probe->Names(), (std::vector<std::string>{"CallSummon", "AttachSummon"}));
        EXPECT_NEAR(probe->TimeOf("AttachSummon") - probe->TimeOf("CallSummon"), 0.5f, 2 * kFrame);
        // The mount lands and lets go of the rider.
        anim->SetBool("Summon", false);
        // Returning to StandIdle before the next case lets it enter Summon afresh.
        EXPECT_TRUE(RunInto("Base", "StandIdle"));
        probe->calls.clear();
    }
}

TEST_F(PlayerGraph, ReloadsRefillAtTheirRefillPointInEachFamily) {
    // Crouch chooses between the two reloads of a family: family 6 plays 站立换弹 standing and
    // AK47_Auto_Reload crouched. Families 1 and 4 are tried standing only.
    struct Case {
        int family;
        bool crouch;
        const char* state;
    } cases[] = {{1, false, "Handgun_Reload"},  {2, false, "reload"},         {2, true, "reload 0"},
                 {4, false, "Shotgun_Reload"},  {6, false, "站立换弹"},       {6, true, "AK47_Auto_Reload"},
                 {7, false, "M4_Auto_Reload"},  {7, true, "UZI_Reload"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        anim->SetBool("Crouch", c.crouch);
        anim->SetInteger("WeaponType_int", c.family);
        ASSERT_TRUE(RunInto("UpperBody", "Weapon" + std::to_string(c.family) + "_Idle"));
        probe->calls.clear();
        anim->SetBool("Reload_b", true);
        ASSERT_TRUE(RunInto("UpperBody", c.state, 0.3f));
        const double start = w->time().time;
        ASSERT_TRUE(RunInto("UpperBody", "Weapon" + std::to_string(c.family) + "_Idle", 3));
        // start is read once the reload state is current, so the 1.6 s counts from there and not
        // from the press.
        EXPECT_NEAR(probe->TimeOf("ReloadAniEvent") - start, 1.6f, 3 * kFrame);
        EXPECT_GE(probe->TimeOf("ReloadAudio"), 0);
        // Type 0 leads back to Idle, so each case enters its family from the same state.
        anim->SetInteger("WeaponType_int", 0);
        ASSERT_TRUE(RunInto("UpperBody", "Idle"));
    }
    anim->SetBool("Crouch", false);
}

TEST_F(PlayerGraph, ASingleShotEndsAtTheEndOfItsClip) {
    anim->SetInteger("WeaponType_int", 6);
    ASSERT_TRUE(RunInto("UpperBody", "Weapon6_Idle"));
    anim->SetBool("Shoot_b", true);
    ASSERT_TRUE(RunInto("UpperBody", "Weapon6_Shoot", 0.3f));
    const double start = w->time().time;
    ASSERT_TRUE(RunInto("UpperBody", "Weapon6_Idle"));
    EXPECT_NEAR(probe->TimeOf("SetSingleShoot") - start, 0.3f, 3 * kFrame);
    // Full-auto keeps shooting until the button goes up.
    anim->SetBool("Shoot_b", true);
    anim->SetBool("FullAuto_b", true);
    ASSERT_TRUE(RunInto("UpperBody", "Weapon6_Auto", 0.3f));
    // One second is over three times the 0.3 s of a single shot, so a clip that ended the shooting
    // would show here.
    w.RunSeconds(1, kFrame);
    EXPECT_EQ(State("UpperBody"), "Weapon6_Auto");
    anim->SetBool("Shoot_b", false);
    anim->SetBool("FullAuto_b", false);
    EXPECT_TRUE(RunInto("UpperBody", "Weapon6_Idle"));
}

TEST_F(PlayerGraph, OneMeleeBlowPerPress) {
    struct Case {
        int type;
        const char* state;
    } cases[] = {{0, "Punch"}, {10, "MeleeSwing"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        anim->SetInteger("WeaponType_int", c.type);
        anim->SetBool("Shoot_b", true);
        ASSERT_TRUE(RunInto("Melee", c.state, 0.3f));
        const double start = w->time().time;
        w.RunSeconds(2, kFrame);  // held
        // With Shoot_b still true for two seconds, the exact list shows one blow and no second
        // one.
        EXPECT_EQ(probe->Names(), (std::vector<std::string>{"MeleeAudio", "MeleeAttackAni"}));
        EXPECT_NEAR(probe->TimeOf("MeleeAttackAni") - start, 0.3f, 3 * kFrame);
        anim->SetBool("Shoot_b", false);
        EXPECT_TRUE(RunInto("Melee", "Empty"));
        probe->calls.clear();
    }
}

TEST_F(PlayerGraph, DrawStatesPlayedByNameReturnToRest) {
    anim->Play("站立移动左拔枪", 3);
    EXPECT_TRUE(RunInto("DrawHolster", "站立移动左拔枪", 0.2f));
    EXPECT_TRUE(RunInto("DrawHolster", "null", 1));
    EXPECT_EQ(draws->entered.back(), "null");
    EXPECT_NE(std::find(draws->entered.begin(), draws->entered.end(), "站立移动左拔枪"), draws->entered.end());
}

TEST_F(PlayerGraph, OfflineDeathEndsInTheDeathState) {
    anim->SetBool("Crouch", true);
    w.RunSeconds(0.5f, kFrame);
    // Crouch is still set, so Death has to be reachable from a crouch.
    anim->SetBool("Death", true);
    EXPECT_TRUE(RunInto("Base", "Death", 0.5f));
    // Two more seconds show that Death is held, not passed through.
    w.RunSeconds(2, kFrame);
    EXPECT_EQ(State("Base"), "Death");
    EXPECT_GE(probe->TimeOf("DeathAudio"), 0);
}

}  // namespace
