// The physics components' own members: placing themselves in the world when they come
// alive, and passing setting changes on.

#include <algorithm>
#include <cmath>

#include "engine/core/content.h"
#include "engine/physics/internal.h"
#include "engine/physics/physics.h"

namespace cf {

// ---------------------------------------------------------------- layers

LayerMask LayerMaskOf(const Content& content, std::initializer_list<std::string_view> names) {
    std::uint32_t bits = 0;
    // Each name sets one bit, so repeated names change nothing: names on layers 0 and 3 give 1 | 8
    // = 9. The bits are gathered unsigned so that layer 31 can be shifted into the top bit.
    for (auto n : names) {
        const int l = content.LayerFromName(n);
        if (l >= 0) bits |= std::uint32_t{1} << l;
    }
    return static_cast<LayerMask>(bits);
}

// With the ignored layer at index 2 the mask is ~4, that is -5. When the content has no such
// layer, every layer stays in.
LayerMask DefaultRaycastLayers(const Content& content) {
    const int ignore = content.LayerFromName("Ignore Raycast");
    return ignore < 0 ? kAllLayers : static_cast<LayerMask>(~(std::uint32_t{1} << ignore));
}

void RegisterPhysicsTypes(Content& content) {
    content.RegisterType<BoxCollider>();
    content.RegisterType<SphereCollider>();
    content.RegisterType<CapsuleCollider>();
    content.RegisterType<MeshCollider>();
    content.RegisterType<TerrainCollider>();
    content.RegisterType<CharacterController>();
    content.RegisterType<Rigidbody>();
}

// ---------------------------------------------------------------- colliders

void Collider::OnEnable() { Physics(world()).Place(*this); }

void Collider::OnDisable() {
    // Switching the component off is silent; hiding or destroying its object tells the
    // colliders it was touching that it left.
    if (auto* pw = world().FindService<PhysicsWorld>()) pw->Remove(*this, /*silent=*/!enabled());
}

void Collider::Reshape() {
    // Before placement there is no shape to rebuild; the new value simply waits in its field.
    if (part_) world().Service<PhysicsWorld>().Reshape(*this);
}

void Collider::SetTrigger(bool on) {
    if (isTrigger_ == on) return;
    isTrigger_ = on;
    Reshape();
}

void Collider::SetCenter(const glm::vec3& c) {
    // A NaN or infinite centre is dropped without a log line and the previous one stays in force.
    if (!physics_detail::Finite(c)) return;
    center_ = c;
    Reshape();
}

Rigidbody* Collider::attachedRigidbody() const {
    // These two shapes stand alone even when an ancestor carries a rigid body.
    if (shape_ == ColliderShape::Character || shape_ == ColliderShape::Terrain) return nullptr;
    // By the registry entry: a cast per component on every level would cost more than the
    // trigger and contact callbacks that ask this of each party.
    const ComponentType& type = TypeOf<Rigidbody>();
    // The nearest Rigidbody decides, starting with the collider's own object. If that one is not
    // placed (no body_), the answer is null; the search does not go on to a body higher up.
    for (GameObject* o = &gameObject(); o; o = o->parent())
        if (auto* rb = static_cast<Rigidbody*>(o->GetComponentOfType(type))) return rb->body_ ? rb : nullptr;
    return nullptr;
}

void BoxCollider::SetSize(const glm::vec3& s) {
    size_ = s;
    Reshape();
}

void SphereCollider::SetRadius(float r) {
    radius_ = r;
    Reshape();
}

void CapsuleCollider::SetRadius(float r) {
    radius_ = r;
    Reshape();
}
void CapsuleCollider::SetHeight(float h) {
    height_ = h;
    Reshape();
}
void CapsuleCollider::SetDirection(int axis) {
    // Out-of-range axes are clamped: -1 becomes 0 (x) and 7 becomes 2 (z).
    direction_ = axis < 0 ? 0 : (axis > 2 ? 2 : axis);
    Reshape();
}

void MeshCollider::SetConvex(bool on) {
    convex_ = on;
    Reshape();
}

// All three arrays are replaced before the single Reshape, so no shape is built from new vertices
// and old triangles.
void MeshCollider::SetMesh(std::vector<glm::vec3> vertices, std::vector<int> triangles, std::vector<glm::vec2> uvs) {
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    uvs_ = std::move(uvs);
    Reshape();
}

bool TerrainCollider::SetHeights(std::shared_ptr<const HeightGrid> grid) {
    // A null grid skips the check and clears the terrain data. A refused grid returns before the
    // assignment, so the previous heights stay in use.
    if (grid) {
        if (auto err = grid->Check(); !err.empty()) {
            world().Log("physics").error("{}: terrain data refused: {}", gameObject().path(), err);
            return false;
        }
    }
    heights_ = std::move(grid);
    Reshape();
    return true;
}

// ---------------------------------------------------------------- rigid bodies

void Rigidbody::OnEnable() { Physics(world()).PlaceBody(*this); }

void Rigidbody::OnDisable() {
    if (auto* pw = world().FindService<PhysicsWorld>()) pw->RemoveBody(*this);
}

void Rigidbody::Changed() {
    // An unplaced body only keeps the setting in its fields.
    if (body_) world().Service<PhysicsWorld>().BodyChanged(*this);
}

bool Rigidbody::Finite(const glm::vec3& v, const char* what) {
    if (physics_detail::Finite(v)) return true;
    // The error is logged once per component, so a script feeding NaN every frame does not flood
    // the log; the bad value is still rejected each time.
    if (!nanReported_) {
        nanReported_ = true;
        world().Log("physics").error("{} of {} is not a finite number; its physics stays where it was", what,
                                     gameObject().path());
    }
    return false;
}

void Rigidbody::SetMass(float kg) {
    // The finite test is needed besides the sign test, because NaN <= 0 is false.
    if (!std::isfinite(kg) || kg <= 0) {
        world().Log("physics").warn("{}: a mass must be positive, not {}", gameObject().path(), kg);
        return;
    }
    mass_ = kg;
    Changed();
}
void Rigidbody::SetDrag(float d) {
    if (std::isfinite(d)) drag_ = d < 0 ? 0 : d;
}
void Rigidbody::SetAngularDrag(float d) {
    if (std::isfinite(d)) angularDrag_ = d < 0 ? 0 : d;
}
void Rigidbody::SetUseGravity(bool on) {
    if (useGravity_ == on) return;
    useGravity_ = on;
    Changed();
}
void Rigidbody::SetKinematic(bool on) {
    if (isKinematic_ == on) return;
    isKinematic_ = on;
    Changed();
}
void Rigidbody::SetConstraints(int bits) {
    // Bits outside FreezeAll are discarded.
    constraints_ = bits & RigidbodyConstraints::FreezeAll;
    Changed();
}

glm::vec3 Rigidbody::velocity() const {
    // While placed, the simulation holds the current value; the field serves only a body that is
    // not in the world.
    return body_ ? physics_detail::ToGlm(body_->rigid()->getLinearVelocity()) : velocity_;
}
glm::vec3 Rigidbody::angularVelocity() const {
    return body_ ? physics_detail::ToGlm(body_->rigid()->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
    if (!Finite(v, "the velocity")) return;
    velocity_ = v;
    if (body_) {
        // The simulation may have changed the spin since it was last stored, so the field is
        // refreshed before the world is told. Otherwise a stale spin would sit beside the new
        // velocity.
        angularVelocity_ = angularVelocity();
        world().Service<PhysicsWorld>().BodyVelocityChanged(*this);
    }
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
    if (!Finite(w, "the angular velocity")) return;
    angularVelocity_ = w;
    if (body_) {
        velocity_ = velocity();
        world().Service<PhysicsWorld>().BodyVelocityChanged(*this);
    }
}

void Rigidbody::AddForce(const glm::vec3& f, ForceMode mode) {
    if (!Finite(f, "a force")) return;
    // Nothing moves here: pushes add up in force_ and deltaV_. With mass 2, an Acceleration of 3
    // adds a force of 6, and an Impulse of 6 adds a velocity change of 3. The lower bound on the
    // mass keeps the division finite.
    switch (mode) {
        case ForceMode::Force: force_ += f; break;
        case ForceMode::Acceleration: force_ += f * mass_; break;
        case ForceMode::Impulse: deltaV_ += f / std::max(mass_, 1e-6f); break;
        case ForceMode::VelocityChange: deltaV_ += f; break;
    }
}

void Rigidbody::AddTorque(const glm::vec3& t, ForceMode mode) {
    if (!Finite(t, "a torque")) return;
    switch (mode) {
        case ForceMode::Force: torque_ += t; break;
        // Turned into a spin change over one fixed step, which needs no inertia: 10 with a step of
        // 0.02 adds 0.2.
        case ForceMode::Acceleration: deltaW_ += t * world().time().fixedDeltaTime; break;
        case ForceMode::Impulse:
            // The inverse inertia in world axes depends on the body's present rotation and lives
            // in the Bullet body, so this mode has no effect while the body is unplaced.
            if (body_) deltaW_ += physics_detail::ToGlm(body_->rigid()->getInvInertiaTensorWorld() * physics_detail::ToBt(t));
            break;
        case ForceMode::VelocityChange: deltaW_ += t; break;
    }
}

bool Rigidbody::IsSleeping() const { return body_ && body_->rigid()->getActivationState() == ISLAND_SLEEPING; }

void Rigidbody::Sleep() {
    if (!body_ || isKinematic_) return;
    btRigidBody& b = *body_->rigid();
    // Both velocities are cleared first, so a body woken later starts from rest instead of
    // resuming its old motion.
    b.setLinearVelocity(btVector3(0, 0, 0));
    b.setAngularVelocity(btVector3(0, 0, 0));
    b.setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    // The true forces activation even for kinematic bodies, which Bullet would otherwise skip, and
    // restarts the timer that leads to sleep.
    if (body_) body_->rigid()->activate(true);
}

}  // namespace cf
