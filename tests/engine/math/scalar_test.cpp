/*
 * Pins the edge behaviour of the scalar helpers: wrapping, floored modulo, angle differences,
 * float-to-int conversion and clamped blending. Most tests walk a local table of inputs and
 * expected results and stream the inputs into the failure message, so a failing row can be
 * identified. The tests share no state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/math/scalar.h"

namespace cf {
namespace {

TEST(Repeat, WrapsIntoHalfOpenRange) {
    struct Case {
        float t, length, expected;
    };
    // A zero or negative length has no range to wrap into, and the last two rows fix the answer at
    // 0.
    const Case cases[] = {
        {370.0f, 360.0f, 10.0f}, {-10.0f, 360.0f, 350.0f}, {-720.0f, 360.0f, 0.0f}, {360.0f, 360.0f, 0.0f},
        {7.5f, 2.0f, 1.5f},      {-0.5f, 2.0f, 1.5f},      {5.0f, 0.0f, 0.0f},      {5.0f, -3.0f, 0.0f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(Repeat(c.t, c.length), c.expected) << c.t << " repeat " << c.length;
    }
    // A tiny negative value must not come back as the length itself.
    float r = Repeat(-1e-7f, 360.0f);
    // Floats near 360 are about 3e-5 apart, so -1e-7 + 360 rounds to 360 itself and would break
    // the half-open range.
    EXPECT_GE(r, 0.0f);
    EXPECT_LT(r, 360.0f);
}

TEST(FlooredMod, TakesTheSignOfTheDivisor) {
    struct Case {
        int a, m, expected;
    };
    // -6 is -2 * 5 + 4, giving 4, while 7 is -2 * -5 - 3, giving -3. A zero divisor gives 0, and
    // the smallest int with -1 is listed because that quotient overflows int.
    const Case cases[] = {
        {7, 5, 2},  {-1, 5, 4},  {-5, 5, 0}, {-6, 5, 4}, {7, -5, -3}, {-7, -5, -2},
        {3, 0, 0},  {std::numeric_limits<int>::min(), -1, 0}, {std::numeric_limits<int>::min(), 3, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(FlooredMod(c.a, c.m), c.expected) << c.a << " mod " << c.m;
}

TEST(DeltaAngle, IsTheShortestSignedTurn) {
    struct Case {
        float current, target, expected;
    };
    // A half turn is a tie between both directions and reads as +180, even for a target of -180.
    const Case cases[] = {
        {350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {0, -180, 180}, {0, 540, 180},
        {90, -270, 0}, {-720, 30, 30}, {45, 44, -1},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(DeltaAngle(c.current, c.target), c.expected) << c.current << " -> " << c.target;
    }
}

TEST(FloatToInt, TruncatesTowardZeroAfterClamping) {
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    struct Case {
        float value;
        std::int32_t expected;
    };
    // 2147483520 is the largest float below 2^31 and converts exactly. Converting a float outside
    // the int range is undefined in C++, so clamping has to come first; NaN gives 0.
    const Case cases[] = {
        {2.9f, 2},
        {-2.9f, -2},
        {-0.5f, 0},
        {2147483520.0f, 2147483520},
        {3e9f, kMax},
        {2147483648.0f, kMax},
        {-2147483648.0f, kMin},
        {-3e9f, kMin},
        {std::numeric_limits<float>::infinity(), kMax},
        {-std::numeric_limits<float>::infinity(), kMin},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(FloatToInt(c.value), c.expected) << c.value;
}

TEST(ClampAndBlend, HandleReversedAndEmptyRanges) {
    EXPECT_EQ(Clamp01(1.5f), 1.0f);
    EXPECT_EQ(Clamp01(-0.5f), 0.0f);
    EXPECT_EQ(Clamp(7, 0, 5), 5);
    EXPECT_EQ(Lerp(10.0f, 20.0f, 2.0f), 20.0f);
    EXPECT_EQ(Lerp(10.0f, 20.0f, -1.0f), 10.0f);
    EXPECT_FLOAT_EQ(InverseLerp(10.0f, 20.0f, 12.5f), 0.25f);
    // A reversed range still measures from its first end: (12.5 - 20) / (10 - 20) = 0.75.
    EXPECT_FLOAT_EQ(InverseLerp(20.0f, 10.0f, 12.5f), 0.75f);
    EXPECT_EQ(InverseLerp(5.0f, 5.0f, 5.0f), 0.0f);  // no division by zero
    EXPECT_EQ(InverseLerp(10.0f, 20.0f, 30.0f), 1.0f);
}

}  // namespace
}  // namespace cf
