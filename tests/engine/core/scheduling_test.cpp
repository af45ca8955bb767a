/*
 * Checks delayed and repeating calls and coroutine steps, all of which advance when the world runs
 * frames. Timer supplies the methods to be called and one coroutine for each situation; the
 * fixture puts a Timer on an active object in a fresh world. Tests start work through the
 * component, move the clock with RunSeconds or RunFrames, then read Timer's counters and the
 * world's totals of pending calls and running steps.
 */
#include <gtest/gtest.h>

#include "tests/support/test_world.h"

namespace cf::test {
namespace {

class Timer : public Component {
public:
    int rings = 0;
    std::vector<std::string> log;
    bool ready = false;
    void Ring() { ++rings; }
    void Say(std::string s) { log.push_back(s); }
    Step Sequence() {
        log.push_back("begin");
        co_await Wait(1.0f);
        log.push_back("after 1s");
        co_await NextFrame();
        log.push_back("next frame");
        // The condition is tested again as frames run, so the step goes on in the first frame
        // after ready is set.
        co_await Until([this] { return ready; });
        log.push_back("ready");
    }
    Step Forever() {
        for (;;) {
            ++rings;
            co_await NextFrame();
        }
    }
    // Holds a count on its component for as long as the step's frame lives.
    int holding = 0;
    // released points to a variable of the test, so the count can still be read after the
    // component is gone; holding lives in the component and needs it alive when the destructor
    // runs.
    Step Holds(int* released) {
        struct Hold {
            Timer& t;
            int* released;
            ~Hold() {
                --t.holding;
                ++*released;
            }
        } hold{*this, released};
        ++holding;
        co_await Wait(10.0f);
    }
    Step Fails() {
        // Waiting first moves the throw out of StartStep and into a later frame.
        co_await NextFrame();
        throw std::runtime_error("step broke");
    }
    static void Describe(TypeBuilder<Timer>& t) {
        CF_METHOD(t, Ring);
        CF_METHOD(t, Say);
        CF_METHOD(t, Sequence);
    }
};

class Scheduling : public ::testing::Test {
protected:
    Scheduling() {
        obj = &w->CreateObject("T");
        t = &obj->AddComponent<Timer>();
    }
    TestWorld w;
    // The world owns both; they dangle once the object is destroyed, so tests that destroy it read
    // nothing through them afterwards.
    GameObject* obj;
    Timer* t;
};

TEST_F(Scheduling, DelayedCallsFireOnScaledTimeAndAllPendingOnesRun) {
    t->CallLater<&Timer::Ring>(0.5f);
    t->CallLater<&Timer::Ring>(0.5f);  // never replaced
    EXPECT_TRUE(t->IsCallPending<&Timer::Ring>());
    w.RunSeconds(0.4f, 0.1f);
    EXPECT_EQ(t->rings, 0);
    w->SetTimeScale(0);
    // These 20 frames add nothing to scaled time. The clock stays at 0.4 s, and the 0.2 s that
    // follow pass the 0.5 s mark for both calls.
    w.RunFrames(20, 0.1f);
    EXPECT_EQ(t->rings, 0);
    w->SetTimeScale(1);
    w.RunSeconds(0.2f, 0.1f);
    EXPECT_EQ(t->rings, 2);
    EXPECT_FALSE(t->IsCallPending<&Timer::Ring>());
}

TEST_F(Scheduling, DelayedCallsCarryArgumentsAndFireOnADisabledComponent) {
    t->CallLater<&Timer::Say>(0.1f, std::string("hello"));
    t->SetEnabled(false);
    w.RunSeconds(0.2f, 0.1f);
    EXPECT_EQ(t->log, std::vector<std::string>{"hello"});
}

TEST_F(Scheduling, RepeatingCallsRunUntilCancelledAndAreDroppedWithTheirObject) {
    t->CallRepeating<&Timer::Ring>(0, 0.3f);
    w.RunFrames(1, 0.01f);
    EXPECT_EQ(t->rings, 1);  // a first delay of 0 runs in this frame's pass, not inside the call
    w.RunSeconds(0.95f, 0.05f);
    // After the first ring come those due about 0.3, 0.6 and 0.9 s later, which makes 4; the next
    // is due after the run ends.
    EXPECT_EQ(t->rings, 4);
    t->CancelCalls();
    w.RunSeconds(1.0f, 0.05f);
    EXPECT_EQ(t->rings, 4);
    t->CallLater<&Timer::Ring>(0.5f);
    w->Destroy(*obj);
    w.RunSeconds(1.0f, 0.05f);
    EXPECT_EQ(w->pendingCalls(), 0u);
}

TEST_F(Scheduling, AStepRunsToItsFirstWaitInsideTheStartAndThenByTheClock) {
    t->StartStep(t->Sequence());
    EXPECT_EQ(t->log, std::vector<std::string>{"begin"});
    w.RunSeconds(0.9f, 0.1f);
    EXPECT_EQ(t->log.size(), 1u);
    // The first frame reaches the 1 s mark and the second ends the NextFrame wait, so two entries
    // are added.
    w.RunFrames(2, 0.1f);
    EXPECT_EQ(t->log, (std::vector<std::string>{"begin", "after 1s", "next frame"}));
    w.RunFrames(3, 0.1f);
    EXPECT_EQ(t->log.size(), 3u);
    t->ready = true;
    w.RunFrames(1, 0.1f);
    EXPECT_EQ(t->log.back(), "ready");
    EXPECT_EQ(w->runningSteps(), 0u);
}

TEST_F(Scheduling, StepsStopWithTheirObjectButNotWithTheirComponent) {
    t->StartStep(t->Forever());
    w.RunFrames(3);
    // One ring inside StartStep and one in each of the three frames make 4; disabling the
    // component does not hold back the next two.
    EXPECT_EQ(t->rings, 4);
    t->SetEnabled(false);
    w.RunFrames(2);
    EXPECT_EQ(t->rings, 6);
    obj->SetActive(false);
    w.RunFrames(2);
    EXPECT_EQ(t->rings, 6);
    obj->SetActive(true);
    w.RunFrames(2);
    EXPECT_EQ(t->rings, 6);  // a stopped step is not restored
    EXPECT_EQ(w->runningSteps(), 0u);
}

// A waiting step's locals may refer to its component; they go with the component, not
// after it, whether the object is destroyed or only deactivated.
TEST_F(Scheduling, AWaitingStepsLocalsGoWhileTheirComponentStillExists) {
    int released = 0;
    t->StartStep(t->Holds(&released));
    w.RunFrames(2);
    EXPECT_EQ(t->holding, 1);
    obj->SetActive(false);
    // No frame has run since SetActive, so the locals were released inside that call; after
    // Destroy below, frames are run first.
    EXPECT_EQ(released, 1);
    EXPECT_EQ(t->holding, 0);
    obj->SetActive(true);
    t->StartStep(t->Holds(&released));
    w->Destroy(*obj);
    w.RunFrames(3);
    EXPECT_EQ(released, 2);
    EXPECT_EQ(w->runningSteps(), 0u);
}

TEST_F(Scheduling, AStepOnAnInactiveObjectIsRefusedAndAFailingStepIsLogged) {
    obj->SetActive(false);
    EXPECT_FALSE(t->StartStep(t->Sequence()));
    // Calling Sequence() just builds the step. Its body starts in StartStep, so a refused step
    // does not even log "begin".
    EXPECT_TRUE(t->log.empty());
    obj->SetActive(true);
    t->StartStep(t->Fails());
    t->StartStep(t->Forever());
    w.RunFrames(2);
    EXPECT_TRUE(w.LogContains("step broke"));
    // Fails has ended with its exception and Forever is still running, which leaves 1.
    EXPECT_EQ(w->runningSteps(), 1u);
}

TEST_F(Scheduling, AStepStartedByNameThroughTheRegistry) {
    // No StartStep is needed here: the step that the method returns is started by the message
    // itself.
    EXPECT_EQ(obj->SendMessage("Sequence"), 1);
    EXPECT_EQ(t->log, std::vector<std::string>{"begin"});
}

}  // namespace
}  // namespace cf::test
