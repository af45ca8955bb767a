#pragma once
// Seeded randomness for the generator. Our own generator and draws instead of <random>'s
// distributions, whose results differ between standard libraries: the same seed must give the
// same bytes wherever the tool is built.
#include <cmath>
#include <cstdint>

namespace cf::mapgen {

inline std::uint64_t splitMix64(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// xoshiro256** seeded through splitmix64. Each generation stage takes its own stream
// (seed, stage), so a change in one stage leaves the others' draws as they were.
class Rng {
public:
    Rng(std::uint64_t seed, std::uint64_t stream) {
        std::uint64_t s = seed ^ (stream * 0xD1B54A32D192ED03ull);
        for (auto& word : state_) word = splitMix64(s);
    }

    std::uint64_t next() {
        const std::uint64_t result = rotl(state_[1] * 5, 7) * 9;
        const std::uint64_t t = state_[1] << 17;
        state_[2] ^= state_[0];
        state_[3] ^= state_[1];
        state_[1] ^= state_[2];
        state_[0] ^= state_[3];
        state_[2] ^= t;
        state_[3] = rotl(state_[3], 45);
        return result;
    }

    // Uniform in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    // Uniform in [lo, hi).
    double uniform(double lo, double hi) { return lo + (hi - lo) * unit(); }
    // Uniform integer in [0, n), n > 0.
    int below(int n) { return static_cast<int>(unit() * n); }
    bool chance(double p) { return unit() < p; }

private:
    static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    std::uint64_t state_[4];
};

// Smooth value noise on the plane: hashed lattice values in [-1, 1], quintic blend.
class ValueNoise {
public:
    explicit ValueNoise(std::uint64_t seed) : seed_(seed) {}

    double at(double x, double y) const {
        double fx = std::floor(x), fy = std::floor(y);
        auto ix = static_cast<std::int64_t>(fx), iy = static_cast<std::int64_t>(fy);
        double tx = fade(x - fx), ty = fade(y - fy);
        double a = lattice(ix, iy), b = lattice(ix + 1, iy);
        double c = lattice(ix, iy + 1), d = lattice(ix + 1, iy + 1);
        return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
    }

    // Fractal sum of octaves, roughly in [-1, 1].
    double fractal(double x, double y, int octaves, double gain = 0.5) const {
        double sum = 0, amplitude = 1, norm = 0, frequency = 1;
        for (int o = 0; o < octaves; ++o) {
            sum += amplitude * at(x * frequency + o * 17.13, y * frequency - o * 9.71);
            norm += amplitude;
            amplitude *= gain;
            frequency *= 2.03;
        }
        return sum / norm;
    }

private:
    static double fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }
    double lattice(std::int64_t ix, std::int64_t iy) const {
        std::uint64_t s = seed_ ^ (static_cast<std::uint64_t>(ix) * 0x9E3779B97F4A7C15ull) ^
                          (static_cast<std::uint64_t>(iy) * 0xC2B2AE3D27D4EB4Full);
        return static_cast<double>(splitMix64(s) >> 11) * 0x1.0p-52 - 1.0;
    }
    std::uint64_t seed_;
};

}  // namespace cf::mapgen
