#pragma once
#include <cstdint>

namespace cf {

float Clamp(float value, float lo, float hi);
int Clamp(int value, int lo, int hi);
float Clamp01(float value);

// Blend from a to b; t is clamped to [0, 1].
float Lerp(float a, float b, float t);
// Where value lies between a and b, clamped to [0, 1]; 0 when a == b.
float InverseLerp(float a, float b, float value);

// Floored modulo for wrapping angles and indices: the result lies in [0, length) for any t,
// negative ones included. A length <= 0 gives 0.
float Repeat(float t, float length);
// Integer floored modulo: the result has the sign of m (in [0, m) for m > 0); m == 0 gives 0.
int FlooredMod(int a, int m);

// Shortest turn from current to target in degrees, in (-180, 180].
float DeltaAngle(float current, float target);

// Truncation toward zero after clamping to the int range; NaN gives 0.
std::int32_t FloatToInt(float value);

}  // namespace cf
