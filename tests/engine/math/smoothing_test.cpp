/*
 * Checks the helpers that move a value towards a target over several frames, either by a fixed
 * step or by damped smoothing, for floats, angles and vectors. The tests feed each result back in
 * as the next current value, as a frame loop would, and the damping tests also carry a velocity
 * that the call updates by reference. They look at the end point and, for the linear damping, at
 * each frame on the way.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>

#include "engine/math/smoothing.h"

namespace cf {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

TEST(MoveTowards, LandsExactlyOnTheTarget) {
    float value = 0.0f;
    int steps = 0;
    // The exact comparison ends the loop only if the last step snaps to the target: 0.3, 0.6, 0.9,
    // then 1. The cap of 100 keeps a miss from looping forever.
    while (value != 1.0f && steps < 100) {
        value = MoveTowards(value, 1.0f, 0.3f);
        ++steps;
    }
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(MoveTowards(5.0f, -5.0f, 20.0f), -5.0f);

    Vec3 target(1.0f, 2.0f, 2.0f);  // three units away
    Vec3 position(0.0f);
    for (int i = 0; i < 3; ++i) position = MoveTowards(position, target, 1.0f);
    EXPECT_EQ(position, target);
    // Distance and step are both zero here, so scaling by step over distance would give NaN.
    EXPECT_EQ(MoveTowards(target, target, 0.0f), target);
}

TEST(MoveTowardsAngle, GoesTheShortWayAndEndsOnTheGivenTarget) {
    EXPECT_FLOAT_EQ(MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f);
    EXPECT_FLOAT_EQ(MoveTowardsAngle(10.0f, 350.0f, 5.0f), 5.0f);
    float angle = 350.0f;
    // The short turn from 350 to 10 is 20 degrees, or four steps of 5. The final value has to be
    // the target as written, 10, and not the equivalent 370.
    for (int i = 0; i < 10 && angle != 10.0f; ++i) angle = MoveTowardsAngle(angle, 10.0f, 5.0f);
    EXPECT_EQ(angle, 10.0f);
}

// Velocity is a change divided by frame time, so a frame of zero length must leave both the value
// and the carried velocity alone.
TEST(SmoothDamp, ZeroFrameTimeReturnsCurrentWithoutTouchingVelocity) {
    float velocity = 3.0f;
    EXPECT_EQ(SmoothDamp(2.0f, 2.0f, velocity, 0.3f, 0.0f), 2.0f);
    EXPECT_EQ(SmoothDamp(2.0f, 9.0f, velocity, 0.3f, 0.0f), 2.0f);
    EXPECT_EQ(velocity, 3.0f);
    EXPECT_EQ(SmoothDampAngle(350.0f, 10.0f, velocity, 0.3f, 0.0f), 350.0f);
    Vec3 velocity3(1.0f);
    EXPECT_EQ(SmoothDamp(Vec3(4.0f), Vec3(0.0f), velocity3, 0.3f, 0.0f), Vec3(4.0f));
    EXPECT_EQ(velocity3, Vec3(1.0f));
}

TEST(SmoothDamp, ApproachesWithoutOvershootAndRespectsMaxSpeed) {
    struct Case {
        float from, to, smoothTime, maxSpeed;
    };
    const Case cases[] = {
        {0, 10, 0.3f, kUnlimitedSpeed}, {10, -4, 0.5f, kUnlimitedSpeed}, {0, 100, 0.2f, 20.0f},
        {0, 1, 0.0f, kUnlimitedSpeed},  // zero smoothing time must not divide by zero
    };
    for (const auto& c : cases) {
        float value = c.from, velocity = 0.0f;
        // Multiplying by this sign lets the same two checks, no step back and no overshoot, serve
        // rising and falling cases.
        float direction = c.to > c.from ? 1.0f : -1.0f;
        for (int frame = 0; frame < 600; ++frame) {
            float next = SmoothDamp(value, c.to, velocity, c.smoothTime, kFrame, c.maxSpeed);
            ASSERT_TRUE(std::isfinite(next));
            ASSERT_GE((next - value) * direction, 0.0f) << "moved backwards at frame " << frame;
            ASSERT_LE((next - c.to) * direction, 0.0f) << "passed the target at frame " << frame;
            // For the row limited to 20 units per second this allows about 0.333 per frame; the
            // small factor and offset absorb rounding.
            ASSERT_LE(std::abs(next - value), c.maxSpeed * kFrame * 1.001f + 1e-6f) << "too fast at frame " << frame;
            value = next;
        }
        EXPECT_NEAR(value, c.to, 1e-3f) << c.from << " -> " << c.to;
    }
}

TEST(SmoothDampAngle, WrapsTheShortWayButReturnsUnwrappedValues) {
    float angle = 350.0f, velocity = 0.0f;
    for (int frame = 0; frame < 600; ++frame) angle = SmoothDampAngle(angle, 10.0f, velocity, 0.3f, kFrame);
    // The turn is +20 from 350, so the angle settles at 370. Wrapping it to 10 would make it jump
    // by a full turn between frames.
    EXPECT_NEAR(angle, 370.0f, 1e-3f);
    angle = 10.0f;
    // Velocity left from the first run would leak into the second.
    velocity = 0.0f;
    for (int frame = 0; frame < 600; ++frame) angle = SmoothDampAngle(angle, 350.0f, velocity, 0.3f, kFrame);
    EXPECT_NEAR(angle, -10.0f, 1e-3f);
}

TEST(SmoothDamp, VectorFormConvergesAlongTheLineWithinMaxSpeed) {
    // The target is 50 units away, so at 10 units per second the trip needs at least 5 of the 15
    // simulated seconds.
    Vec3 position(0.0f), velocity(0.0f), target(30.0f, 0.0f, 40.0f);
    for (int frame = 0; frame < 900; ++frame) {
        Vec3 next = SmoothDamp(position, target, velocity, 0.3f, kFrame, 10.0f);
        // The limit applies to the length of the whole step, not to each component.
        ASSERT_LE(glm::length(next - position), 10.0f * kFrame * 1.001f) << "frame " << frame;
        ASSERT_LE(glm::length(target - next), glm::length(target - position) + 1e-5f) << "frame " << frame;
        position = next;
    }
    EXPECT_NEAR(glm::length(target - position), 0.0f, 1e-3f);
}

}  // namespace
}  // namespace cf
