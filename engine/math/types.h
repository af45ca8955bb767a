#pragma once
// The world's axes, named once for every module:
// - Left-handed: +X right, +Y up, +Z forward.
// - Euler angles are degrees, applied roll (about Z) first, then pitch (about X), then yaw (about Y).
// - A positive angle about an axis turns clockwise when looking along the axis: yaw +90 turns
//   +Z onto +X, pitch +90 tips +Z down onto -Y, so Euler(90, y, 0) looks straight down.
// The quaternion algebra of glm already gives exactly these turns for these axes, so glm's
// quaternions and vectors are used as they are; only the axis meaning lives here.
// All game math is single precision.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace cf {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;

inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};
inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};

// glm's quaternion constructor takes w first; this is the no-turn rotation.
inline constexpr Quat kIdentityRotation{1.0f, 0.0f, 0.0f, 0.0f};

}  // namespace cf
