#include "engine/math/vector.h"

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include <cmath>

#include "engine/math/scalar.h"

namespace cf {

namespace {
constexpr float kNormalizeMinLength = 1e-5f;
constexpr float kApproxSquared = 1e-10f;
}  // namespace

Vec3 Normalize(const Vec3& v) {
    float length = glm::length(v);
    return length > kNormalizeMinLength ? v / length : Vec3(0.0f);
}

Vec2 Normalize(const Vec2& v) {
    float length = glm::length(v);
    return length > kNormalizeMinLength ? v / length : Vec2(0.0f);
}

bool ApproxEqual(const Vec3& a, const Vec3& b) {
    Vec3 d = a - b;
    return glm::dot(d, d) < kApproxSquared;
}

bool ApproxEqual(const Vec2& a, const Vec2& b) {
    Vec2 d = a - b;
    return glm::dot(d, d) < kApproxSquared;
}

Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * Clamp01(t); }

float Angle(const Vec3& from, const Vec3& to) {
    // Double keeps nearly parallel directions from reading 0 or a few hundredths of a degree
    // off: in float, 1 + 1e-8 is already 1.
    glm::dvec3 a(from), b(to);
    double lengths = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    if (lengths < 1e-15) return 0.0f;
    double cosine = glm::dot(a, b) / lengths;
    if (cosine > 1.0) cosine = 1.0;
    if (cosine < -1.0) cosine = -1.0;
    return float(std::acos(cosine) * (180.0 / 3.14159265358979323846));
}

float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis) {
    float angle = Angle(from, to);
    // In these axes cross(a, b) points along the axis a positive turn from a to b goes about.
    float side = glm::dot(axis, glm::cross(from, to));
    return side < 0.0f ? -angle : angle;
}

}  // namespace cf
