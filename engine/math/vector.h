#pragma once
#include "engine/math/types.h"

namespace cf {

// Unit vector along v; the zero vector (and anything shorter than 1e-5) gives zero, never NaN.
Vec3 Normalize(const Vec3& v);
Vec2 Normalize(const Vec2& v);

// The game's vector equality: squared difference below 1e-10.
bool ApproxEqual(const Vec3& a, const Vec3& b);
bool ApproxEqual(const Vec2& a, const Vec2& b);

// Blend from a to b; t is clamped to [0, 1].
Vec3 Lerp(const Vec3& a, const Vec3& b, float t);

// Unsigned angle between two directions in degrees, in [0, 180]; 0 when either is zero.
float Angle(const Vec3& from, const Vec3& to);
// Angle from `from` to `to` in (-180, 180], positive when the turn is clockwise looking along
// `axis` (the same sense as a positive rotation about that axis).
float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis);

}  // namespace cf
