#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/math/rotation.h"
#include "engine/math/scalar.h"
#include "engine/math/vector.h"

namespace cf {
namespace {

::testing::AssertionResult Near(const Vec3& actual, const Vec3& expected, float tolerance = 1e-5f) {
    Vec3 d = actual - expected;
    if (glm::dot(d, d) <= tolerance * tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z
                                         << ") is not (" << expected.x << ", " << expected.y << ", "
                                         << expected.z << ")";
}

::testing::AssertionResult SameRotation(const Quat& a, const Quat& b) {
    float angle = Angle(a, b);
    if (angle < 0.01f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ by " << angle << " degrees";
}

TEST(Euler, FollowsTheWorldAxes) {
    struct Case {
        Vec3 euler, input, expected;
    };
    const Case cases[] = {
        {{0, 90, 0}, kForward, kRight},        // yaw turns forward onto right
        {{90, 0, 0}, kForward, -kUp},          // positive pitch tips forward down
        {{-90, 0, 0}, kForward, kUp},
        {{90, 37, 0}, kForward, -kUp},         // looking straight down, whatever the yaw
        {{0, 0, 90}, kRight, kUp},             // roll about forward
        {{0, 180, 0}, kRight, -kRight},
        {{0, 370, 0}, kForward, Vec3(0.17364818f, 0.0f, 0.98480775f)},  // any angle is taken
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(Near(Euler(c.euler) * c.input, c.expected))
            << "Euler(" << c.euler.x << ", " << c.euler.y << ", " << c.euler.z << ")";
    }
}

TEST(Euler, AppliesRollThenPitchThenYaw) {
    Quat composed = AngleAxis(40, kUp) * AngleAxis(30, kRight) * AngleAxis(50, kForward);
    EXPECT_TRUE(SameRotation(Euler(30, 40, 50), composed));
    // Right is left alone by pitch and swung by yaw and roll, so it tells the orders apart:
    // yaw first would end on +up in the first line and on -forward in the second.
    EXPECT_TRUE(Near(Euler(90, 90, 0) * kRight, -kForward));
    EXPECT_TRUE(Near(Euler(0, 90, 90) * kRight, kUp));
}

TEST(EulerAngles, RoundTripsIntoZeroTo360) {
    struct Case {
        Vec3 in, expected;
    };
    const Case cases[] = {
        {{10, 20, 30}, {10, 20, 30}},       {{-30, -45, -60}, {330, 315, 300}},
        {{370, 0, 0}, {10, 0, 0}},          {{0, 725, 0}, {0, 5, 0}},
        {{80, 200, 170}, {80, 200, 170}},   {{0, 0, 0}, {0, 0, 0}},
        {{100, 0, 0}, {80, 180, 180}},      // same rotation, pitch folded back into (-90, 90)
    };
    for (const auto& c : cases) {
        Vec3 out = EulerAngles(Euler(c.in));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(out[i], 0.0f);
            EXPECT_LT(out[i], 360.0f);
            EXPECT_NEAR(DeltaAngle(out[i], c.expected[i]), 0.0f, 1e-3f)
                << "component " << i << " of (" << c.in.x << ", " << c.in.y << ", " << c.in.z << ")";
        }
    }
}

TEST(EulerAngles, StraightDownPutsTheWholeTurnInYaw) {
    Quat q = Euler(90, 30, 20);
    Vec3 out = EulerAngles(q);
    EXPECT_NEAR(out.x, 90.0f, 1e-2f);
    EXPECT_EQ(out.z, 0.0f);
    EXPECT_TRUE(SameRotation(Euler(out), q));
}

TEST(LookRotation, TurnsForwardOntoTheDirection) {
    struct Case {
        Vec3 forward, up;
    };
    const Case cases[] = {
        {kForward, kUp}, {kRight, kUp}, {Vec3(1, 1, 0), kUp}, {Vec3(-3, 0.5f, -2), kUp},
        {kForward, kRight}, {Vec3(0, 0, -1), kUp},
    };
    for (const auto& c : cases) {
        Quat q = LookRotation(c.forward, c.up);
        EXPECT_TRUE(Near(q * kForward, Normalize(c.forward)));
        // Up stays in the plane of forward and the wanted up, on its side.
        Vec3 up = q * kUp;
        EXPECT_NEAR(glm::dot(up, glm::cross(Normalize(c.forward), Normalize(c.up))), 0.0f, 1e-5f);
        EXPECT_GT(glm::dot(up, c.up), 0.0f);
    }
    EXPECT_TRUE(SameRotation(LookRotation(kRight), Euler(0, 90, 0)));
}

TEST(LookRotation, DegenerateDirectionsStayDefined) {
    EXPECT_TRUE(SameRotation(LookRotation(Vec3(0.0f)), kIdentityRotation));
    // Forward along up: there is no plane to settle the roll, so take the shortest turn.
    EXPECT_TRUE(Near(LookRotation(-kUp) * kForward, -kUp));
    EXPECT_TRUE(SameRotation(LookRotation(-kUp), Euler(90, 0, 0)));
}

TEST(FromToRotation, TakesTheShortestTurn) {
    struct Case {
        Vec3 from, to;
        float degrees;
    };
    const Case cases[] = {
        {kForward, kRight, 90},     {kForward, Vec3(0, 0, 5), 0},     {kUp, -kUp, 180},
        {kForward, -kForward, 180}, {Vec3(1, 1, 1), Vec3(-1, 2, 0.5f), 0},
    };
    for (const auto& c : cases) {
        Quat q = FromToRotation(c.from, c.to);
        EXPECT_TRUE(Near(q * Normalize(c.from), Normalize(c.to)));
        if (c.degrees > 0) {
            EXPECT_NEAR(Angle(q, kIdentityRotation), c.degrees, 1e-3f);
        }
    }
    // Turning around is a half yaw, not a flip upside down.
    EXPECT_TRUE(Near(FromToRotation(kForward, -kForward) * kUp, kUp));
    EXPECT_TRUE(SameRotation(FromToRotation(Vec3(0.0f), kRight), kIdentityRotation));
}

TEST(Blend, SlerpAndLerpGoTheShortWayAndClampT) {
    Quat a = Euler(0, 0, 0);
    Quat b = Euler(0, 90, 0);
    EXPECT_TRUE(SameRotation(Slerp(a, b, 0.5f), Euler(0, 45, 0)));
    EXPECT_TRUE(SameRotation(Slerp(a, b, 2.0f), b));
    EXPECT_TRUE(SameRotation(Slerp(a, b, -1.0f), a));
    // -b is the same rotation as b; the blend must not swing the long way round.
    EXPECT_TRUE(SameRotation(Slerp(a, -b, 0.5f), Euler(0, 45, 0)));
    EXPECT_TRUE(SameRotation(Lerp(a, -b, 0.5f), Euler(0, 45, 0)));
    EXPECT_TRUE(SameRotation(Lerp(a, b, 1.0f), b));
    EXPECT_NEAR(glm::length(Lerp(a, b, 0.3f)), 1.0f, 1e-6f);
}

TEST(AngleAxis, ZeroAxisIsNoTurn) {
    EXPECT_TRUE(SameRotation(AngleAxis(45, Vec3(0.0f)), kIdentityRotation));
    EXPECT_TRUE(SameRotation(AngleAxis(90, kUp * 3.0f), Euler(0, 90, 0)));
}

}  // namespace
}  // namespace cf
