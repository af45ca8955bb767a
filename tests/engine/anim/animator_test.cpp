/*
 * Steps a small world in frames of 1/32 s and checks what the animator then reports, which script
 * methods it called and what it logged. The fixture registers the component types and the "hero"
 * graph; Spawn loads an object carrying an Animator and an Actor, and Frames advances time.
 * Parameters set between frames take effect in a later update, so the frame counts are part of
 * what is tested. The last two tests cover loading, where a broken or missing graph must raise
 * LoadError.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/core/content.h"
#include "engine/presentation/presentation.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "tests/support/test_world.h"

namespace cf::test {
namespace {

constexpr float kDt = 1.0f / 32;  // exact in binary, so clip times land where the test says

// Stands in for a game script beside the Animator: it records clip events and inverse kinematics
// callbacks in the order they arrive.
class Actor : public Component {
public:
    std::vector<std::string> calls;
    std::vector<int> ikLayers;
    bool setGoals = true;
    void StepAudio() { calls.push_back("StepAudio"); }
    void Hit(std::int32_t n) { calls.push_back("Hit" + std::to_string(n)); }
    void OnAnimatorIK(int layer) {
        ikLayers.push_back(layer);
        // Switched off by a test to show what becomes of goals that are not set again.
        if (!setGoals) return;
        auto* a = GetComponent<Animator>();
        a->SetLookAtWeight(0.7f, 0, 1, 1);
        a->SetLookAtPosition(Vec3(0, 1, 100));
        a->SetIKPositionWeight(AvatarIKGoal::LeftHand, 1);
        a->SetIKPosition(AvatarIKGoal::LeftHand, Vec3(0.2f, 1.2f, 0.4f));
    }
    static void Describe(TypeBuilder<Actor>& t) {
        // Registration by name is what connects the strings "StepAudio" and "Hit" in the graph's
        // events to these methods.
        CF_METHOD(t, StepAudio);
        CF_METHOD(t, Hit);
    }
};

// Three layers with different roles: Base has the transitions and the IK pass, Upper plays the
// Idle clip at weight 0, and Draw carries the "drawer" behaviour on both states. Upper and Draw
// name no default; Draw starts in its first state, "null", which has no clip and so fires no
// events.
constexpr const char* kHero = R"({
  "parameters": [{"name": "Attack", "type": "trigger"}, {"name": "Speed", "type": "float"},
                 {"name": "Mode", "type": "int"}],
  "clips": {"Idle": {"length": 0.5, "loop": true, "events": [{"time": 0.25, "function": "StepAudio"}]},
            "Swing": {"length": 1.0, "events": [{"time": 0.5, "function": "Hit", "int": 7}]},
            "Run": {"length": 1.0, "loop": true}},
  "layers": [
    {"name": "Base", "default": "Idle", "ikPass": true, "states": [
       {"name": "Idle", "clip": "Idle", "transitions": [
          {"to": "Swing", "conditions": [{"param": "Attack", "mode": "if"}], "duration": 0.25},
          {"to": "Run", "conditions": [{"param": "Speed", "mode": "greater", "value": 0.1}], "exitTime": 0.5}]},
       {"name": "Swing", "clip": "Swing", "transitions": [{"to": "Idle", "exitTime": 0.75}]},
       {"name": "Run", "clip": "Run"}]},
    {"name": "Upper", "weight": 0, "states": [{"name": "Aim", "clip": "Idle"}]},
    {"name": "Draw", "states": [{"name": "null", "behaviours": ["drawer"]}, {"name": "拔枪", "clip": "Swing", "behaviours": ["drawer"]}]}]
})";

class Animation : public ::testing::Test {
protected:
    void SetUp() override {
        // Types and graph have to be known before Spawn, because loading a scene resolves the
        // names it mentions.
        RegisterPresentationTypes(w.world());
        w.Register<Actor>();
        w->Service<AnimationService>().AddGraph("hero", kHero);
    }
    // The extra text is spliced in right after the controller entry, so it must begin with a
    // comma.
    Animator& Spawn(const std::string& extra = "") {
        w.Load(R"({"objects": [{"name": "Hero", "components": [{"type": "Animator", "controller": "hero")" + extra +
               R"(}, {"type": "Actor"}]}]})");
        return w.Get<Animator>("Hero");
    }
    void Frames(int n) { w.RunFrames(n, kDt); }
    TestWorld w;
};

TEST_F(Animation, TriggerStartsACrossFadeDuringWhichTheSourceStaysCurrentAndTheTriggerIsUsedUp) {
    Animator& a = Spawn();
    Frames(1);
    a.SetTrigger("Attack");
    Frames(1);
    EXPECT_TRUE(a.IsInTransition(0));
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_TRUE(a.GetNextAnimatorStateInfo(0).IsName("Swing"));
    // Taking the transition consumes the trigger, so a single SetTrigger cannot start a second
    // swing later.
    EXPECT_FALSE(a.GetBool("Attack"));
    Frames(7);  // 0.25 s of cross-fade is eight frames
    EXPECT_TRUE(a.IsInTransition(0));
    Frames(1);
    EXPECT_FALSE(a.IsInTransition(0));
    // IsName accepts the bare state name as well as the one prefixed with its layer.
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Base.Swing"));
    EXPECT_FLOAT_EQ(a.GetCurrentAnimatorStateInfo(0).length, 1.0f);
    // The swing's event fires once; its exit time (0.75) brings the idle state back.
    Frames(24);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    // The 24 frames last 0.75 s, enough to pass the swing's event at 0.5 s and its exit point at
    // 0.75. Hit7 is counted on its own because Idle adds StepAudio calls to the same list; the 7
    // is the event's "int" passed as argument.
    const auto& calls = w.Get<Actor>("Hero").calls;
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Hit7"), 1);
}

TEST_F(Animation, ExitTimeHoldsAConditionUntilTheLoopPassesIt) {
    Animator& a = Spawn();
    Frames(5);  // Idle at 5/16 of its half-second loop
    a.SetFloat("Speed", 1);
    Frames(2);  // 7/16: the condition holds, the exit point (0.5) is not reached
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    // Now at 9/16 of the loop, past the exit point at 8/16. The transition gives no duration, so
    // Run is already current instead of fading in.
    Frames(2);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Run"));
}

TEST_F(Animation, LoopedEventFiresOncePerLoopAndLayersWithoutWeightFireNothing) {
    Animator& a = Spawn();
    Frames(64);  // two seconds: four loops of the idle clip
    auto& calls = w.Get<Actor>("Hero").calls;
    EXPECT_EQ(calls, std::vector<std::string>(4, "StepAudio"));
    calls.clear();
    // Layer 1 is Upper, which plays the same Idle clip. With weight its events count too: four
    // loops on each of two layers make the eight calls expected below.
    a.SetLayerWeight(1, 1);
    Frames(64);
    EXPECT_EQ(calls.size(), 8u);
}

TEST_F(Animation, CulledAnimatorStandsStillUntilARendererIsSeen) {
    w.Load(R"({"objects": [{"name": "Para", "position": [0, 0, 10], "components": [
                 {"type": "Animator", "controller": "hero", "cullingMode": "CullCompletely"}, {"type": "Actor"}],
               "children": [{"name": "Body", "components": [{"type": "MeshRenderer"}]}]}]})");
    auto& a = w.Get<Animator>("Para");
    // 40 frames are 1.25 s, more than two Idle loops, so StepAudio would have shown up had the
    // clip advanced. Without a camera no renderer can be seen.
    Frames(40);
    EXPECT_EQ(a.updateCount(), 0u);
    EXPECT_TRUE(w.Get<Actor>("Para").calls.empty());
    // This Load adds to the world and does not replace it: Para stays, and the reference to its
    // animator is used again below.
    w.Load(R"({"objects": [{"name": "Eye", "components": [{"type": "Camera"}]}]})");
    Frames(40);
    EXPECT_GT(a.updateCount(), 0u);
    EXPECT_FALSE(w.Get<Actor>("Para").calls.empty());
}

// Watches "Mode" from inside a state and plays 拔枪 when it changes to another non-zero value. Zero
// is ignored, so putting the parameter back to 0 starts nothing.
class Drawer : public StateBehaviour {
public:
    explicit Drawer(std::vector<std::string>& log) : log_(log) {}
    void OnStateEnter(Animator& a, const AnimatorStateInfo& s, int) override {
        log_.push_back("enter " + std::string(s.name));
        // Takes the present value as already seen. A state entered while Mode is 6 therefore does
        // not ask for 拔枪 again on its first update.
        seen_ = a.GetInteger("Mode");
    }
    void OnStateUpdate(Animator& a, const AnimatorStateInfo&, int layer) override {
        const int mode = a.GetInteger("Mode");
        if (mode != seen_ && mode != 0) {
            // Noted before Play, since the state goes on updating until the switch happens and
            // would otherwise repeat the request.
            seen_ = mode;
            a.Play("拔枪", layer);
        }
    }
    void OnStateExit(Animator&, const AnimatorStateInfo& s, int) override { log_.push_back("exit " + std::string(s.name)); }

private:
    std::vector<std::string>& log_;
    int seen_ = 0;
};

TEST_F(Animation, StateCallbacksReadParametersAndPlayAStateThatStartsOnTheNextUpdate) {
    std::vector<std::string> log;
    // Registered before Spawn creates the animator. The other tests leave "drawer" unregistered
    // and the graph still loads.
    w->Service<AnimationService>().RegisterBehaviour("drawer", [&log] { return std::make_unique<Drawer>(log); });
    Animator& a = Spawn();
    Frames(1);
    EXPECT_EQ(log, std::vector<std::string>{"enter null"});
    a.SetInteger("Mode", 6);
    // In this frame OnStateUpdate finds 6 against the remembered 0 and calls Play; the switch
    // itself waits for the next update.
    Frames(1);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(2).IsName("null"));  // asked for, not yet playing
    Frames(1);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(2).IsName("拔枪"));
    // The new state is entered before the old one is left, so a behaviour must not count on its
    // predecessor having cleaned up.
    EXPECT_EQ(log, (std::vector<std::string>{"enter null", "enter 拔枪", "exit null"}));
    // An unknown name leaves the current state playing and only writes to the log.
    a.Play("no such state", 2);
    Frames(1);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(2).IsName("拔枪"));
    EXPECT_TRUE(w.LogContains("no such state"));
}

TEST_F(Animation, InverseKinematicsPassRunsOncePerFrameOnItsLayerAndItsGoalsLastOnePass) {
    Animator& a = Spawn();
    Frames(3);
    Actor& actor = w.Get<Actor>("Hero");
    // One call in each of three frames, all for layer 0, the only layer in the graph with
    // "ikPass".
    EXPECT_EQ(actor.ikLayers, (std::vector<int>{0, 0, 0}));
    EXPECT_FLOAT_EQ(a.ik().lookAtWeight, 0.7f);
    EXPECT_FLOAT_EQ(a.ik().headWeight, 1);
    EXPECT_FLOAT_EQ(a.ik().eyesWeight, 1);
    // Index 2 is the slot of AvatarIKGoal::LeftHand, the goal set by the actor.
    EXPECT_EQ(a.ik().goals[2].position, Vec3(0.2f, 1.2f, 0.4f));
    EXPECT_FLOAT_EQ(a.ik().goals[2].positionWeight, 1);
    actor.setGoals = false;
    // With nothing set during this pass the weights fall back to 0, so a script has to renew its
    // goals in every callback.
    Frames(1);
    EXPECT_FLOAT_EQ(a.ik().lookAtWeight, 0);
    EXPECT_FLOAT_EQ(a.ik().goals[2].positionWeight, 0);
}

TEST_F(Animation, UnknownOrMistypedParametersChangeNothingAndAreLoggedOnce) {
    Animator& a = Spawn();
    for (int i = 0; i < 3; ++i) a.SetBool("Jump", true);
    // Mode is an int parameter; the float is refused outright, not rounded, so it still reads 0
    // below.
    a.SetFloat("Mode", 2.5f);
    EXPECT_FALSE(a.GetBool("Jump"));
    EXPECT_EQ(a.GetInteger("Mode"), 0);
    int lines = 0;
    // Looks for the name in quotes; three attempts may leave just one line, which keeps a mistake
    // made every frame from flooding the log.
    for (const auto& l : w->capturedLog()) lines += l.find("\"Jump\"") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST(AnimatorGraph, BrokenGraphsFailNamingTheEntry) {
    // Each entry pairs a graph that is valid JSON but breaks one rule with a fragment its error
    // must contain. Examples: an event at time 2 in a clip of length 1, an "if" condition on a
    // float parameter, or a transition with neither condition nor exit time, rejected as "taken at
    // once".
    const struct {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"layers": []})", "layers"},
        {R"({"layers": [{"name": "L", "states": [{"name": "A", "clip": "Missing"}]}]})", "no clip \"Missing\""},
        {R"({"layers": [{"name": "L", "states": [{"name": "A", "transitions": [{"to": "B", "exitTime": 1}]}]}]})",
         "no state \"B\""},
        {R"({"parameters": [{"name": "S", "type": "float"}], "layers": [{"name": "L", "states": [{"name": "A",
            "transitions": [{"to": "A", "conditions": [{"param": "S", "mode": "if"}]}]}]}]})",
         "does not apply to parameter \"S\""},
        {R"({"layers": [{"name": "L", "states": [{"name": "A", "transitions": [{"to": "A"}]}]}]})", "taken at once"},
        {R"({"clips": {"C": {"length": 0}}, "layers": [{"name": "L", "states": [{"name": "A"}]}]})", "clip \"C\""},
        {R"({"clips": {"C": {"length": 1, "events": [{"time": 2, "function": "F"}]}},
             "layers": [{"name": "L", "states": [{"name": "A"}]}]})", "event 0"},
        {R"({"parameters": [{"name": "P", "type": "colour"}], "layers": [{"name": "L", "states": [{"name": "A"}]}]})",
         "parameters[0] \"P\": unknown type"},
        {R"({"layers": [{"name": "L", "states": [{"name": "A"}, {"name": "A"}]}]})", "named twice"},
        {R"({"layers": [{"name": "L", "states": [{"name": "A"}], "bogus": 1}]})", "unknown entry \"bogus\""},
    };
    for (const auto& c : cases) {
        try {
            ParseAnimatorGraph(nlohmann::json::parse(c.json), "g", "animators/g.json");
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const LoadError& e) {
            // The message must give both the file and the faulty entry, so that someone editing
            // graphs can find the place.
            EXPECT_NE(std::string(e.what()).find("animators/g.json"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(AnimatorGraph, SceneNamingAMissingGraphFailsToLoad) {
    TestWorld w;
    // The Animator type is registered here, so the unknown graph "nope" is what makes the load
    // fail, not an unknown component.
    RegisterPresentationTypes(w.world());
    EXPECT_THROW(w.Load(R"({"objects": [{"name": "A", "components": [{"type": "Animator", "controller": "nope"}]}]})"),
                 LoadError);
}

}  // namespace
}  // namespace cf::test
