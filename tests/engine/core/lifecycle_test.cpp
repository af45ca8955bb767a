/*
 * Steps a TestWorld frame by frame and checks when component callbacks run, when hidden and
 * destroyed objects change state, and when scene changes take effect. Most tests load JSON text,
 * advance with RunFrames or RunSeconds, then compare the shared Events() list or a Probe's
 * counters with exact values. That list outlives each world, so the fixture empties it first, and
 * some tests clear it again to see later events alone. The closing tests cover the per-world
 * instance lookup, which answers for the world named by the open World::Scope.
 */
#include <gtest/gtest.h>

#include "tests/engine/core/probes.h"
#include "tests/support/test_world.h"

namespace cf::test {
namespace {

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        // The list is a function static, so events left by an earlier test in the same process
        // would otherwise stand in front of this one's.
        Events().clear();
        w.Register<Probe>();
    }
    TestWorld w;
};

TEST_F(Lifecycle, LoadRunsCreateAndEnableThenStartBeforeTheFirstFrame) {
    w.Load(R"({"objects": [{"name": "A", "components": [{"type": "Probe", "label": "a"}],
                "children": [{"name": "B", "components": [{"type": "Probe", "label": "b"}]}]}]})");
    EXPECT_EQ(Events(), (std::vector<std::string>{"a.create", "a.enable", "b.create", "b.enable"}));
    Events().clear();
    w.RunFrames(2);
    // Each phase passes over both objects before the next begins, parent first; the second frame
    // repeats the frame and after phases without a start.
    EXPECT_EQ(Events(), (std::vector<std::string>{"a.start", "b.start", "a.frame", "b.frame", "a.after", "b.after",
                                                  "a.frame", "b.frame", "a.after", "b.after"}));
}

TEST_F(Lifecycle, InactiveObjectIsCreatedOnlyWhenFirstShownAndStartsOnce) {
    w.Load(R"({"objects": [{"name": "A", "active": false, "components": [{"type": "Probe", "label": "a"}]}]})");
    w.RunFrames(1);
    EXPECT_TRUE(Events().empty());
    // Creation was put off at load, so Show itself runs create and enable; start waits for the
    // next frame.
    w.Find("A").Show();
    EXPECT_EQ(Events(), (std::vector<std::string>{"a.create", "a.enable"}));
    w.RunFrames(1);
    w.Find("A").Hide();
    w.Find("A").Show();
    w.RunFrames(1);
    EXPECT_EQ(Events(), (std::vector<std::string>{"a.create", "a.enable", "a.start", "a.frame", "a.after",
                                                  "a.disable", "a.enable", "a.frame", "a.after"}));
}

TEST_F(Lifecycle, HiddenParentStopsChildrenAndShowingResumesThem) {
    w.Load(R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Probe", "label": "b"}]}]}]})");
    w.RunFrames(1);
    auto& b = w.Get<Probe>("A/B");
    // B keeps its own active flag while its parent hides it, so it resumes with A. The three
    // hidden frames are not made up for: the count goes from 1 to 2, not to 5.
    w.Find("A").SetActive(false);
    EXPECT_FALSE(w.Find("A/B").activeInHierarchy());
    EXPECT_TRUE(w.Find("A/B").activeSelf());
    w.RunFrames(3);
    EXPECT_EQ(b.frames, 1);
    w.Find("A").SetActive(true);
    w.RunFrames(1);
    EXPECT_EQ(b.frames, 2);
}

TEST_F(Lifecycle, DestructionHappensAtTheEndOfTheFrameAndHandlesGoEmpty) {
    w.Load(R"({"objects": [{"name": "A", "components": [{"type": "Probe", "label": "a"}],
                "children": [{"name": "B", "components": [{"type": "Probe", "label": "b"}]}]}]})");
    w.RunFrames(1);
    GameObject& a = w.Find("A");
    // a is a plain reference that dangles once the frame below has ended, so the later checks ask
    // the Refs and the world instead.
    Ref<GameObject> ra(&a);
    Ref<Probe> rb(&w.Get<Probe>("A/B"));
    Events().clear();
    w->Destroy(a);
    w->Destroy(a);  // harmless twice
    EXPECT_TRUE(ra);  // still readable in the destroying frame
    EXPECT_EQ(w->Find("A"), &a);
    w.RunFrames(1);
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rb);
    EXPECT_EQ(w->Find("A"), nullptr);
    // The doomed objects still get a whole frame; then both are disabled before either is
    // destroyed, parent first.
    EXPECT_EQ(Events(), (std::vector<std::string>{"a.frame", "b.frame", "a.after", "b.after", "a.disable",
                                                  "b.disable", "a.destroy", "b.destroy"}));
}

TEST_F(Lifecycle, DelayedDestroyWaitsScaledSeconds) {
    auto& o = w->CreateObject("X");
    Ref<GameObject> r(&o);
    w->Destroy(o, 1.0f);
    w.RunSeconds(0.9f, 0.1f);
    EXPECT_TRUE(r);
    // The two runs stop about 0.1 s short of the 1 s mark and 0.1 s past it, so rounding in the
    // summed frame times cannot decide the result.
    w.RunSeconds(0.2f, 0.1f);
    EXPECT_FALSE(r);
}

TEST_F(Lifecycle, DisabledComponentGetsNoFrameStepButStaysCallable) {
    w.Load(R"({"objects": [{"name": "A", "components": [{"type": "Probe", "label": "a", "enabled": false}]}]})");
    EXPECT_EQ(Events(), (std::vector<std::string>{"a.create"}));
    w.RunFrames(2);
    auto& p = w.Get<Probe>("A");
    EXPECT_EQ(p.frames, 0);
    p.SetEnabled(true);
    w.RunFrames(1);
    EXPECT_EQ(p.frames, 1);
}

