/*
 * Checks vector normalizing, approximate equality for vectors and colours, and unsigned and signed
 * angles in degrees. The cases concentrate on degenerate input and on the thresholds where an
 * answer changes.
 */
#include <gtest/gtest.h>

#include "engine/math/color.h"
#include "engine/math/vector.h"

namespace cf {
namespace {

TEST(Normalize, ZeroAndTinyVectorsGiveZero) {
    EXPECT_EQ(Normalize(Vec3(0.0f)), Vec3(0.0f));
    // Below a small length the direction is mostly noise, so the result is zero instead of a unit
    // vector.
    EXPECT_EQ(Normalize(Vec3(1e-6f, 0.0f, 0.0f)), Vec3(0.0f));
    EXPECT_EQ(Normalize(Vec2(0.0f)), Vec2(0.0f));
    EXPECT_TRUE(ApproxEqual(Normalize(Vec3(0.0f, 3.0f, 4.0f)), Vec3(0.0f, 0.6f, 0.8f)));
}

TEST(ApproxEqual, UsesSquaredDifferenceBelowOneTenBillionth) {
    // 3 * (5e-6)^2 = 7.5e-11 is equal; (1.1e-5)^2 = 1.21e-10 is not.
    EXPECT_TRUE(ApproxEqual(Vec3(1.0f, 2.0f, 3.0f), Vec3(1.0f + 5e-6f, 2.0f + 5e-6f, 3.0f + 5e-6f)));
    EXPECT_FALSE(ApproxEqual(Vec3(0.0f), Vec3(1.1e-5f, 0.0f, 0.0f)));
    EXPECT_TRUE(ApproxEqual(Vec2(1.0f, 1.0f), Vec2(1.0f, 1.0f + 5e-6f)));
    EXPECT_TRUE(ApproxEqual(Color{1.0f, 0.5f, 0.0f, 1.0f}, Color{1.0f, 0.5f + 5e-6f, 0.0f, 1.0f}));
    EXPECT_FALSE(ApproxEqual(colors::kClear, colors::kBlack));  // alpha alone differs
    // The yellow constant is not pure red plus green, so replacing it with (1, 1, 0) would change
    // the colour.
    EXPECT_FALSE(ApproxEqual(colors::kYellow, Color{1.0f, 1.0f, 0.0f, 1.0f}));
}

TEST(Angle, IsUnsignedBetweenZeroAndHalfTurn) {
    struct Case {
        Vec3 from, to;
        float expected;
    };
    // Length does not affect the angle, and a zero vector gives 0. In the last row 1e-4 radians is
    // 0.0057296 degrees; its cosine rounds to 1 in float, so a plain arc cosine would return 0 and
    // miss the tolerance.
    const Case cases[] = {
        {kRight, kUp, 90.0f},
        {kRight, -kRight, 180.0f},
        {kRight, kRight * 5.0f, 0.0f},
        {Vec3(1.0f, 1.0f, 0.0f), kRight, 45.0f},
        {Vec3(0.0f), kRight, 0.0f},
        {Vec3(1.0f, 1e-4f, 0.0f), kRight, 0.0057296f},
    };
    for (const auto& c : cases) EXPECT_NEAR(Angle(c.from, c.to), c.expected, 1e-4f) << c.expected;
}

TEST(SignedAngle, FollowsThePositiveTurnAboutTheAxis) {
    // Yaw +90 turns forward onto right, so that turn reads positive about up.
    EXPECT_NEAR(SignedAngle(kForward, kRight, kUp), 90.0f, 1e-4f);
    // Reversing either the target or the axis flips the sign.
    EXPECT_NEAR(SignedAngle(kForward, -kRight, kUp), -90.0f, 1e-4f);
    EXPECT_NEAR(SignedAngle(kForward, kRight, -kUp), -90.0f, 1e-4f);
    // Opposite vectors have a zero cross product, which gives no sign; the result is then +180.
    EXPECT_NEAR(SignedAngle(kForward, -kForward, kUp), 180.0f, 1e-4f);
}

}  // namespace
}  // namespace cf
