/*
 * Fixes the behaviour of the random numbers that replays depend on: the raw generator, the mapping
 * of its bits onto integer and float ranges, and the helpers built on those draws. Integer ranges
 * leave out the upper bound while float ranges include it. The tests use fixed seeds, so even the
 * statistical ones give the same result on each run. A scripted source can replace the generator
 * to feed chosen draws.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/math/random.h"

namespace cf {
namespace {

TEST(Pcg32, MatchesThePublishedReferenceOutput) {
    // The first outputs of the reference implementation for seed 42, stream 54.
    Pcg32 generator(42u, 54u);
    const std::uint32_t expected[] = {0xa15c02b7u, 0x7b47f409u, 0xba1d3330u, 0x83d2f293u, 0xbfa4784bu, 0xcbed606eu};
    for (std::uint32_t value : expected) EXPECT_EQ(generator.Next(), value);
}

TEST(Random, SameSeedReplaysTheSameDraws) {
    Random a(1234), b(1234), c(1235);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        std::int32_t x = a.Range(0, 1000);
        EXPECT_EQ(x, b.Range(0, 1000));
        float f = a.Range(-5.0f, 5.0f);
        EXPECT_EQ(f, b.Range(-5.0f, 5.0f));
        // The || stops at the first difference, after which c draws no more; that is fine, because
        // c only has to differ once. a and b draw in step throughout.
        differs = differs || x != c.Range(0, 1000) || f != c.Range(-5.0f, 5.0f);
    }
    EXPECT_TRUE(differs);
    // Seeding again must drop all progress: after 200 draws, a continues exactly like a newly
    // built generator.
    a.Seed(1234);
    Random fresh(1234);
    EXPECT_EQ(a.Range(0, 1 << 30), fresh.Range(0, 1 << 30));
}

TEST(Random, IntegerRangeExcludesTheUpperBound) {
    Random random(7);
    struct Case {
        std::int32_t a, b;
    };
    // {0, 1} can only give 0. The last case is 2^32 - 1 values wide, which does not fit a signed
    // 32-bit difference.
    const Case cases[] = {{0, 1}, {-3, 3}, {10, 13}, {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()}};
    for (const auto& c : cases) {
        for (int i = 0; i < 2000; ++i) {
            std::int32_t v = random.Range(c.a, c.b);
            ASSERT_GE(v, c.a);
            ASSERT_LT(v, c.b);
        }
    }
    // An empty or reversed integer range returns its first argument instead of failing.
    EXPECT_EQ(random.Range(5, 5), 5);
    EXPECT_EQ(random.Range(7, 3), 7);
}

TEST(Random, IntegerRangeIsUniform) {
    Random random(99);
    std::array<int, 10> counts{};
    constexpr int kDraws = 100000;
    for (int i = 0; i < kDraws; ++i) ++counts[static_cast<std::size_t>(random.Range(0, 10))];
    for (int count : counts) {
        // Each bucket expects 10000 with a standard deviation of about 95, so the allowed 1000 is
        // more than ten deviations.
        EXPECT_NEAR(count, kDraws / 10, kDraws / 100);  // 10 % of a bucket is far beyond chance
    }
}

TEST(Random, FloatRangeIncludesBothEnds) {
    // The extreme generator outputs map exactly onto the bounds, in either order of bounds.
    struct Case {
        float lo, hi;
    };
    // 0.1 and 0.3 have no exact binary form, and next to 1e30 the lower bound vanishes in the
    // subtraction; the ends must still come out exactly, hence EXPECT_EQ.
    const Case cases[] = {{0.0f, 1.0f}, {0.1f, 0.3f}, {-1000.5f, 3.25f}, {1e-3f, 1e30f}};
    for (const auto& c : cases) {
        EXPECT_EQ(UnitBitsToRange(0u, c.lo, c.hi), c.lo);
        EXPECT_EQ(UnitBitsToRange(0xffffffffu, c.lo, c.hi), c.hi);
        float middle = UnitBitsToRange(0x80000000u, c.lo, c.hi);
        EXPECT_GE(middle, c.lo);
        EXPECT_LE(middle, c.hi);
    }
    Random random(3);
    for (int i = 0; i < 2000; ++i) {
        // Unlike the integer version, reversed float bounds still span the whole interval.
        float v = random.Range(2.0f, -2.0f);
        ASSERT_GE(v, -2.0f);
        ASSERT_LE(v, 2.0f);
    }
    EXPECT_EQ(random.Range(4.0f, 4.0f), 4.0f);
}

TEST(Random, DrawsArePinnedForEveryBuild) {
    // Replays are shared across machines; these values must never change.
    Random random(20240611);
    std::vector<std::int32_t> ints;
    // Integers are drawn before floats because both advance the same generator; swapping the
    // loops, or using a different number of raw outputs per draw, changes the values below.
    for (int i = 0; i < 5; ++i) ints.push_back(random.Range(0, 100));
    std::vector<float> floats;
    for (int i = 0; i < 3; ++i) floats.push_back(random.Range(-10.0f, 10.0f));
    EXPECT_EQ(ints, (std::vector<std::int32_t>{19, 9, 84, 78, 84}));
    EXPECT_EQ(floats, (std::vector<float>{-7.16020966f, 3.10562968f, 0.634603262f}));
}

TEST(Random, PicksAndPointsStayInside) {
    Random random(11);
    std::vector<int> empty;
    EXPECT_EQ(random.Pick(empty), nullptr);
    const std::array<int, 3> items{4, 5, 6};
    std::array<bool, 3> seen{};
    for (int i = 0; i < 300; ++i) {
        const int* picked = random.Pick(items);
        ASSERT_NE(picked, nullptr);
        // Pick returns a pointer into the container, so subtracting the start gives the index; a
        // copy would break this.
        seen[static_cast<std::size_t>(picked - items.data())] = true;
    }
    EXPECT_EQ(seen, (std::array<bool, 3>{true, true, true}));
    for (int i = 0; i < 1000; ++i) {
        Vec2 p = random.InsideUnitCircle();
        ASSERT_LE(p.x * p.x + p.y * p.y, 1.0f);
        Vec3 q = random.InsideUnitSphere();
        ASSERT_LE(q.x * q.x + q.y * q.y + q.z * q.z, 1.0f);
    }
}

TEST(ScriptedRandom, HandsOutTheScriptThenFailsOrCarriesOn) {
    // Integers and floats are scripted in separate lists, each used up in its own order. Pick
    // takes from the integer list: the 2 selects 'c'.
    Random random(std::make_unique<ScriptedRandom>(std::vector<std::int32_t>{3, 0, 2}, std::vector<float>{0.25f, 1.0f}));
    EXPECT_EQ(random.Range(0, 10), 3);
    EXPECT_EQ(random.Range(5, 5), 5);  // an empty range draws nothing
    EXPECT_EQ(random.Range(0, 1), 0);
    const std::vector<char> letters{'a', 'b', 'c'};
    EXPECT_EQ(*random.Pick(letters), 'c');
    EXPECT_EQ(random.Value01(), 0.25f);
    EXPECT_EQ(random.Range(0.0f, 1.0f), 1.0f);  // the upper end is a legal float draw
    // Both lists are used up by now, and without a seed to carry on with, a further draw throws.
    EXPECT_THROW(random.Range(0, 10), std::out_of_range);
    EXPECT_THROW(random.Value01(), std::out_of_range);

    Random outside(std::make_unique<ScriptedRandom>(std::vector<std::int32_t>{10}, std::vector<float>{2.0f}));
    EXPECT_THROW(outside.Range(0, 10), std::out_of_range);  // 10 is outside [0, 10)
    EXPECT_THROW(outside.Range(0.0f, 1.0f), std::out_of_range);

    // The third argument seeds a generator for draws past the script. The scripted 1 does not
    // advance it, so the next draw equals the first one of Random(5).
    Random carriesOn(std::make_unique<ScriptedRandom>(std::vector<std::int32_t>{1}, std::vector<float>{}, 5u));
    Random seeded(5);
    EXPECT_EQ(carriesOn.Range(0, 10), 1);
    EXPECT_EQ(carriesOn.Range(0, 1000), seeded.Range(0, 1000));
}

}  // namespace
}  // namespace cf
