/*
 * Moves a value toward a target frame by frame, either by a bounded step or by a damped spring.
 * The degree variants turn the target into current plus the shortest turn and then use the linear
 * versions. The spring's only memory is the caller's velocity, so the same variable has to be
 * passed in each frame.
 */
#include "engine/math/smoothing.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

#include "engine/math/scalar.h"

namespace cf {

namespace {

// Smoothing times below this would make the spring stiff enough to blow up numerically.
constexpr float kMinSmoothTime = 0.0001f;

struct Spring {
    float omega;
    float decay;  // approximation of exp(-omega * dt), good to well under 0.1 %
};

Spring MakeSpring(float smoothTime, float dt) {
    float omega = 2.0f / std::max(kMinSmoothTime, smoothTime);
    float x = omega * dt;
    // The polynomial stands in for exp(x) and is at least 1 for x >= 0, so decay stays within (0,
    // 1] however long the frame is. For x = 0.1 it gives 0.9049, against 0.9048 exactly.
    return {omega, 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x)};
}

}  // namespace

float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
    Vec3 delta = target - current;
    float distance = glm::length(delta);
    // The zero test also covers a negative maxDelta, where the division below would otherwise be 0
    // / 0.
    if (distance == 0.0f || (maxDelta >= 0.0f && distance <= maxDelta)) return target;
    return current + delta / distance * maxDelta;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    // Returns target as given, not current + delta: 350 toward 10 with a step of 30 gives 10, not
    // 370. A partial step is not wrapped, so 358 toward 10 by 5 gives 363.
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt, float maxSpeed) {
    if (!(dt > 0.0f)) return current;
    Spring spring = MakeSpring(smoothTime, dt);
    float change = current - target;
    float goal = target;
    float maxChange = maxSpeed * std::max(kMinSmoothTime, smoothTime);
    // Capping the distance caps the speed: with maxSpeed 10 and smoothTime 0.5 the spring sees at
    // most 5 units. An infinite maxSpeed caps nothing.
    change = Clamp(change, -maxChange, maxChange);
    // The spring now aims at this nearer point; goal keeps the real target for the check below.
    target = current - change;
    float temp = (velocity + spring.omega * change) * dt;
    velocity = (velocity - spring.omega * temp) * spring.decay;
    float result = target + (change + temp) * spring.decay;
    // Never pass the goal: a spring with a capped speed can otherwise step beyond it.
    if ((goal - current > 0.0f) == (result > goal)) {
        result = goal;
        // Leftover speed would carry the next frame past the goal.
        velocity = 0.0f;
    }
    return result;
}

Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float dt,
                float maxSpeed) {
    if (!(dt > 0.0f)) return current;
    Spring spring = MakeSpring(smoothTime, dt);
    Vec3 change = current - target;
    Vec3 goal = target;
    float maxChange = maxSpeed * std::max(kMinSmoothTime, smoothTime);
    float length = glm::length(change);
    if (length > maxChange) change = change / length * maxChange;
    Vec3 limitedTarget = current - change;
    Vec3 temp = (velocity + spring.omega * change) * dt;
    velocity = (velocity - spring.omega * temp) * spring.decay;
    Vec3 result = limitedTarget + (change + temp) * spring.decay;
    // A positive dot product means the result lies beyond the goal in the direction of travel.
    if (glm::dot(goal - current, result - goal) > 0.0f) {
        result = goal;
        velocity = Vec3(0.0f);
    }
    return result;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt,
                      float maxSpeed) {
    return SmoothDamp(current, current + DeltaAngle(current, target), velocity, smoothTime, dt, maxSpeed);
}

}  // namespace cf
