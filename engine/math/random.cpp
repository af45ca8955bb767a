/*
 * Draws repeatable random numbers. Random turns requests for ranges, indices and points into
 * NextInt and NextFloat calls on the one source it owns, a PCG32 generator or a scripted list. It
 * answers empty and non-finite ranges itself, so a source can rely on lo < hi. Draws advance the
 * source's state, so adding, removing or reordering them changes what later callers get from the
 * same seed.
 */
#include "engine/math/random.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace cf {

Pcg32::Pcg32(std::uint64_t seed, std::uint64_t stream) {
    // The generator reaches its full period only with an odd increment, so the low bit is forced
    // to 1; the shift drops the stream's top bit.
    increment_ = (stream << 1u) | 1u;
    // From state 0 this step just sets the state to the increment. The seed is added next and the
    // second step mixes it in; another order would give other sequences.
    Next();
    state_ += seed;
    Next();
}

std::uint32_t Pcg32::Next() {
    std::uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + increment_;
    auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<std::uint32_t>(old >> 59u);
    // Rotates right by rot. The mask turns a left shift of 32, undefined when rot is 0, into a
    // shift of 0.
    return (xorshifted >> rot) | (xorshifted << ((0u - rot) & 31u));
}

std::uint32_t Pcg32::NextBelow(std::uint32_t bound) {
    if (bound == 0) return 0;
    // Values below the threshold would make the low residues more likely; draw again.
    std::uint32_t threshold = (0u - bound) % bound;
    // For bound 6 the threshold is 2^32 mod 6 = 4: outputs 0 to 3 are redrawn, and the 4294967292
    // left split evenly over six results.
    for (;;) {
        std::uint32_t r = Next();
        if (r >= threshold) return r % bound;
    }
}

std::int32_t Pcg32Source::NextInt(std::int32_t lo, std::int32_t hi) {
    // The subtraction is done in 64 bits because hi - lo can overflow 32 signed bits: -2000000000
    // to 2000000000 spans 4000000000, which fits only unsigned.
    auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(hi) - static_cast<std::int64_t>(lo));
    return static_cast<std::int32_t>(static_cast<std::int64_t>(lo) + generator_.NextBelow(span));
}

float UnitBitsToRange(std::uint32_t bits, float lo, float hi) {
    if (bits == 0xffffffffu) return hi;  // lo + (hi - lo) need not round back to hi
    // t covers [0, 1); fma rounds once on every platform, so the mapping does not depend on
    // whether a compiler fuses the multiply and add.
    double t = double(bits) * (1.0 / 4294967295.0);
    auto value = static_cast<float>(std::fma(double(hi) - double(lo), t, double(lo)));
    if (value < lo) value = lo;
    if (value > hi) value = hi;
    return value;
}

float Pcg32Source::NextFloat(float lo, float hi) { return UnitBitsToRange(generator_.Next(), lo, hi); }

ScriptedRandom::ScriptedRandom(std::vector<std::int32_t> ints, std::vector<float> floats,
                               std::optional<std::uint64_t> thenSeed)
    : ints_(std::move(ints)), floats_(std::move(floats)) {
    // The two lists run out separately, but from then on integer and float draws share this one
    // generator.
    if (thenSeed) after_.emplace(*thenSeed);
}

std::int32_t ScriptedRandom::NextInt(std::int32_t lo, std::int32_t hi) {
    if (nextInt_ == ints_.size()) {
        if (after_) return after_->NextInt(lo, hi);
        throw std::out_of_range("scripted random: no integer left for a draw in [" + std::to_string(lo) + ", " +
                                std::to_string(hi) + ")");
    }
    std::int32_t value = ints_[nextInt_];
    if (value < lo || value >= hi) {
        throw std::out_of_range("scripted random: integer " + std::to_string(value) + " (entry " +
                                std::to_string(nextInt_) + ") is outside [" + std::to_string(lo) + ", " +
                                std::to_string(hi) + ")");
    }
    // Advances only after the range check, so a draw that throws leaves its entry in place.
    ++nextInt_;
    return value;
}

float ScriptedRandom::NextFloat(float lo, float hi) {
    if (nextFloat_ == floats_.size()) {
        if (after_) return after_->NextFloat(lo, hi);
        throw std::out_of_range("scripted random: no float left for a draw in [" + std::to_string(lo) + ", " +
                                std::to_string(hi) + "]");
    }
    float value = floats_[nextFloat_];
    // Written as a negation so that NaN, which fails both comparisons, is rejected too.
    if (!(value >= lo && value <= hi)) {
        throw std::out_of_range("scripted random: float " + std::to_string(value) + " (entry " +
                                std::to_string(nextFloat_) + ") is outside [" + std::to_string(lo) + ", " +
                                std::to_string(hi) + "]");
    }
    ++nextFloat_;
    return value;
}

Random::Random(std::uint64_t seed) : source_(std::make_unique<Pcg32Source>(seed)) {}

Random::Random(std::unique_ptr<RandomSource> source) : source_(std::move(source)) {
    // Together with SetSource ignoring null, this lets the draws use source_ without a check.
    if (!source_) source_ = std::make_unique<Pcg32Source>(0);
}

void Random::Seed(std::uint64_t seed) { source_ = std::make_unique<Pcg32Source>(seed); }

void Random::SetSource(std::unique_ptr<RandomSource> source) {
    if (source) source_ = std::move(source);
}

std::int32_t Random::Range(std::int32_t a, std::int32_t b) {
    if (a >= b) return a;
    return source_->NextInt(a, b);
}

float Random::Range(float a, float b) {
    if (a == b || !std::isfinite(a) || !std::isfinite(b)) return a;
    return a < b ? source_->NextFloat(a, b) : source_->NextFloat(b, a);
}

float Random::Value01() { return source_->NextFloat(0.0f, 1.0f); }

std::size_t Random::PickIndex(std::size_t count) {
    if (count == 0) return 0;
    constexpr auto kMax = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
    // The count is capped at 2147483647 to fit Range's integers. A count of 1 still uses up a
    // draw, though the index can only be 0.
    return static_cast<std::size_t>(Range(0, static_cast<std::int32_t>(count < kMax ? count : kMax)));
}

namespace {
// Rejection sampling fails a try with odds of about 1 in 5 (disc) or 1 in 2 (ball); the cap
// only matters for a scripted source that keeps answering outside.
constexpr int kMaxTries = 64;
}  // namespace

// Draws points in the enclosing square until one lies in the disc, so the number of draws varies,
// two per try. After 64 misses it settles for the centre.
Vec2 Random::InsideUnitCircle() {
    for (int i = 0; i < kMaxTries; ++i) {
        Vec2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (p.x * p.x + p.y * p.y <= 1.0f) return p;
    }
    return Vec2(0.0f);
}

Vec3 Random::InsideUnitSphere() {
    for (int i = 0; i < kMaxTries; ++i) {
        Vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
    }
    return Vec3(0.0f);
}

}  // namespace cf
