#include "engine/math/scalar.h"

#include <cmath>
#include <limits>

namespace cf {

float Clamp(float value, float lo, float hi) {
    if (value < lo) return lo;
    if (value > hi) return hi;
    return value;
}

int Clamp(int value, int lo, int hi) {
    if (value < lo) return lo;
    if (value > hi) return hi;
    return value;
}

float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

float InverseLerp(float a, float b, float value) {
    if (a == b) return 0.0f;
    return Clamp01((value - a) / (b - a));
}

float Repeat(float t, float length) {
    if (!(length > 0.0f)) return 0.0f;
    float r = t - std::floor(t / length) * length;
    // Rounding can land a tiny negative t exactly on length (or just below 0); keep [0, length).
    if (r >= length || r < 0.0f) r = 0.0f;
    return r;
}

int FlooredMod(int a, int m) {
    if (m == 0 || m == -1) return 0;  // -1 also avoids INT_MIN % -1
    int r = a % m;
    if (r != 0 && ((r < 0) != (m < 0))) r += m;
    return r;
}

float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

std::int32_t FloatToInt(float value) {
    if (std::isnan(value)) return 0;
    // 2^31 is exact in float; INT32_MAX is not, so compare against the power of two.
    constexpr float kTwoPow31 = 2147483648.0f;
    if (value >= kTwoPow31) return std::numeric_limits<std::int32_t>::max();
    if (value <= -kTwoPow31) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

}  // namespace cf
