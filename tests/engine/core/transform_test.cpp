/*
 * Pins down how transforms behave: which way the Euler angles turn, what a parent passes on to its
 * children, and how a world pose reacts to later writes above it. Each test builds its own
 * TestWorld, creates objects in it, writes poses through their transforms and compares what is
 * read back with values worked out by hand. Steps inside a test build on the state the earlier
 * ones left, so their order is part of the expected numbers.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tests/support/test_world.h"

namespace cf::test {
namespace {

void ExpectNear(const glm::vec3& a, const glm::vec3& b, const char* what) {
    // These are expectations, not assertions, so a wrong vector reports each component that is
    // off, with the case's label.
    EXPECT_NEAR(a.x, b.x, 1e-4) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4) << what;
}

TEST(Transform, EulerConventionsOfALeftHandedYUpWorld) {
    struct Case {
        glm::vec3 euler;
        glm::vec3 forward;
        const char* what;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}, "identity looks along +z"},
        {{0, 90, 0}, {1, 0, 0}, "positive yaw turns right"},
        {{90, 0, 0}, {0, -1, 0}, "positive pitch tips forward down"},
        {{90, 37, 0}, {0, -1, 0}, "pitch 90 looks straight down whatever the yaw"},
        {{0, 370, 0}, {0.173648f, 0, 0.984808f}, "any angle is accepted"},
    };
    TestWorld w;
    auto& o = w->CreateObject("O");
    for (const auto& c : cases) {
        o.transform().SetEulerAngles(c.euler);
        ExpectNear(o.transform().forward(), c.forward, c.what);
    }
    // Written angles may lie outside one turn; reading folds them, so 370 comes back as 10 and -20
    // as 340.
    o.transform().SetLocalEulerAngles({10, 370, -20});
    ExpectNear(o.transform().localEulerAngles(), {10, 10, 340}, "read back in 0..360");
}

TEST(Transform, ChildFollowsParentAndReparentingKeepsTheWorldPose) {
    TestWorld w;
    auto& p = w->CreateObject("P");
    auto& c = w->CreateObject("C");
    c.transform().SetPosition({1, 0, 0});
    p.transform().SetPosition({10, 0, 0});
    p.transform().SetEulerAngles({0, 90, 0});
    // Without a second argument SetParent keeps the world pose: c stays at x = 1, which is 9 short
    // of p at 10, so moving p to 20 carries c to 11.
    c.SetParent(&p);
    ExpectNear(c.transform().position(), {1, 0, 0}, "kept world position");
    p.transform().SetPosition({20, 0, 0});
    ExpectNear(c.transform().position(), {11, 0, 0}, "follows the parent");
    c.SetParent(nullptr);
    ExpectNear(c.transform().position(), {11, 0, 0}, "detach keeps the pose");
    EXPECT_EQ(w->roots().size(), 2u);
    p.transform().LookAt({20, 0, 10});
    ExpectNear(p.transform().forward(), {0, 0, 1}, "look at");
}

TEST(Transform, AWorldPoseReadOnceFollowsEveryLaterWriteAboveIt) {
    // Each step writes one link of the chain after the grandchild's pose was read, and the
    // grandchild must answer as if nothing had been kept.
    TestWorld w;
    auto& a = w->CreateObject("A");
    auto& b = w->CreateObject("B");
    auto& c = w->CreateObject("C");
    auto& other = w->CreateObject("Other");
    other.transform().SetPosition({0, 5, 0});
    b.SetParent(&a);
    c.SetParent(&b);
    c.transform().SetLocalPosition({0, 0, 1});
    struct Step {
        std::function<void()> write;
        glm::vec3 position, forward;
        const char* what;
    };
    // The writes add up. With c one unit along z, a at x = 10 gives (10, 0, 1); yaw 90 on a swings
    // that unit onto +x, giving 11; scale 2 on b doubles it, giving 12; another yaw 90 on b points
    // it down -z, giving (10, 0, -2). The last step passes false, so b keeps its local turn and
    // scale under Other at y = 5.
    const Step steps[] = {
        {[&] { a.transform().SetPosition({10, 0, 0}); }, {10, 0, 1}, {0, 0, 1}, "grandparent moved"},
        {[&] { a.transform().SetEulerAngles({0, 90, 0}); }, {11, 0, 0}, {1, 0, 0}, "grandparent turned"},
        {[&] { b.transform().SetLocalScale({2, 2, 2}); }, {12, 0, 0}, {1, 0, 0}, "parent scaled"},
        {[&] { b.transform().SetLocalEulerAngles({0, 90, 0}); }, {10, 0, -2}, {0, 0, -1}, "parent turned"},
        {[&] { b.SetParent(&other, false); }, {2, 5, 0}, {1, 0, 0}, "parent moved under another"},
    };
    for (const auto& s : steps) {
        (void)c.transform().position();
        (void)c.transform().rotation();
        s.write();
        ExpectNear(c.transform().position(), s.position, s.what);
        ExpectNear(c.transform().forward(), s.forward, s.what);
        // The matrix is a second way to read the pose, so the local origin sent through it must
        // land on the same point as position().
        ExpectNear(glm::vec3(c.transform().localToWorld() * glm::vec4(0, 0, 0, 1)), s.position, s.what);
    }
}

}  // namespace
}  // namespace cf::test
