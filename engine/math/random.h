#pragma once
// One random source per World, never a process-wide one, so a match with the same seed and
// inputs replays the same draws. The generator and the mapping of its bits to ranges are
// defined here bit for bit (no std distributions), so draws match across compilers.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <ranges>
#include <vector>

#include "engine/math/types.h"

namespace cf {

// PCG32 (XSH-RR output, 64-bit state, selectable stream), as published by its author.
class Pcg32 {
public:
    static constexpr std::uint64_t kDefaultStream = 0xda3e39cb94b95bdbULL;
    explicit Pcg32(std::uint64_t seed, std::uint64_t stream = kDefaultStream);
    std::uint32_t Next();
    // Uniform in [0, bound) without modulo bias; bound 0 gives 0.
    std::uint32_t NextBelow(std::uint32_t bound);

private:
    std::uint64_t state_ = 0;
    std::uint64_t increment_ = 0;
};

// Maps a generator output onto [lo, hi] (lo <= hi, finite): 0 gives lo, 0xffffffff gives hi.
float UnitBitsToRange(std::uint32_t bits, float lo, float hi);

// What Random draws from: the real generator, or a scripted sequence in tests.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // Called with lo < hi; returns a value in [lo, hi).
    virtual std::int32_t NextInt(std::int32_t lo, std::int32_t hi) = 0;
    // Called with finite lo < hi; returns a value in [lo, hi], both ends included.
    virtual float NextFloat(float lo, float hi) = 0;
};

class Pcg32Source final : public RandomSource {
public:
    explicit Pcg32Source(std::uint64_t seed) : generator_(seed) {}
    std::int32_t NextInt(std::int32_t lo, std::int32_t hi) override;
    float NextFloat(float lo, float hi) override;

private:
    Pcg32 generator_;
};

// Hands out the given values in order, one list for integer draws and one for float draws.
// A value outside the range being drawn is a broken test and throws std::out_of_range, as
// does running out of values, unless a seed is given to carry on with the real generator.
class ScriptedRandom final : public RandomSource {
public:
    ScriptedRandom(std::vector<std::int32_t> ints, std::vector<float> floats,
                   std::optional<std::uint64_t> thenSeed = std::nullopt);
    std::int32_t NextInt(std::int32_t lo, std::int32_t hi) override;
    float NextFloat(float lo, float hi) override;
    std::size_t intsLeft() const { return ints_.size() - nextInt_; }
    std::size_t floatsLeft() const { return floats_.size() - nextFloat_; }

private:
    std::vector<std::int32_t> ints_;
    std::vector<float> floats_;
    std::size_t nextInt_ = 0;
    std::size_t nextFloat_ = 0;
    std::optional<Pcg32Source> after_;
};

class Random {
public:
    explicit Random(std::uint64_t seed = 0);
    explicit Random(std::unique_ptr<RandomSource> source);

    // Back to the real generator, started afresh from seed.
    void Seed(std::uint64_t seed);
    void SetSource(std::unique_ptr<RandomSource> source);

    // [a, b), upper bound excluded; a >= b gives a without drawing.
    std::int32_t Range(std::int32_t a, std::int32_t b);
    // Between a and b with both ends included, in either order; a == b or a non-finite bound
    // gives a without drawing.
    float Range(float a, float b);
    // [0, 1], both ends included.
    float Value01();

    // Uniform index in [0, count); count 0 gives 0 without drawing.
    std::size_t PickIndex(std::size_t count);
    // A uniformly chosen element, or nullptr for an empty range.
    template <std::ranges::random_access_range R>
    auto Pick(R&& items) -> decltype(std::addressof(*std::ranges::begin(items))) {
        auto count = static_cast<std::size_t>(std::ranges::size(items));
        if (count == 0) return nullptr;
        return std::addressof(std::ranges::begin(items)[static_cast<std::ptrdiff_t>(PickIndex(count))]);
    }

    // Uniform points in the unit disc (XY) and unit ball.
    Vec2 InsideUnitCircle();
    Vec3 InsideUnitSphere();

private:
    std::unique_ptr<RandomSource> source_;
};

}  // namespace cf
