#pragma once
// A simulated body. The colliders on its object and on descendants that have no body of
// their own make up its shape; its mass is given, not derived from them. Forces, impulses
// and velocity changes asked for between physics steps are gathered and applied at the
// start of the next step.

#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/core/world.h"

namespace cf {

namespace physics_detail {
struct Body;
}

enum class ForceMode : std::uint8_t {
    Force,           // newtons, over the step: depends on mass
    Acceleration,    // metres per second squared, over the step: ignores mass
    Impulse,         // newton-seconds, at once: depends on mass
    VelocityChange,  // metres per second, at once: ignores mass
};

// Freeze bits; the values are part of scene files and game code.
namespace RigidbodyConstraints {
inline constexpr int None = 0;
inline constexpr int FreezePositionX = 2;
inline constexpr int FreezePositionY = 4;
inline constexpr int FreezePositionZ = 8;
inline constexpr int FreezeRotationX = 16;
inline constexpr int FreezeRotationY = 32;
inline constexpr int FreezeRotationZ = 64;
inline constexpr int FreezePosition = 14;
inline constexpr int FreezeRotation = 112;
inline constexpr int FreezeAll = 126;
}  // namespace RigidbodyConstraints

// Final: the physics finds a body by its registry entry, which a subclass would not match.
class Rigidbody final : public Component {
public:
    float mass() const { return mass_; }
    void SetMass(float kg);
    float drag() const { return drag_; }  // per second: velocity shrinks by drag x dt each step
    void SetDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float d);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool on);
    bool isKinematic() const { return isKinematic_; }
    void SetKinematic(bool on);
    int constraints() const { return constraints_; }
    void SetConstraints(int bits);

    // World axes. Setting replaces the velocity; frozen axes stay at zero.
    glm::vec3 velocity() const;
    void SetVelocity(const glm::vec3& v);
    glm::vec3 angularVelocity() const;  // radians per second
    void SetAngularVelocity(const glm::vec3& w);

    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    void OnEnable();
    void OnDisable();

    static void Describe(TypeBuilder<Rigidbody>& t) {
        t.Field("mass", &Rigidbody::mass_);
        t.Field("drag", &Rigidbody::drag_);
        t.Field("angularDrag", &Rigidbody::angularDrag_);
        t.Field("useGravity", &Rigidbody::useGravity_);
        t.Field("isKinematic", &Rigidbody::isKinematic_);
        t.Field("constraints", &Rigidbody::constraints_);
    }

private:
    friend class PhysicsWorld;
    friend class Collider;
    void Changed();
    bool Finite(const glm::vec3& v, const char* what);

    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    int constraints_ = 0;
    // Gathered until the next step.
    glm::vec3 force_{0.0f};
    glm::vec3 torque_{0.0f};
    glm::vec3 deltaV_{0.0f};
    glm::vec3 deltaW_{0.0f};
    // Velocities set before the body is in the world.
    glm::vec3 velocity_{0.0f};
    glm::vec3 angularVelocity_{0.0f};
    bool nanReported_ = false;
    physics_detail::Body* body_ = nullptr;
};

}  // namespace cf
