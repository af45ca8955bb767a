#pragma once
#include <limits>

#include "engine/math/types.h"

namespace cf {

inline constexpr float kUnlimitedSpeed = std::numeric_limits<float>::infinity();

// Step from current toward target by at most maxDelta; lands exactly on target (arrival is
// tested by equality). A negative maxDelta moves away.
float MoveTowards(float current, float target, float maxDelta);
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta);
// As MoveTowards, for degrees, along the shortest way round; lands exactly on target.
float MoveTowardsAngle(float current, float target, float maxDelta);

// Critically damped approach of target over about smoothTime seconds. `velocity` is the
// caller's state between frames; maxSpeed caps the speed. It never overshoots the target.
// dt <= 0 returns current and leaves velocity as it was (no division by dt).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt,
                 float maxSpeed = kUnlimitedSpeed);
Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float dt,
                float maxSpeed = kUnlimitedSpeed);
// Degrees, along the shortest way round; the result is not wrapped (350 toward 10 ends at 370).
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt,
                      float maxSpeed = kUnlimitedSpeed);

}  // namespace cf
