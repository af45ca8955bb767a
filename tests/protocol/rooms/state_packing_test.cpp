// Packed observed-state samples: what survives the trip, within which error, and what a
// packer or an unpacker refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "protocol/rooms/messages.h"

namespace cf::rooms::wire {
namespace {

// The angle between two rotations, in radians.
double AngleBetween(const Quat& a, const Quat& b) {
    // Works in double and divides by both lengths below, so neither float rounding nor a rotation
    // that is slightly off unit length adds to the measured angle.
    double na = std::sqrt(double(a.x) * a.x + double(a.y) * a.y + double(a.z) * a.z + double(a.w) * a.w);
    double nb = std::sqrt(double(b.x) * b.x + double(b.y) * b.y + double(b.z) * b.z + double(b.w) * b.w);
    // The absolute value is needed because a quaternion and its negation are the same rotation;
    // without it the pair would measure as a full turn apart.
    double dot = std::fabs((double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z + double(a.w) * b.w) / (na * nb));
    // The dot product is the cosine of half the angle, hence the factor 2. Rounding can push it
    // just above 1, where acos would give NaN.
    return 2 * std::acos(std::min(1.0, dot));
}

// With count and mask at 0 the values are the complete list. Otherwise count is the full number of
// values, the mask has a bit for each one that changed, and params holds just those, lowest bit
// first.
StateEntry Sample(int32_t view, uint32_t time_ms, Vec3 position, std::vector<float> params = {}, uint8_t count = 0,
                  uint32_t mask = 0) {
    StateEntry e;
    e.view_id = view;
    e.time_ms = time_ms;
    e.position = position;
    e.params = std::move(params);
    e.param_count = count;
    e.params_mask = mask;
    return e;
}

std::size_t PackedSize(const StateRelayed& m) {
    std::vector<uint8_t> packed;
    Error error;
    EXPECT_TRUE(Encode(m, packed, error)) << error.Message();
    return packed.size();
}

// Encodes and decodes through the client's message variant, as a receiver would. If another
// message type comes out, an empty StateRelayed is returned, so the caller's size check fails
// instead of std::get throwing.
StateRelayed RoundTrip(const StateRelayed& in, std::size_t* bytes = nullptr) {
    std::vector<uint8_t> packed;
    Error error;
    EXPECT_TRUE(Encode(in, packed, error)) << error.Message();
    if (bytes) *bytes = packed.size();
    ToClient out;
    EXPECT_TRUE(Decode(packed, out, error)) << error.Message();
    return std::holds_alternative<StateRelayed>(out) ? std::get<StateRelayed>(out) : StateRelayed{};
}

TEST(StatePacking, RandomSamplesComeBackWithinTheirBound) {
    // The fixed seed gives the same samples at each run, so a failure can be repeated.
    std::mt19937 rng(12);
    std::uniform_real_distribution<float> coordinate(-kQuantisedPositionLimit, kQuantisedPositionLimit);
    // Four normally distributed components, scaled to length 1 below, give rotations spread evenly
    // over all directions. Uniform components would crowd towards the corners of the cube.
    std::normal_distribution<float> component(0, 1);
    std::uniform_int_distribution<int32_t> view(1, 2'000'000'000);
    StateRelayed in;
    for (int i = 0; i < 256; ++i) {
        Quat q{component(rng), component(rng), component(rng), component(rng)};
        float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        q = {q.x / n, q.y / n, q.z / n, q.w / n};
        in.entries.push_back({view(rng), static_cast<uint32_t>(rng()), {coordinate(rng), coordinate(rng), coordinate(rng)}, q,
                              {component(rng), component(rng)}});
    }
    // Near ties between the two largest components, the identity and its negation.
    in.entries[0].rotation = {0, 0.70710678f, 0, 0.70710678f};
    // All four components tie for the largest, so whichever one the packer singles out, the
    // rotation must come back the same.
    in.entries[1].rotation = {0.5f, 0.5f, 0.5f, 0.5f};
    in.entries[2].rotation = {0, 0, 0, 1};
    // The same rotation as the entry before, with the opposite sign. Rotations are therefore
    // compared by angle below and not component by component.
    in.entries[3].rotation = {0, 0, 0, -1};
    StateRelayed out = RoundTrip(in);
    ASSERT_EQ(out.entries.size(), in.entries.size());
    for (std::size_t i = 0; i < in.entries.size(); ++i) {
        SCOPED_TRACE(i);
        const StateEntry& a = in.entries[i];
        const StateEntry& b = out.entries[i];
        EXPECT_EQ(b.view_id, a.view_id);
        EXPECT_EQ(b.time_ms, a.time_ms);
        EXPECT_LE(std::fabs(b.position.x - a.position.x), kMaxPositionError);
        EXPECT_LE(std::fabs(b.position.y - a.position.y), kMaxPositionError);
        EXPECT_LE(std::fabs(b.position.z - a.position.z), kMaxPositionError);
        EXPECT_LE(AngleBetween(a.rotation, b.rotation), 0.005) << "about 0.3 degrees";
        // Animator values are compared exactly: only position and rotation are allowed an error.
        EXPECT_EQ(b.params, a.params);
    }
    // And what came back packs to the same bytes again.
    std::vector<uint8_t> once, twice;
    Error error;
    ASSERT_TRUE(Encode(out, once, error));
    ASSERT_TRUE(Encode(RoundTrip(out), twice, error));
    // The samples in out already carry their rounding, so a further trip must not move them again.
    // Otherwise a state passed on several times would drift.
    EXPECT_EQ(once, twice);
}

TEST(StatePacking, FarPositionsAndChangedValuesTravelExactly) {
    StateRelayed in;
    // A float holds 40000.5 and -1e7 exactly, so plain equality is the right check after the trip.
    // The three values come without a mask and so are the full list.
    in.entries.push_back(Sample(5001, 100, {40000.5f, -1e7f, 3}, {1, 2, 3}));
    // Only the second of three animator values changed.
    in.entries.push_back(Sample(2001, 90, {}, {0.25f}, 3, 0b010));
    in.entries.push_back(Sample(2002, 90, {1, 2, 3}));
    StateRelayed out = RoundTrip(in);
    ASSERT_EQ(out.entries.size(), 3u);
    EXPECT_EQ(out.entries[0].position, (Vec3{40000.5f, -1e7f, 3}));
    EXPECT_EQ(out.entries[0].params, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(out.entries[1].params, std::vector<float>{0.25f});
    // The count travels beside the mask, so the receiver knows that the one value it got is the
    // second of three.
    EXPECT_EQ(out.entries[1].param_count, 3);
    EXPECT_EQ(out.entries[1].params_mask, 0b010u);
    EXPECT_TRUE(out.entries[2].params.empty());
    // A sample of the next view at the same time, without values: a third of the 46
    // bytes of three floats, four floats, a full id and a full time.
    StateRelayed more = in;
    more.entries.push_back(Sample(2003, 90, {1, 2, 3}));
    // The difference of the two sizes leaves just the cost of the added entry, since the header
    // and the first three entries are the same in both.
    EXPECT_LE(PackedSize(more) - PackedSize(in), 16u);

    // A memory of the values fills in what a sample left out.
    ParamMemory memory;
    // The first sample is complete and sets all three values. The next has only bit 2 set, so its
    // single 9 replaces the third value and {1, 2, 3} becomes {1, 2, 9}.
    memory.Take(in.entries[0]);
    memory.Take(Sample(5001, 110, {}, {9}, 3, 0b100));
    EXPECT_TRUE(memory.Complete());
    EXPECT_EQ(memory.values, (std::vector<float>{1, 2, 9}));
}

TEST(StatePacking, PackingRefusesSamplesThatCannotTravel) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* label;
        StateEntry entry;
        const char* where;
    };
    // Sample takes no rotation, so the broken one is put in afterwards.
    StateEntry turned = Sample(1001, 0, {});
    turned.rotation = {0, nan, 0, 1};
    // Two rows are about the mask alone. With a count of 2 only bits 0 and 1 exist, so 0b100
    // points past the end; 0b011 announces two values where one is given.
    const std::vector<Case> cases = {
        {"non-finite position", Sample(1001, 0, {nan, 0, 0}), "StateRelayed.entries[0].position"},
        {"non-finite rotation", turned, "StateRelayed.entries[0].rotation"},
        {"non-finite value", Sample(1001, 0, {}, {nan}), "StateRelayed.entries[0].params"},
        {"mask beyond the count", Sample(1001, 0, {}, {1}, 2, 0b100), "StateRelayed.entries[0].params"},
        {"mask and values disagree", Sample(1001, 0, {}, {1}, 3, 0b011), "StateRelayed.entries[0].params"},
        {"view id 0", Sample(0, 0, {}), "StateRelayed.entries[0].view_id"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<uint8_t> out;
        Error error;
        EXPECT_FALSE(Encode(StateRelayed{.entries = {c.entry}}, out, error));
        // The whole path is compared, entry index and field included, so a refusal for the wrong
        // field does not pass.
        EXPECT_EQ(error.where, c.where) << error.Message();
    }
}

}  // namespace
}  // namespace cf::rooms::wire