class Thrower : public Component {
public:
    void OnFrame() { throw std::runtime_error("missing key Smog"); }
};

TEST_F(Lifecycle, AFailingCallbackEndsOnlyItselfAndIsLogged) {
    w.Register<Thrower>();
    // T stands ahead of A, so an exception that escaped the frame pass would keep the Probe from
    // counting; 3 shows that each of the three throws was contained.
    w.Load(R"({"objects": [{"name": "T", "components": [{"type": "Thrower"}]},
                          {"name": "A", "components": [{"type": "Probe"}]}]})");
    w.RunFrames(3);
    EXPECT_EQ(w.Get<Probe>("A").frames, 3);
    EXPECT_TRUE(w.LogContains("missing key Smog"));
}

TEST_F(Lifecycle, PhysicsStepsFollowScaledTimeAtFixedTimes) {
    w.Load(R"({"objects": [{"name": "A", "components": [{"type": "Probe"}]}]})");
    auto& p = w.Get<Probe>("A");
    w.RunFrames(10, 0.05f);  // 0.5 s at 0.02 s steps
    // One 0.05 s frame holds 2.5 steps, so the unused half step must carry over to the next frame.
    // Dropping it would give 2 steps a frame and 20 in all, not 25.
    EXPECT_EQ(p.physicsSteps, 25);
    w->SetTimeScale(0);
    w.RunFrames(10, 0.05f);
    EXPECT_EQ(p.physicsSteps, 25);
    EXPECT_EQ(p.frames, 20);  // frames still run while time stands
}

TEST_F(Lifecycle, ComponentAddedAtRunTimeIsUsableAtOnceAndStartsLater) {
    auto& o = w->CreateObject("X");
    auto& p = o.AddComponent<Probe>();
    // Both callbacks have run by the time AddComponent returns, and the label is the default "p"
    // because no file set one.
    EXPECT_EQ(Events(), (std::vector<std::string>{"p.create", "p.enable"}));
    EXPECT_EQ(o.GetComponent<Probe>(), &p);
    w.RunFrames(1);
    EXPECT_EQ(p.frames, 1);
}

TEST_F(Lifecycle, KeptObjectsSurviveASceneChange) {
    w->content().AddScene("One", R"({"objects": [{"name": "Kept", "keep": true}, {"name": "Gone"}]})");
    w->content().AddScene("Two", R"({"objects": [{"name": "New"}]})");
    w->SetSceneList({"One", "Two"});
    w->LoadSceneNow("One");
    Ref<GameObject> gone(w->Find("Gone"));
    // The index counts from 0 in the list given to SetSceneList, so 1 means "Two".
    w->LoadScene(1);
    EXPECT_EQ(w->activeScene(), "One");  // takes effect at the end of the frame
    w.RunFrames(1);
    EXPECT_EQ(w->activeScene(), "Two");
    EXPECT_EQ(w->activeSceneIndex(), 1);
    EXPECT_NE(w->Find("Kept"), nullptr);
    EXPECT_NE(w->Find("New"), nullptr);
    EXPECT_FALSE(gone);
}

TEST_F(Lifecycle, BackgroundLoadHoldsAtNinetyPercentUntilAllowed) {
    w->content().AddScene("Next", R"({"objects": [{"name": "N"}]})");
    auto h = w->LoadSceneAsync("Next");
    // Cleared before any frame runs, so the load has no chance to activate the scene first.
    h->allowSceneActivation = false;
    w.RunFrames(5);
    EXPECT_FLOAT_EQ(h->progress, 0.9f);
    EXPECT_FALSE(h->isDone);
    EXPECT_EQ(w->Find("N"), nullptr);
    h->allowSceneActivation = true;
    w.RunFrames(2);
    EXPECT_TRUE(h->isDone);
    EXPECT_EQ(w->activeScene(), "Next");
    EXPECT_NE(w->Find("N"), nullptr);
}

}  // namespace
}  // namespace cf::test

namespace cf::test {
namespace {

class Manager : public Component, public SingleInstance<Manager> {
public:
    bool sawItself = false;  // its own OnCreate already reads it as the instance
    void OnCreate() { sawItself = Instance() == this; }
};

TEST(SingleInstance, EachWorldHasItsOwnAndItReadsEmptyOnceDestroyed) {
    TestWorld a(1, "a"), b(2, "b");
    auto& ma = a->CreateObject("M").AddComponent<Manager>();
    auto& mb = b->CreateObject("M").AddComponent<Manager>();
    {
        World::Scope s(a.world());
        EXPECT_EQ(Manager::Instance(), &ma);
        EXPECT_TRUE(ma.sawItself);
    }
    {
        World::Scope s(b.world());
        EXPECT_EQ(Manager::Instance(), &mb);
    }
    // Destruction waits for the end of a frame, so the slot is read after RunFrames; ma must not
    // be used from then on.
    a->Destroy(ma.gameObject());
    a.RunFrames(1);
    World::Scope s(a.world());
    EXPECT_EQ(Manager::Instance(), nullptr);
}

TEST(SingleInstance, TheLatestCreatedTakesTheSlotAndAnInactiveOneWaitsForItsActivation) {
    TestWorld w;
    World::Scope s(w.world());
    auto& first = w->CreateObject("First").AddComponent<Manager>();
    auto& held = w->CreateObject("Held");
    // Hidden before the component is added, so OnCreate is put off and the slot stays with first
    // until held is activated.
    held.SetActive(false);
    auto& second = held.AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), &first);
    held.SetActive(true);
    EXPECT_EQ(Manager::Instance(), &second);
    EXPECT_TRUE(second.sawItself);
}

}  // namespace
}  // namespace cf::test
