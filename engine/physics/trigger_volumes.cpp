// Trigger volumes that hold what they touch: a collider whose bounds lie wholly inside a
// convex trigger volume touches it, so the pair needs no narrow phase. The match's
// scene-wide volumes (the poison circle, the landing area) stand over every participant
// in every step; this test costs eight point tests where the narrow phase would compute a
// penetration depth for each collider of each participant.

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/physics/internal.h"

namespace cf {

using namespace physics_detail;

namespace physics_detail {

std::vector<btVector4> HullPlanes(const std::vector<glm::vec3>& vertices, const std::vector<int>& triangles,
                                  const glm::vec3& scale) {
    // Closed: every edge is walked once each way.
    std::vector<std::pair<int, int>> edges;
    edges.reserve(triangles.size());
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3)
        for (int k = 0; k < 3; ++k) edges.emplace_back(triangles[i + k], triangles[i + (k + 1) % 3]);
    std::sort(edges.begin(), edges.end());
    for (const auto& [a, b] : edges)
        if (!std::binary_search(edges.begin(), edges.end(), std::make_pair(b, a))) return {};
    std::vector<btVector3> v;
    v.reserve(vertices.size());
    btVector3 lo(1e30f, 1e30f, 1e30f), hi(-1e30f, -1e30f, -1e30f);
    for (const auto& p : vertices) {
        v.push_back(ToBt(p * scale));
        lo.setMin(v.back());
        hi.setMax(v.back());
    }
    const float size = (hi - lo).length();
    const float tolerance = 1e-5f * std::max(size, 1.0f);
    std::vector<btVector4> planes;
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const btVector3& a = v[static_cast<std::size_t>(triangles[i])];
        const btVector3& b = v[static_cast<std::size_t>(triangles[i + 1])];
        const btVector3& c = v[static_cast<std::size_t>(triangles[i + 2])];
        btVector3 n = (b - a).cross(c - a);
        const float len = n.length();
        if (!(len > 1e-12f * size * size)) continue;  // a sliver bounds nothing
        n /= len;
        const float d = n.dot(a);
        for (const btVector3& p : v)
            if (n.dot(p) - d > tolerance) return {};  // not convex: the faces do not bound the hull
        // A face of several triangles is one plane.
        const bool known = std::any_of(planes.begin(), planes.end(), [&](const btVector4& q) {
            return btVector3(q.x(), q.y(), q.z()).dot(n) > 1 - 1e-6f && std::fabs(q.w() - d) <= tolerance;
        });
        if (!known) planes.emplace_back(n.x(), n.y(), n.z(), d);
    }
    return planes;
}

bool VolumeHoldsBox(const Part& volume, const btTransform& pose, const btVector3& min, const btVector3& max) {
    if (!volume.valid || !volume.shape) return false;
    const ColliderShape shape = volume.collider->shape();
    const bool mesh = shape == ColliderShape::Mesh;
    if (mesh && volume.hullPlanes.empty()) return false;
    if (!mesh && shape != ColliderShape::Box && shape != ColliderShape::Sphere && shape != ColliderShape::Capsule)
        return false;
    if (!mesh) {
        for (int corner = 0; corner < 8; ++corner) {
            const btVector3 p(corner & 1 ? max.x() : min.x(), corner & 2 ? max.y() : min.y(),
                              corner & 4 ? max.z() : min.z());
            if (!ContainsPoint(volume, pose, ToGlm(p))) return false;
        }
        return true;
    }
    // Behind every face with its farthest corner: the box's centre and half size in the
    // volume's frame, where the box is turned by the inverse of the volume's rotation.
    constexpr float kEps = 1e-4f;
    const btVector3 centre = pose.invXform((min + max) * 0.5f);
    const btVector3 half = (max - min) * 0.5f;
    const btMatrix3x3& basis = pose.getBasis();  // row i: world axis i in the volume's frame
    for (const btVector4& plane : volume.hullPlanes) {
        const btVector3 n(plane.x(), plane.y(), plane.z());
        const float reach = std::fabs(basis[0].dot(n)) * half.x() + std::fabs(basis[1].dot(n)) * half.y() +
                            std::fabs(basis[2].dot(n)) * half.z();
        if (n.dot(centre) + reach - plane.w() >= -kEps) return false;
    }
    return true;
}

}  // namespace physics_detail

namespace {

bool Convex(const Part& p) {
    switch (p.collider->shape()) {
        case ColliderShape::Box:
        case ColliderShape::Sphere:
        case ColliderShape::Capsule:
        case ColliderShape::Character: return p.valid;
        case ColliderShape::Mesh: return p.valid && static_cast<const MeshCollider&>(*p.collider).convex();
        case ColliderShape::Terrain: return false;
    }
    return false;
}

bool AllConvex(const Entry& e) {
    if (e.single) return Convex(*e.single);
    if (!e.body || e.body->parts.empty()) return false;
    return std::all_of(e.body->parts.begin(), e.body->parts.end(), [](const Part* p) { return Convex(*p); });
}

// Whether `volume` is a trigger whose shape holds all of `other`, by the broad phase's
// bounds of it (which enclose its shape with room to spare).
bool Holds(const Entry& volume, const Entry& other, const btBroadphaseProxy& otherProxy) {
    if (!volume.trigger || !volume.single || !AllConvex(other)) return false;
    return VolumeHoldsBox(*volume.single, volume.object->getWorldTransform(), otherProxy.m_aabbMin,
                          otherProxy.m_aabbMax);
}

}  // namespace

bool PhysicsWorld::Impl::HoldByVolume(btBroadphasePair& pair, btCollisionDispatcher& d) {
    if (alwaysAwake) return false;
    auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    const Entry* e0 = EntryOf(o0);
    const Entry* e1 = EntryOf(o1);
    if (!e0 || !e1 || (!e0->trigger && !e1->trigger)) return false;
    // Both asleep with a narrow phase of their own: its last look still stands. A held pair
    // has none; nothing of it moved, so it is held still.
    if (pair.m_algorithm && !d.needsCollision(o0, o1)) return false;
    const Entry* volume = nullptr;
    const Entry* inside = nullptr;
    if (Holds(*e0, *e1, *pair.m_pProxy1)) volume = e0, inside = e1;
    else if (Holds(*e1, *e0, *pair.m_pProxy0)) volume = e1, inside = e0;
    else return false;
    if (pair.m_algorithm) {
        // Its contact points go with it; the narrow phase starts afresh if the pair ever
        // reaches the volume's edge again.
        pair.m_algorithm->~btCollisionAlgorithm();
        d.freeCollisionAlgorithm(pair.m_algorithm);
        pair.m_algorithm = nullptr;
    }
    held.push_back({volume, inside});
    return true;
}

void PhysicsWorld::Impl::HeldTouches(std::vector<std::pair<Collider*, Collider*>>& out) const {
    for (const Held& h : held) {
        if (!h.volume->inWorld || !h.inside->inWorld) continue;
        Collider* v = h.volume->single->collider;
        if (h.inside->single) {
            out.emplace_back(v, h.inside->single->collider);
            continue;
        }
        for (const Part* p : h.inside->body->parts) out.emplace_back(v, p->collider);
    }
}

}  // namespace cf
