/*
 * Keeps an object's local pose and derives its world pose through the chain of parents. World
 * setters convert to local values first, so the local pose is what is stored. Writes end in Touch,
 * which raises version numbers, and the cached world matrix and rotation are recomputed on the
 * next read that finds its version outdated.
 */
#include "engine/core/transform.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/math/rotation.h"

namespace cf {

namespace {

constexpr float kDeg = 3.14159265358979323846f / 180.0f;

glm::quat FromEuler(const glm::vec3& d) { return Euler(d); }
glm::vec3 ToEuler(const glm::quat& q) { return EulerAngles(q); }

}  // namespace

Transform* Transform::parent() const {
    auto* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

// Descendants are touched too, because their world poses depend on this one and their caches would
// otherwise stay old. Each watched object in the subtree is reported by itself, so a write costs
// time in proportion to the subtree.
void Transform::Touch() {
    ++version_;
    if (owner_.watched()) owner_.world().NoteChange(owner_);
    for (auto* c : owner_.children()) c->transform().Touch();
}

void Transform::SetLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    Touch();
}
void Transform::SetLocalRotation(const glm::quat& r) {
    localRotation_ = glm::normalize(r);
    Touch();
}
void Transform::SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    Touch();
}

// Scale applies first, then rotation, then translation: with position x = 1, scale 2 and no
// rotation, local x = 1 lands at 2 + 1 = 3. The returned reference is to the cache, so its
// contents change with later updates.
const glm::mat4& Transform::WorldMatrix() const {
    if (worldVersion_ != version_) {
        const glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                                glm::scale(glm::mat4(1.0f), localScale_);
        auto* p = parent();
        world_ = p ? p->WorldMatrix() * local : local;
        worldVersion_ = version_;
    }
    return world_;
}

glm::mat4 Transform::localToWorld() const { return WorldMatrix(); }

glm::mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

glm::vec3 Transform::position() const {
    auto* p = parent();
    return p ? glm::vec3(p->WorldMatrix() * glm::vec4(localPosition_, 1.0f)) : localPosition_;
}

// Multiplies quaternions instead of taking the rotation out of the matrix, so scale in the chain
// cannot distort it. It has its own version number because the matrix may be refreshed at other
// times.
glm::quat Transform::rotation() const {
    auto* p = parent();
    if (!p) return localRotation_;
    if (rotationVersion_ != version_) {
        worldRotation_ = p->rotation() * localRotation_;
        rotationVersion_ = version_;
    }
    return worldRotation_;
}

// Multiplies per axis and ignores rotation. A child turned 90 degrees about z under a parent
// scaled (2, 1, 1) still reports 2 on x, though its x axis lies along the parent's unstretched y.
glm::vec3 Transform::lossyScale() const {
    auto* p = parent();
    return p ? p->lossyScale() * localScale_ : localScale_;
}

// Needs a parent matrix that can be inverted, so no zero scale above. With an unrotated parent at
// x = 10 and scale 2, world x = 14 is stored as 2.
void Transform::SetPosition(const glm::vec3& pos) {
    auto* p = parent();
    localPosition_ = p ? glm::vec3(p->worldToLocal() * glm::vec4(pos, 1.0f)) : pos;
    Touch();
}

// Removes the parent's rotation from the left, so that parent times local gives r again: 90
// degrees about y under a parent at 30 is stored as 60. Normalizing stops rounding errors from
// building up over repeated writes.
void Transform::SetRotation(const glm::quat& r) {
    auto* p = parent();
    localRotation_ = glm::normalize(p ? glm::inverse(p->rotation()) * r : r);
    Touch();
}

void Transform::SetPositionAndRotation(const glm::vec3& pos, const glm::quat& r) {
    // One write: what is below it and what watches it hear of one change, not two.
    auto* p = parent();
    localPosition_ = p ? glm::vec3(p->worldToLocal() * glm::vec4(pos, 1.0f)) : pos;
    localRotation_ = glm::normalize(p ? glm::inverse(p->rotation()) * r : r);
    Touch();
}

glm::vec3 Transform::eulerAngles() const { return ToEuler(rotation()); }
glm::vec3 Transform::localEulerAngles() const { return ToEuler(localRotation_); }
void Transform::SetEulerAngles(const glm::vec3& d) { SetRotation(FromEuler(d)); }
void Transform::SetLocalEulerAngles(const glm::vec3& d) { SetLocalRotation(FromEuler(d)); }

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

void Transform::SetForward(const glm::vec3& dir) {
    // The limit is on the squared length, so directions shorter than about 1e-6 are ignored and
    // the rotation stays.
    if (glm::dot(dir, dir) < 1e-12f) return;
    LookAt(position() + dir);
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const { return glm::vec3(localToWorld() * glm::vec4(p, 1)); }
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(worldToLocal() * glm::vec4(p, 1));
}
// Unlike the point versions, directions use rotation alone: length is kept, and position and scale
// play no part.
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const { return rotation() * d; }
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const { return glm::inverse(rotation()) * d; }

void Transform::Rotate(const glm::vec3& e, Space space) {
    const glm::quat q = FromEuler(e);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    // Swapping the order would swap the two meanings.
    if (space == Space::Self) SetLocalRotation(localRotation_ * q);
    else SetRotation(q * rotation());
}

void Transform::Rotate(const glm::vec3& axis, float degrees, Space space) {
    if (glm::dot(axis, axis) < 1e-12f) return;
    const glm::quat q = glm::angleAxis(degrees * kDeg, glm::normalize(axis));
    if (space == Space::Self) SetLocalRotation(localRotation_ * q);
    else SetRotation(q * rotation());
}

void Transform::Translate(const glm::vec3& d, Space space) {
    // Self follows the object's axes but not its scale, so a distance of 1 is one world unit at
    // any size.
    SetPosition(position() + (space == Space::Self ? rotation() * d : d));
}

void Transform::LookAt(const glm::vec3& point, const glm::vec3& worldUp) {
    const glm::vec3 f = point - position();
    // A point at the object's own position gives no direction, so the rotation is left unchanged.
    if (glm::dot(f, f) < 1e-12f) return;
    SetRotation(LookRotation(f, worldUp));
}

}  // namespace cf
