#include <gtest/gtest.h>

#include <cmath>

#include "engine/net/state_track.h"

namespace cf {
namespace {

rooms::wire::StateEntry At(uint32_t time_ms, float x, float yaw_deg = 0, float param = 0) {
    float half = yaw_deg * 3.14159265f / 360.0f;
    return {1001, time_ms, {x, 0, 0}, {0, std::sin(half), 0, std::cos(half)}, {param}};
}

TEST(StateTrack, ReplaysSamplesAFixedDelayBehind) {
    StateTrack track(100);
    // Sent every 50 ms by the owner, each arriving when our clock reads 10020 more.
    for (uint32_t i = 0; i <= 4; ++i) track.Push(At(1000 + 50 * i, 10.0f * i, 0, static_cast<float>(i)), 11020 + 50 * i);

    struct Case {
        uint32_t local_ms;
        float x;
    };
    // Our clock minus 10020, minus the 100 ms delay, is the owner time shown.
    const Case cases[] = {
        {11000, 0.0f},   // before the first sample: hold it
        {11145, 5.0f},   // owner 1025: halfway from sample 0 to 1
        {11170, 10.0f},  // owner 1050: exactly sample 1
        {11210, 18.0f},  // owner 1090: 80 % of the way to sample 2
        {11400, 40.0f},  // past the newest: hold it, never extrapolate
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.local_ms);
        auto s = track.Sample(c.local_ms);
        ASSERT_TRUE(s);
        EXPECT_NEAR(s->position.x, c.x, 1e-4);
        EXPECT_NEAR(s->params.at(0), c.x / 10.0f, 1e-4) << "animator parameters blend with the motion";
    }
}

TEST(StateTrack, IgnoresLateSamplesAndSurvivesClockWrap) {
    StateTrack track(0);
    uint32_t near_wrap = 0xFFFFFFF0u;
    track.Push(At(near_wrap, 0), 500);
    track.Push(At(near_wrap + 32, 32), 532);  // wrapped past zero
    track.Push(At(near_wrap + 16, 99), 540);  // arrives after a newer one: dropped
    EXPECT_EQ(track.Size(), 2u);
    auto s = track.Sample(516);
    ASSERT_TRUE(s);
    EXPECT_NEAR(s->position.x, 16.0f, 1e-4);
}

TEST(StateTrack, RotationTakesTheShortArc) {
    StateSample a{{}, {0, std::sin(0.5f * 3.0543f), 0, std::cos(0.5f * 3.0543f)}, {}};  // yaw +175 degrees
    StateSample b{{}, {0, std::sin(-0.5f * 3.0543f), 0, std::cos(-0.5f * 3.0543f)}, {}};  // yaw -175 degrees
    StateSample mid = Interpolate(a, b, 0.5f);
    // Halfway through the 10-degree turn across 180, not through 0.
    EXPECT_NEAR(std::abs(mid.rotation.y), 1.0f, 1e-3);
    EXPECT_NEAR(mid.rotation.w, 0.0f, 1e-3);
}

}  // namespace
}  // namespace cf
