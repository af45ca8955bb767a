#pragma once
#include "engine/math/types.h"

namespace cf {

// Rotation from Euler angles in degrees (pitch about X, yaw about Y, roll about Z), applied
// roll, then pitch, then yaw. Any angle is accepted (370 is 10).
Quat Euler(float pitch, float yaw, float roll);
Quat Euler(const Vec3& degrees);
// The Euler angles of a rotation, each in [0, 360). Straight up or down (pitch 90 or 270)
// leaves yaw and roll sharing one turn; it is then all put in yaw and roll reads 0.
Vec3 EulerAngles(const Quat& rotation);

// Turn of `degrees` about `axis`; a zero axis gives no turn.
Quat AngleAxis(float degrees, const Vec3& axis);

// Rotation whose forward (+Z) is `forward` and whose up leans toward `up`. A zero forward
// gives no turn; a forward along `up` takes the shortest turn from +Z onto it.
Quat LookRotation(const Vec3& forward, const Vec3& up = kUp);

// Shortest rotation turning direction `from` onto `to`; zero vectors give no turn.
Quat FromToRotation(const Vec3& from, const Vec3& to);

// Spherical and normalised-linear blends along the shortest way; t is clamped to [0, 1].
Quat Slerp(const Quat& a, const Quat& b, float t);
Quat Lerp(const Quat& a, const Quat& b, float t);

// Angle in degrees between two rotations, in [0, 180].
float Angle(const Quat& a, const Quat& b);

}  // namespace cf
