/*
 * Puts crates to sleep on a ground, disturbs them and checks that they wake or report the right
 * contact and trigger events. An index ties everything together: row i of a case table acts on
 * crate i, which has its own name, place and slot in the shared list. Tests create the crates in
 * index order, wait until all sleep, act, step again and then compare the recorded events or sleep
 * states. The 20 unit spacing keeps one row's disturbance away from the others.
 */
#include <functional>

#include "tests/engine/physics/physics_fixture.h"

namespace cf::test {
namespace {

using Strings = std::vector<std::string>;

// Crates asleep on a wide ground, 20 units apart, each with its own disturbance.
class SleepTest : public PhysicsTest {
public:
    // For the disturbances of the case tables.
    using PhysicsTest::Box;
    using PhysicsTest::w;

protected:
    SleepTest() { Ground(1000); }
    // Call with 0, 1, 2 and so on, without gaps: the list is filled in call order and later read
    // by the same index. The recorder supplies the events, written as "Crate0.begin:Ground".
    Rigidbody& Crate(int i) {
        GameObject& o = w->CreateObject("Crate" + std::to_string(i));
        o.transform().SetPosition(At(i));
        o.AddComponent<BoxCollider>();
        o.AddComponent<PhysicsRecorder>();
        auto& rb = o.AddComponent<Rigidbody>();
        crates.push_back(&rb);
        return rb;
    }
    // A height of 0.5 sets a crate directly on the ground, so it settles without a drop.
    static glm::vec3 At(int i) { return {20.0f * static_cast<float>(i), 0.5f, 0}; }
    // Steps until every crate sleeps; fails the test when one does not within 10 s.
    void UntilAsleep() {
        auto asleep = [&] {
            for (auto* c : crates)
                if (!c->IsSleeping()) return false;
            return true;
        };
        // Sleep is tested before each step, so nothing is stepped once all crates are asleep. The
        // limit of 500 steps of 0.02 s is the 10 s.
        for (int i = 0; i < 500 && !asleep(); ++i) Step();
        ASSERT_TRUE(asleep());
    }
    Strings EventsSince(int i, std::size_t from) {
        const Strings all = Events("Crate" + std::to_string(i));
        // The start is clamped to the list's size, so a count past the end yields an empty list
        // instead of an invalid range.
        return Strings(all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end());
    }
    std::vector<Rigidbody*> crates;
};

TEST_F(SleepTest, ASleepingBodyKeepsItsContactAndWakesOnContactForceAndWrites) {
    struct Case {
        const char* name;
        std::function<void(SleepTest&, Rigidbody&)> disturb;
    };
    const Case cases[] = {
        {"a body landing on it",
         [](SleepTest& t, Rigidbody& c) {
             GameObject& o = t.w->CreateObject("Falling");
             // The gap between the unit boxes is 1.5, a fall of about 0.55 s or 28 steps. It lands
             // within the 50 steps watched below.
             o.transform().SetPosition(c.transform().position() + glm::vec3(0.2f, 2.5f, 0));
             o.AddComponent<BoxCollider>();
             o.AddComponent<Rigidbody>();
         }},
        {"a force", [](SleepTest&, Rigidbody& c) { c.AddForce({0, 200, 0}); }},
        {"a velocity write", [](SleepTest&, Rigidbody& c) { c.SetVelocity({1, 0, 0}); }},
        {"a transform write",
         [](SleepTest&, Rigidbody& c) { c.transform().SetPosition(c.transform().position() + glm::vec3(0, 2, 0)); }},
        {"a resting box moved into it",
         [](SleepTest& t, Rigidbody& c) {
             const glm::vec3 at = c.transform().position();
             // Centres 0.9 apart make two unit boxes overlap by 0.1, so the wall truly touches the
             // crate.
             t.Box("Wall", at + glm::vec3(5, 0, 0), {1, 1, 1}).transform().SetPosition(at + glm::vec3(0.9f, 0, 0));
         }},
    };
    const int n = static_cast<int>(std::size(cases));
    for (int i = 0; i < n; ++i) Crate(i);
    UntilAsleep();
    Step(100);
    for (int i = 0; i < n; ++i) {
        // Neither side moved: the contact stands without a narrow phase.
        EXPECT_EQ(Events("Crate" + std::to_string(i)), (Strings{"Crate" + std::to_string(i) + ".begin:Ground"}));
        cases[i].disturb(*this, *crates[static_cast<std::size_t>(i)]);
    }
    std::vector<bool> woke(static_cast<std::size_t>(n), false);
    for (int s = 0; s < 50; ++s) {
        Step();
        // Waking is latched at every step, because the crates wake at different times and one may
        // doze off again before the last step.
        for (std::size_t i = 0; i < woke.size(); ++i) woke[i] = woke[i] || !crates[i]->IsSleeping();
    }
    for (int i = 0; i < n; ++i) EXPECT_TRUE(woke[static_cast<std::size_t>(i)]) << cases[i].name;
}

TEST_F(SleepTest, AHiddenGroundLetsWhatSleptOnItFall) {
    Rigidbody& crate = Crate(0);
    UntilAsleep();
    w.Find("Ground").Hide();
    Step(50);
    EXPECT_LT(crate.transform().position().y, -1.0f);
    // The end must be reported although the ground is hidden and the crate was asleep when it
    // went.
    EXPECT_EQ(Events("Crate0"), (Strings{"Crate0.begin:Ground", "Crate0.end:Ground"}));
}

// Trigger volumes and a wall without bodies rest asleep until their object is moved,
// scaled, shown or hidden; then they report what they touch, sleepers included, at once.
TEST_F(SleepTest, ARestingColliderReportsTriggersAndHitsWhenMovedScaledShownOrHidden) {
    struct Case {
        const char* name;
        bool startHidden;
        glm::vec3 offset;  // from its crate
        std::function<void(GameObject&)> act;
        Strings events;    // of the crate, after the act
    };
    // A volume 2 wide placed 8 aside starts at 7, far from the crate's edge at 0.5. The scaled one
    // sits 3 away and starts at 2; at scale 4 it reaches back to -1 and covers the crate.
    const glm::vec3 over(0), aside(8, 0, 0);
    const Case cases[] = {
        {"a volume moved over its crate", false, aside,
         [](GameObject& o) { o.transform().SetPosition(o.transform().position() - glm::vec3(8, 0, 0)); },
         {".enter:Zone"}},
        {"a volume scaled to reach it", false, {3, 0, 0},
         [](GameObject& o) { o.transform().SetLocalScale(glm::vec3(4)); }, {".enter:Zone"}},
        {"a volume shown over it", true, over, [](GameObject& o) { o.Show(); }, {".enter:Zone"}},
        {"a volume over it hidden", false, over, [](GameObject& o) { o.Hide(); }, {".exit:Zone"}},
        {"a wall moved into it", false, aside,
         [](GameObject& o) { o.transform().SetPosition(o.transform().position() - glm::vec3(7.05f, 0, 0)); },
         {".begin:Zone"}},
    };
    const int n = static_cast<int>(std::size(cases));
    std::vector<GameObject*> zones;
    for (int i = 0; i < n; ++i) {
        Crate(i);
        // The wall is recognised by being the last row, so new cases must go before it.
        const bool wall = i == n - 1;
        GameObject& z = Box("Zone", At(i) + cases[i].offset, {2, 2, 2}, 0, /*trigger=*/!wall);
        // Scaled to 1 unit wide, the wall ends up 8 - 7.05 = 0.95 from the crate and overlaps it
        // by 0.05.
        if (wall) z.transform().SetLocalScale({0.5f, 0.5f, 0.5f});
        // Hidden before the first step, so its crate has no enter event until the volume is shown.
        if (cases[i].startHidden) z.Hide();
        zones.push_back(&z);
    }
    UntilAsleep();
    Step(10);
    std::vector<std::size_t> before;
    // Counts are taken after settling, so the ground contact and the enter of the volume that
    // starts over its crate are not mistaken for results of the act.
    for (int i = 0; i < n; ++i) before.push_back(Events("Crate" + std::to_string(i)).size());
    for (int i = 0; i < n; ++i) cases[i].act(*zones[static_cast<std::size_t>(i)]);
    Step(3);
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(cases[i].name);
        Strings want;
        for (const auto& e : cases[i].events) want.push_back("Crate" + std::to_string(i) + e);
        // The wall goes on to push its crate: only the start is the same for every case.
        Strings got = EventsSince(i, before[static_cast<std::size_t>(i)]);
        // Taking the smaller size only ever shortens the list. Growing it would pad with empty
        // strings; a missing event leaves it short and fails the comparison.
        got.resize(std::min(got.size(), want.size()));
        EXPECT_EQ(got, want);
        GameObject& zone = *zones[static_cast<std::size_t>(i)];
        if (!zone.activeSelf() || !zone.GetComponent<BoxCollider>()->isTrigger()) continue;
        // Queries see it where it now is.
        RaycastHit hit;
        // The ray comes down 0.4 off centre, where volume and crate both lie. The volume's top is
        // at 1.5 or higher and the crate's at 1, so the volume must be hit first.
        ASSERT_TRUE(physics().Raycast(At(i) + glm::vec3(0.4f, 10, 0), {0, -1, 0}, &hit));
        EXPECT_EQ(hit.gameObject(), &zone);
    }
}

}  // namespace
}  // namespace cf::test
