#pragma once
// Position, rotation and scale of an object relative to its parent. The world matrix and
// rotation are made from the parent chain on the first read after a write and kept until
// the next: a write bumps the version of the transform and of every one below it, so a
// kept value is stale exactly when its version has moved on.

#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace cf {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    GameObject& gameObject() const { return owner_; }
    Transform* parent() const;

    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    void SetLocalPosition(const glm::vec3& p);
    void SetLocalRotation(const glm::quat& r);
    void SetLocalScale(const glm::vec3& s);

    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 lossyScale() const;
    void SetPosition(const glm::vec3& p);
    void SetRotation(const glm::quat& r);
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& r);

    // Degrees, each in [0, 360); setting accepts any angle.
    glm::vec3 eulerAngles() const;
    glm::vec3 localEulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    void SetLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;
    void SetForward(const glm::vec3& dir);

    glm::mat4 localToWorld() const;
    glm::mat4 worldToLocal() const;
    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 TransformDirection(const glm::vec3& d) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& d) const;

    enum class Space { Self, World };
    void Rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
    void Rotate(const glm::vec3& axis, float degrees, Space space = Space::Self);
    void Translate(const glm::vec3& delta, Space space = Space::Self);
    void LookAt(const glm::vec3& point, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

    // Bumped on every write to this transform; readers that mirror a pose (physics
    // bodies) compare it to see a teleport.
    std::uint64_t version() const { return version_; }
    // For the loaders that set an object's parent directly: its world values, and those of
    // everything below it, are made afresh.
    void ParentChanged() { Touch(); }

private:
    void Touch();
    const glm::mat4& WorldMatrix() const;
    GameObject& owner_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    std::uint64_t version_ = 0;
    // The kept world values and the versions they were made at (none yet: all ones).
    mutable glm::mat4 world_{1.0f};
    mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable std::uint64_t worldVersion_ = ~std::uint64_t{0};
    mutable std::uint64_t rotationVersion_ = ~std::uint64_t{0};
};

}  // namespace cf
