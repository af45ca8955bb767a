/*
 * Builds, reads back, blends and measures rotations held as glm quaternions. Angles cross the
 * interface in degrees and become radians only next to the glm and std calls. Directions first go
 * through Normalize, whose zero result for very short vectors selects the identity or a fallback;
 * LookRotation passes its degenerate case on to FromToRotation. The functions share no state.
 */
#include "engine/math/rotation.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

#include "engine/math/scalar.h"
#include "engine/math/vector.h"

namespace cf {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = kPi / 180.0;
constexpr double kRadToDeg = 180.0 / kPi;

// Gives [0, 360) for negative input too: -90 becomes 270.
float WrapDegrees(double degrees) { return Repeat(float(degrees), 360.0f); }

}  // namespace

Quat Euler(float pitch, float yaw, float roll) {
    Quat qx = glm::angleAxis(float(pitch * kDegToRad), kRight);
    Quat qy = glm::angleAxis(float(yaw * kDegToRad), kUp);
    Quat qz = glm::angleAxis(float(roll * kDegToRad), kForward);
    // Rightmost turn applies first: roll, then pitch, then yaw.
    return qy * qx * qz;
}

Quat Euler(const Vec3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }

Vec3 EulerAngles(const Quat& rotation) {
    Quat q = glm::normalize(rotation);
    double w = q.w, x = q.x, y = q.y, z = q.z;
    // Entries of the rotation matrix R = Ry * Rx * Rz (row, column) that the three angles
    // can be read from.
    double m12 = 2.0 * (y * z - w * x);  // -sin(pitch)
    double m02 = 2.0 * (x * z + w * y);
    double m22 = 1.0 - 2.0 * (x * x + y * y);
    double m10 = 2.0 * (x * y + w * z);
    double m11 = 1.0 - 2.0 * (x * x + z * z);
    double sinPitch = -m12;
    // Rounding can push the value slightly past 1, where asin returns NaN.
    if (sinPitch > 1.0) sinPitch = 1.0;
    if (sinPitch < -1.0) sinPitch = -1.0;
    double pitch = std::asin(sinPitch);
    double yaw = 0.0;
    double roll = 0.0;
    // m02, m22, m10 and m11 all carry a factor cos(pitch). Within about 0.06 degrees of straight
    // up or down it is almost zero and atan2 would read rounding noise.
    if (std::abs(sinPitch) < 0.9999995) {
        yaw = std::atan2(m02, m22);
        roll = std::atan2(m10, m11);
    } else {
        double m00 = 1.0 - 2.0 * (y * y + z * z);
        double m20 = 2.0 * (x * z - w * y);
        // With pitch at 90 these two entries depend only on yaw minus roll, so Euler(90, 30, 10)
        // reads back as yaw 20, roll 0.
        yaw = std::atan2(-m20, m00);
    }
    return Vec3(WrapDegrees(pitch * kRadToDeg), WrapDegrees(yaw * kRadToDeg), WrapDegrees(roll * kRadToDeg));
}

Quat AngleAxis(float degrees, const Vec3& axis) {
    Vec3 unit = Normalize(axis);
    if (unit == Vec3(0.0f)) return kIdentityRotation;
    return glm::angleAxis(float(degrees * kDegToRad), unit);
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    Vec3 z = Normalize(forward);
    if (z == Vec3(0.0f)) return kIdentityRotation;
    Vec3 x = Normalize(glm::cross(up, z));
    // An up that is zero or parallel to z gives no right axis to build on.
    if (x == Vec3(0.0f)) return FromToRotation(kForward, z);
    Vec3 y = glm::cross(z, x);
    // Columns are where the rotation sends +X, +Y and +Z.
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

Quat FromToRotation(const Vec3& from, const Vec3& to) {
    Vec3 a = Normalize(from);
    Vec3 b = Normalize(to);
    if (a == Vec3(0.0f) || b == Vec3(0.0f)) return kIdentityRotation;
    float cosine = glm::dot(a, b);
    if (cosine >= 1.0f - 1e-6f) return kIdentityRotation;
    if (cosine <= -1.0f + 1e-6f) {
        // Opposite directions: any perpendicular axis works; prefer one in the plane of world
        // up so that turning +Z onto -Z is a half yaw, not a flip upside down.
        Vec3 axis = Normalize(kUp - a * glm::dot(kUp, a));
        // When a itself points along world up or down, the projection above vanishes.
        if (axis == Vec3(0.0f)) axis = Normalize(kRight - a * glm::dot(kRight, a));
        return glm::angleAxis(float(kPi), axis);
    }
    Vec3 axis = glm::cross(a, b);
    // s is 2 * cos(half angle) and the cross product's length is sin(angle), so dividing by s
    // leaves sin(half angle). For 90 degrees s is 1.414, and w and the axis part are both 0.707.
    // The opposite case has returned already, which keeps s away from zero.
    float s = std::sqrt((1.0f + cosine) * 2.0f);
    return glm::normalize(Quat(s * 0.5f, axis.x / s, axis.y / s, axis.z / s));
}

Quat Slerp(const Quat& a, const Quat& b, float t) {
    return glm::normalize(glm::slerp(a, b, Clamp01(t)));
}

Quat Lerp(const Quat& a, const Quat& b, float t) {
    t = Clamp01(t);
    // b and -b are the same rotation; the one on a's side gives the shorter blend.
    Quat target = glm::dot(a, b) < 0.0f ? -b : b;
    Quat mixed(a.w + (target.w - a.w) * t, a.x + (target.x - a.x) * t, a.y + (target.y - a.y) * t,
               a.z + (target.z - a.z) * t);
    float length = glm::length(mixed);
    return length > 0.0f ? mixed / length : kIdentityRotation;
}

float Angle(const Quat& a, const Quat& b) {
    // The dot product is the cosine of half the angle, hence the doubling below; abs makes q and
    // -q count as equal.
    double d = std::abs(double(glm::dot(glm::normalize(a), glm::normalize(b))));
    if (d > 1.0) d = 1.0;
    return float(2.0 * std::acos(d) * kRadToDeg);
}

}  // namespace cf
