/*
 * Answers ray queries and moves characters over flat ground slabs. Enabled slabs enter themselves
 * in the world's GroundRegistry, and both Raycast and Move scan that list. SimpleMove turns a
 * speed into a displacement with gravity and hands it to Move, whose `isGrounded` result decides
 * how the next SimpleMove falls.
 */
#include "game/ports/body.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

namespace game {

namespace {
constexpr float kGravity = 9.81f;
constexpr float kSkin = 0.01f;

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

float StepTime(cf::World& w) {
    return w.time().inPhysicsStep ? w.time().fixedDeltaTime : w.time().deltaTime;
}
}  // namespace

void GroundPlane::OnEnable() { world().Service<GroundRegistry>().planes.push_back(this); }

// The registry holds raw pointers, so a slab must leave it here before it goes away.
void GroundPlane::OnDisable() {
    auto& v = world().Service<GroundRegistry>().planes;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

float GroundPlane::Top() const { return transform().position().y; }

bool GroundPlane::Covers(const glm::vec3& p) const {
    const glm::vec3 c = transform().position();
    return std::abs(p.x - c.x) <= halfSizeX && std::abs(p.z - c.z) <= halfSizeZ;
}

std::optional<RayHit> Raycast(cf::World& world, const glm::vec3& origin, const glm::vec3& direction,
                              float maxDistance, int layerMask) {
    if (!Finite(origin) || !Finite(direction) || !(maxDistance > 0)) return std::nullopt;
    const float len = glm::length(direction);
    if (!(len > 0)) return std::nullopt;
    // With unit length, t below is a true distance: from height 10 straight down to a top at 4, t
    // = (4 - 10) / -1 = 6. Level rays hit nothing.
    const glm::vec3 d = direction / len;
    if (d.y == 0) return std::nullopt;
    std::optional<RayHit> best;
    for (GroundPlane* g : world.Service<GroundRegistry>().planes) {
        if (!(layerMask & LayerBit(g->gameObject().layer()))) continue;
        const float t = (g->Top() - origin.y) / d.y;
        if (t < 0 || t > maxDistance) continue;
        const glm::vec3 p = origin + d * t;
        if (!g->Covers(p)) continue;
        if (!best || t < best->distance) best = RayHit{p, glm::vec3(0, d.y < 0 ? 1 : -1, 0), t, &g->gameObject()};
    }
    return best;
}

void CharacterController::Move(const glm::vec3& displacement) {
    if (!enabled() || !Finite(displacement)) return;
    auto& tr = transform();
    glm::vec3 p = tr.position() + displacement;
    // The highest ground the feet can stand on: below them, or within a step above.
    float ground = -std::numeric_limits<float>::infinity();
    for (GroundPlane* g : world().Service<GroundRegistry>().planes) {
        if (!g->Covers(p)) continue;
        const float top = g->Top();
        // With a step of 0.8, feet at 0.5 are lifted onto a top at 1. Without any slab, ground
        // stays at minus infinity and the fall goes on.
        if (top <= p.y + stepOffset && top > ground) ground = top;
    }
    isGrounded = false;
    // Upward movement never grounds, so a jump can leave the skin distance.
    if (p.y <= ground + kSkin && displacement.y <= 0) {
        p.y = ground;
        isGrounded = true;
    } else if (p.y < ground) {
        p.y = ground;
    }
    tr.SetPosition(p);
}

void CharacterController::SimpleMove(const glm::vec3& speed) {
    if (!enabled()) return;
    const float dt = StepTime(world());
    fallSpeed_ = isGrounded ? 0.0f : fallSpeed_ + kGravity * dt;
    velocity = glm::vec3(speed.x, -fallSpeed_, speed.z);
    // On the ground a push of 1 unit per second keeps the feet pressed down; it is left out of
    // `velocity`.
    Move(glm::vec3(speed.x * dt, -(fallSpeed_ + (isGrounded ? 1.0f : 0.0f)) * dt, speed.z * dt));
}

}  // namespace game
