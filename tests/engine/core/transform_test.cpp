#include <gtest/gtest.h>

#include "tests/support/test_world.h"

namespace cf::test {
namespace {

void ExpectNear(const glm::vec3& a, const glm::vec3& b, const char* what) {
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

}  // namespace
}  // namespace cf::test
