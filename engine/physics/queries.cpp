// Ray, line, overlap and sweep queries, and the static geometry handed to the
// navigation baker.

#include <algorithm>
#include <cmath>
#include <map>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/core/content.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/internal.h"

namespace cf {

using namespace physics_detail;

namespace {

// Answers ray, line, overlap and sweep queries against the Bullet world, and turns its static
// colliders into triangles. A ray is checked, normalised and clipped to the world's bounds, then
// its collector takes hits both from exact shape tests and from Bullet's narrow phase, and keeps
// either the nearest or one for each collider. Sweeps share one filtered routine, with the public
// casts as thin layers that build the shape and the finite length. Filtering happens twice along
// each path: a cheap test on the broadphase entry, then a test on the part that was hit, because
// the parts of one body can differ in layer and trigger flag. Collider serials order the results,
// so they don't depend on how the broadphase is laid out.
constexpr float kStartTouch = 1e-5f;

// Guards the tests that follow, which read the collider through the part without checking it
// again.
bool UsablePart(const Part* p) { return p && p->valid && p->collider; }

// The compound child (or mesh triangle) a ray or sweep result names.
Part* ResolvePart(const Entry* e, const btCollisionWorld::LocalShapeInfo* info, int& triangle) {
    // Stays -1 unless Bullet sent shape info along with the hit.
    triangle = -1;
    if (!e) return nullptr;
    if (e->single) {
        if (info) triangle = info->m_triangleIndex;
        return e->single;
    }
    if (!e->body) return nullptr;
    // For a compound, Bullet marks a plain child hit with a shape part of -1 and puts the child's
    // index in the triangle field, so that number picks the part and must not be passed on as a
    // triangle.
    if (info && info->m_shapePart < 0) return PartOf(e, info->m_triangleIndex);
    // A mesh inside a compound reports its triangle, not the child: take the mesh part.
    for (Part* p : e->body->parts)
        if (p->collider->shape() == ColliderShape::Mesh && !static_cast<MeshCollider*>(p->collider)->convex()) {
            if (info) triangle = info->m_triangleIndex;
            return p;
        }
    return PartOf(e, -1);
}

// The broadphase test, run before any geometry is looked at. A body passes with any part at all,
// whatever its layer, since its parts may sit on different layers; PartMatches settles that once
// the part is known. A collider placed alone is tested against the mask right here.
bool EntryMayMatch(const Entry* e, LayerMask mask, bool triggers) {
    if (!e || !e->inWorld) return false;
    if (e->trigger && !triggers) return false;
    if (e->body) return !e->body->parts.empty();
    return e->single && e->single->valid && MaskHasLayer(mask, e->single->collider->gameObject().layer());
}

// The final word on a hit, for one part. A character's collider counts as solid here even if it is
// flagged as a trigger, so ignoring triggers does not hide characters.
bool PartMatches(const Part* p, LayerMask mask, bool triggers) {
    if (!UsablePart(p)) return false;
    if (p->collider->isTrigger() && p->collider->shape() != ColliderShape::Character && !triggers) return false;
    return MaskHasLayer(mask, p->collider->gameObject().layer());
}

glm::vec2 TextureCoordinate(const Part& p, const btTransform& pose, const glm::vec3& point, int triangle) {
    const Collider& c = *p.collider;
    // Terrain is mapped from above by world x and z, using the object's position but not its
    // rotation or scale. With the object at x 10, minX -50 and sizeX 100, a hit at x 35 gives (35
    // + 40) / 100 = 0.75.
    if (c.shape() == ColliderShape::Terrain && p.heights) {
        const HeightGrid& g = *p.heights;
        const glm::vec3 origin = c.transform().position();
        return {(point.x - (origin.x + g.minX)) / g.sizeX, (point.z - (origin.z + g.minZ)) / g.sizeZ};
    }
    if (c.shape() != ColliderShape::Mesh || triangle < 0) return {0, 0};
    const auto& m = static_cast<const MeshCollider&>(c);
    const auto& uv = m.uvs();
    const auto& v = m.vertices();
    const auto& t = m.triangles();
    // Coordinates are only usable with one per vertex, and the triangle must lie within the index
    // list; otherwise the result is (0, 0) rather than a read past the end.
    if (uv.size() != v.size() || static_cast<std::size_t>(triangle) * 3 + 2 >= t.size()) return {0, 0};
    const int i0 = t[triangle * 3], i1 = t[triangle * 3 + 1], i2 = t[triangle * 3 + 2];
    // The mesh's own vertices are unscaled, so the world point is taken back through the pose and
    // then divided by the scale the shape was built with.
    const glm::vec3 q = ToGlm(pose.invXform(ToBt(point))) / p.builtScale;
    const glm::vec3 a = v[i0], b = v[i1], cc = v[i2];
    // Barycentric weights of the point in the triangle.
    const glm::vec3 e0 = b - a, e1 = cc - a, ep = q - a;
    // For a = (0,0,0), b = (1,0,0), cc = (0,1,0) and q = (0.25,0.5,0): d00 = d11 = 1, d01 = 0, d20
    // = 0.25, d21 = 0.5. That makes wb 0.25 and wc 0.5, and leaves 0.25 for the first corner.
    const float d00 = glm::dot(e0, e0), d01 = glm::dot(e0, e1), d11 = glm::dot(e1, e1);
    const float d20 = glm::dot(ep, e0), d21 = glm::dot(ep, e1);
    const float den = d00 * d11 - d01 * d01;
    // A triangle with next to no area has no usable weights, and dividing by den would blow up;
    // its first corner stands in.
    if (std::fabs(den) < 1e-20f) return uv[i0];
    const float wb = (d11 * d20 - d01 * d21) / den;
    const float wc = (d00 * d21 - d01 * d20) / den;
    return uv[i0] * (1 - wb - wc) + uv[i1] * wb + uv[i2] * wc;
}

struct RayCandidate {
    Part* part = nullptr;
    float distance = 0;  // from the ray's origin
    glm::vec3 normal{0.0f};
    int triangle = -1;
};

// Collects ray hits. Shapes with an exact test are tested here, as the broadphase
// offers them, and kept from Bullet's narrow phase; meshes and terrain go through Bullet.
class RayCollector final : public btCollisionWorld::RayResultCallback {
public:
    RayCollector(const PhysicsWorld::Impl& impl, const glm::vec3& origin, const glm::vec3& dir, float offset,
                 float length, LayerMask mask, bool triggers, bool all)
        : impl_(impl), origin_(origin), dir_(dir), offset_(offset), length_(length), mask_(mask), triggers_(triggers),
          all_(all) {
        // Bullet then skips mesh triangles met from behind, so a ray starting inside a closed mesh
        // does not report the wall it leaves through.
        m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    }
    // More than a filter: exact shapes are tested and offered here, and false then only means
    // Bullet has nothing left to do. A caller must therefore look at the collected hits even after
    // a false. A body with both kinds of part tests its exact ones now and still returns true for
    // the rest.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const Entry* e = EntryOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!EntryMayMatch(e, mask_, triggers_)) return false;
        bool needsBullet = false;
        if (e->single) {
            if (!HasExactRay(*e->single)) return true;
            TestExact(*e->single);
            return false;
        }
        for (Part* p : e->body->parts) {
            if (HasExactRay(*p)) TestExact(*p);
            else needsBullet = true;
        }
        return needsBullet;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const Entry* e = EntryOf(r.m_collisionObject);
        int triangle = -1;
        Part* p = ResolvePart(e, r.m_localShapeInfo, triangle);
        // Bullet tests a compound as a whole, so it also reports children that TestExact has
        // already handled. Those are dropped here, or one shape would be judged by two different
        // tests.
        if (!PartMatches(p, mask_, triggers_) || HasExactRay(*p)) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.length2() > 0) n.normalize();
        // Bullet's fraction runs along the clipped segment, while candidates hold distances from
        // the real origin. With offset 40 and length 20, a fraction of 0.25 is a distance of 45.
        Offer({p, offset_ + r.m_hitFraction * length_, ToGlm(n), triangle});
        // Returning 1 keeps the whole segment open when all hits are wanted; the nearest-hit mode
        // returns the fraction that Offer has just lowered.
        return all_ ? btScalar(1) : m_closestHitFraction;
    }
    const RayCandidate& best() const { return best_; }
    bool found() const { return best_.part != nullptr; }
    const std::map<std::uint64_t, RayCandidate>& hits() const { return hits_; }

private:
    // The exact test starts from the unclipped origin, so its distance needs no offset added and
    // its limit is the end of the clipped segment, offset_ + length_.
    void TestExact(Part& p) const {
        if (!PartMatches(&p, mask_, triggers_)) return;
        float t;
        glm::vec3 n;
        if (ExactRay(p, impl_.PartPose(p), origin_, dir_, offset_ + length_, t, n)) Offer({&p, t, n, -1});
    }
    // The single place where hits are kept, const because needsCollision is const and feeds it
    // too; hence the mutable results.
    void Offer(const RayCandidate& c) const {
        if (all_) {
            // A collider can be hit many times, such as through several triangles of a mesh. Only
            // its nearest hit stays under its serial.
            auto [it, fresh] = hits_.emplace(c.part->collider->serial(), c);
            if (!fresh && c.distance < it->second.distance) it->second = c;
            return;
        }
        // On equal distances the first one offered stays.
        if (best_.part && c.distance >= best_.distance) return;
        best_ = c;
        // Bullet stops looking beyond the nearest hit so far.
        const_cast<RayCollector*>(this)->m_closestHitFraction = std::clamp((c.distance - offset_) / length_, 0.0f, 1.0f);
    }

    const PhysicsWorld::Impl& impl_;
    glm::vec3 origin_, dir_;
    float offset_, length_;
    LayerMask mask_;
    bool triggers_;
    bool all_;
    mutable RayCandidate best_;
    mutable std::map<std::uint64_t, RayCandidate> hits_;
};

// Where a ray enters and leaves a box; false when it misses it.
bool RayBox(const glm::vec3& o, const glm::vec3& d, const glm::vec3& lo, const glm::vec3& hi, float& t0, float& t1) {
    // Starting at 0 ignores everything behind the origin: a box wholly behind has a negative exit
    // and fails, and an origin inside the box enters at 0.
    t0 = 0;
    t1 = std::numeric_limits<float>::max();
    for (int a = 0; a < 3; ++a) {
        // A ray parallel to this pair of faces never crosses them. It either stays between them
        // the whole way or misses, and dividing by the tiny component is avoided.
        if (std::fabs(d[a]) < 1e-12f) {
            if (o[a] < lo[a] || o[a] > hi[a]) return false;
            continue;
        }
        float n = (lo[a] - o[a]) / d[a], f = (hi[a] - o[a]) / d[a];
        if (n > f) std::swap(n, f);
        // The ray is inside the box once it has entered all three slabs and until it leaves the
        // first. From x -5 along +x, a box from 0 to 10 gives 5 and 15 for this axis.
        t0 = std::max(t0, n);
        t1 = std::min(t1, f);
        if (t0 > t1) return false;
    }
    return true;
}

}  // namespace

// Tells a sweep to pass over what belongs to the object that is moving. With no owner nothing is
// excluded. A body is judged by the object its Rigidbody is on, not by those of its parts.
bool PhysicsWorld::Impl::OwnedBy(const Entry& e, const GameObject* owner) {
    if (!owner) return false;
    const GameObject* o = e.single ? &e.single->collider->gameObject() : (e.body ? &e.body->rb->gameObject() : nullptr);
    return o && o->IsChildOf(*owner);
}

// World pose of a part, from the first source that applies: its place in the body's compound, its
// own collision object, or a pose worked out from the collider, with identity when that fails. The
// body has to be asked first.
btTransform PhysicsWorld::Impl::PartPose(const Part& p) const {
    // A collider placed alone before its body came keeps its old entry, out of the world.
    if (p.body && p.child >= 0 && p.body->compound)
        return p.body->rigid()->getWorldTransform() * p.body->compound->getChildTransform(p.child);
    if (p.entry) return p.entry->object->getWorldTransform();
    btTransform t;
    if (!ColliderPose(*p.collider, t)) t.setIdentity();
    return t;
}

namespace {

struct RaySegment {
    glm::vec3 from, to;
    float offset = 0;  // distance from the origin to `from`
    float length = 0;
};

// Clips a ray to the world's bounds, so that an unbounded ray stays precise.
bool ClipRay(const btDbvtBroadphase& broadphase, const glm::vec3& origin, const glm::vec3& dir, float maxDistance,
             RaySegment& out) {
    btVector3 lo, hi;
    broadphase.getBroadphaseAabb(lo, hi);
    const glm::vec3 margin(1.0f);
    float t0, t1;
    // Take bounds from x 0 to 100 and an origin at x -40 looking along +x. The margin widens the
    // box to -1 and 101, so t0 is 39 and t1 is 141; the segment then runs from 38 to 141, with
    // offset 38 and length 103.
    if (!RayBox(origin, dir, ToGlm(lo) - margin, ToGlm(hi) + margin, t0, t1)) return false;
    const float end = std::min(maxDistance, t1);
    const float start = std::max(0.0f, t0 - 1.0f);
    // Fails for a ray that ends before it reaches the bounds: a limit of 30 in the example above
    // stops short of 38. Written as a negation so that a NaN fails as well, and so that length is
    // above zero for the divisions made later.
    if (!(end > start)) return false;
    out.from = origin + dir * start;
    out.to = origin + dir * end;
    out.offset = start;
    out.length = end - start;
    return true;
}

// An infinite maxDistance is allowed, since clipping makes it finite, but NaN, zero and negative
// ones are not. A direction shorter than about 1e-10 is refused because it can't be normalised
// reliably.
bool RayInputOk(const glm::vec3& origin, const glm::vec3& direction, float maxDistance) {
    return Finite(origin) && Finite(direction) && glm::dot(direction, direction) > 1e-20f && !std::isnan(maxDistance) &&
           maxDistance > 0;
}

RaycastHit ToHit(const PhysicsWorld::Impl& impl, const RayCandidate& c, const glm::vec3& origin, const glm::vec3& dir) {
    RaycastHit h;
    h.collider = c.part->collider;
    h.distance = c.distance;
    h.point = origin + dir * h.distance;
    h.normal = c.normal;
    // Only meshes report a triangle index. The texture lookup still gets the raw one and sorts out
    // the shapes by itself.
    h.triangleIndex = c.part->collider->shape() == ColliderShape::Mesh ? c.triangle : -1;
    h.textureCoord = TextureCoordinate(*c.part, impl.PartPose(*c.part), h.point, c.triangle);
    return h;
}

// Whether anything the collector takes lies on the segment. The walk of the broadphase's
// two trees tests the same boxes against the same ray as Bullet's world ray test and offers
// the same leaves, but ends at the first hit: a test that only asks whether the line is
// clear needs no nearer one.
bool AnyRayHit(const btDbvtBroadphase& broadphase, const glm::vec3& fromPoint, const glm::vec3& toPoint,
               RayCollector& cb) {
    const btVector3 from = ToBt(fromPoint), to = ToBt(toPoint);
    btTransform fromPose, toPose;
    fromPose.setIdentity();
    fromPose.setOrigin(from);
    toPose.setIdentity();
    toPose.setOrigin(to);
    btVector3 dir = to - from;
    dir.normalize();
    btVector3 inverse;
    unsigned int signs[3];
    for (int i = 0; i < 3; ++i) {
        // A zero component gets a huge inverse instead of a division by zero, as in Bullet's own
        // ray test.
        inverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
        signs[i] = inverse[i] < 0;
    }
    // dir has unit length, so this is the length of the segment, the far limit for the box tests.
    const btScalar lambdaMax = dir.dot(to - from);
    // Kept between calls so that repeated tests reuse its memory.
    thread_local std::vector<const btDbvtNode*> stack;
    for (const btDbvt& set : broadphase.m_sets) {
        if (!set.m_root) continue;
        // Also throws out nodes left over from a walk that returned at its first hit.
        stack.assign(1, set.m_root);
        while (!stack.empty()) {
            const btDbvtNode* node = stack.back();
            stack.pop_back();
            btVector3 bounds[2] = {node->volume.Mins(), node->volume.Maxs()};
            btScalar tmin = 1;
            if (!btRayAabb2(from, inverse, signs, bounds, tmin, 0, lambdaMax)) continue;
            if (node->isinternal()) {
                stack.push_back(node->childs[0]);
                stack.push_back(node->childs[1]);
                continue;
            }
            auto* proxy = static_cast<btBroadphaseProxy*>(node->data);
            auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (cb.needsCollision(object->getBroadphaseHandle()))
                btCollisionWorld::rayTestSingle(fromPose, toPose, object, object->getCollisionShape(),
                                                object->getWorldTransform(), cb);
            // Asked whether or not the narrow phase ran, because needsCollision may have found an
            // exact hit and returned false. found() reads the nearest hit, so the collector must
            // not be one that gathers all hits.
            if (cb.found()) return true;
        }
    }
    return false;
}

}  // namespace

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit* hit, float maxDistance,
                           std::optional<LayerMask> mask, QueryTriggers triggers) {
    // Cleared before any early return, so a miss leaves a default hit and not the caller's old
    // values.
    if (hit) *hit = RaycastHit{};
    if (!RayInputOk(origin, direction, maxDistance)) return false;
    // With unit length, distances along the ray are world units whatever the length of the vector
    // passed in.
    const glm::vec3 dir = glm::normalize(direction);
    RaySegment seg;
    if (!ClipRay(*impl_->broadphase, origin, dir, maxDistance, seg)) return false;
    RayCollector cb(*impl_, origin, dir, seg.offset, seg.length, mask.value_or(defaultMask_),
                    triggers == QueryTriggers::Collide, false);
    // A caller who wants no details only needs a yes or no, so the walk that ends at the first hit
    // replaces the search for the nearest.
    if (!hit) return AnyRayHit(*impl_->broadphase, seg.from, seg.to, cb);
    impl_->world->rayTest(ToBt(seg.from), ToBt(seg.to), cb);
    const RayCandidate& best = cb.best();
    if (!best.part) return false;
    if (hit) *hit = ToHit(*impl_, best, origin, dir);
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                                 float maxDistance, std::optional<LayerMask> mask,
                                                 QueryTriggers triggers) {
    std::vector<RaycastHit> out;
    if (!RayInputOk(origin, direction, maxDistance)) return out;
    const glm::vec3 dir = glm::normalize(direction);
    RaySegment seg;
    if (!ClipRay(*impl_->broadphase, origin, dir, maxDistance, seg)) return out;
    RayCollector cb(*impl_, origin, dir, seg.offset, seg.length, mask.value_or(defaultMask_),
                    triggers == QueryTriggers::Collide, true);
    impl_->world->rayTest(ToBt(seg.from), ToBt(seg.to), cb);
    for (const auto& [serial, c] : cb.hits()) out.push_back(ToHit(*impl_, c, origin, dir));
    // The map hands the hits over in serial order, and a stable sort keeps that order among equal
    // distances, so ties come out the same each time.
    std::stable_sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return out;
}

bool PhysicsWorld::Linecast(const glm::vec3& start, const glm::vec3& end, RaycastHit* hit,
                            std::optional<LayerMask> mask, QueryTriggers triggers) {
    if (hit) *hit = RaycastHit{};
    if (!Finite(start) || !Finite(end)) return false;
    const glm::vec3 d = end - start;
    const float len = glm::length(d);
    // Two equal points have no direction to cast along, so nothing counts as between them.
    if (!(len > 0)) return false;
    // Raycast normalises d itself; the length goes along as the limit, so colliders beyond the end
    // point are not reported.
    return Raycast(start, d, hit, len, mask, triggers);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, LayerMask mask,
                                                   QueryTriggers triggers) {
    std::vector<Collider*> out;
    if (!Finite(center) || !std::isfinite(radius) || !(radius > 0)) return out;
    btSphereShape sphere(radius);
    // A temporary object that is never added to the world, so other queries and the simulation
    // don't see it.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    btTransform at;
    at.setIdentity();
    at.setOrigin(ToBt(center));
    probe.setWorldTransform(at);

    struct Collect final : btCollisionWorld::ContactResultCallback {
        const btCollisionObject* probe;
        LayerMask mask;
        bool triggers;
        glm::vec3 centre;
        float radius;
        // Keyed by serial: a collider touching at several contact points appears once, and the
        // result comes out in serial order.
        mutable std::map<std::uint64_t, Collider*> found;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const Entry* e = EntryOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            if (!EntryMayMatch(e, mask, triggers)) return false;
            // A terrain under or over the centre within reach touches: its narrow phase
            // would go through every triangle in the sphere's box to say so.
            if (e->single && PartMatches(e->single, mask, triggers) && SphereSurelyTouchesTerrain(*e->single, centre, radius)) {
                found.emplace(e->single->collider->serial(), e->single->collider);
                return false;
            }
            return true;
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                                 const btCollisionObjectWrapper* w1, int, int index1) override {
            // Contacts can be reported with a small gap still open; only touching or overlapping
            // ones count.
            if (cp.getDistance() > 0) return 0;
            // Bullet may pass the probe on either side. The other side is the collider, and its
            // index, the child within a compound, is used only for bodies.
            const bool probeFirst = w0->getCollisionObject() == probe;
            const btCollisionObjectWrapper* other = probeFirst ? w1 : w0;
            const Entry* e = EntryOf(other->getCollisionObject());
            Part* p = PartOf(e, e && e->body ? (probeFirst ? index1 : index0) : -1);
            if (PartMatches(p, mask, triggers)) found.emplace(p->collider->serial(), p->collider);
            return 0;
        }
    } cb;
    cb.probe = &probe;
    cb.mask = mask;
    cb.triggers = triggers == QueryTriggers::Collide;
    cb.centre = center;
    cb.radius = radius;
    impl_->world->contactTest(&probe, cb);
    for (const auto& [serial, c] : cb.found) out.push_back(c);
    return out;
}

// Finds the first acceptable contact of a convex shape moving between two poses. Each rejection
// returns the current closest fraction unchanged, so a rejected contact does not shorten the sweep
// and hide a collider further on.
PhysicsWorld::Impl::SweepHit PhysicsWorld::Impl::Sweep(const btConvexShape& shape, const btTransform& from,
                                                       const btTransform& to, const SweepFilter& f) const {
    struct Collect final : btCollisionWorld::ConvexResultCallback {
        const Impl* impl;
        const SweepFilter* f;
        SweepHit best;
        bool Wanted(const Entry* e) const {
            // Leaves out the sweeping entry itself and everything its owner holds; otherwise a
            // moving shape would be stopped by its own colliders.
            if (!e || !e->inWorld || e == f->self || OwnedBy(*e, f->owner)) return false;
            // A negative collisionLayer turns the layer matrix off. This looks at the entry's
            // layer, and the same test is repeated below for the layer of the part that was hit.
            if (f->collisionLayer >= 0 && impl->Ignored(f->collisionLayer, e->layer)) return false;
            return EntryMayMatch(e, f->mask, f->triggers);
        }
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return Wanted(EntryOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)));
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
            const Entry* e = EntryOf(r.m_hitCollisionObject);
            if (!Wanted(e)) return m_closestHitFraction;
            int triangle = -1;
            Part* p = ResolvePart(e, r.m_localShapeInfo, triangle);
            if (!PartMatches(p, f->mask, f->triggers)) return m_closestHitFraction;
            if (f->collisionLayer >= 0 && impl->Ignored(f->collisionLayer, p->collider->gameObject().layer()))
                return m_closestHitFraction;
            btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                             : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            if (n.length2() > 0) n.normalize();
            // Drops surfaces the motion runs along or away from. Moving by (1,0,0) over a floor
            // with normal (0,1,0) gives 0, which is dropped; moving by (0,-1,0) gives -1, which is
            // kept. Scaling by the motion's length makes the tolerance independent of the step's
            // size.
            if (f->onlyApproaching && n.dot(f->motion) >= -1e-6f * f->motion.length()) return m_closestHitFraction;
            // The limit is a fraction of the sweep, so it grows with its length: on a sweep of 100
            // units, contacts within the first 0.001 units count as touching at the start.
            if (f->skipStartTouch && r.m_hitFraction <= kStartTouch) return m_closestHitFraction;
            if (best.hit && r.m_hitFraction >= best.fraction) return m_closestHitFraction;
            best.hit = true;
            best.fraction = r.m_hitFraction;
            best.normal = ToGlm(n);
            // Despite the field's name, Bullet gives this point in world space, so it needs no
            // transform.
            best.point = ToGlm(r.m_hitPointLocal);
            best.part = p;
            // Lowering the fraction lets Bullet skip whatever lies beyond this hit.
            m_closestHitFraction = r.m_hitFraction;
            return m_closestHitFraction;
        }
    } cb;
    cb.impl = this;
    cb.f = &f;
    world->convexSweepTest(&shape, from, to, cb, 0.0f);
    return cb.best;
}

namespace {

bool CastInputOk(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance) {
    return RayInputOk(origin, direction, maxDistance) && std::isfinite(radius) && radius > 0;
}

}  // namespace

namespace {

// The shared end of the shape casts: sweep, skipping what the shape starts in, and report.
bool SweepCast(PhysicsWorld::Impl& impl, const btConvexShape& shape, const btTransform& from, const btTransform& to,
               float length, LayerMask mask, QueryTriggers triggers, RaycastHit* hit) {
    PhysicsWorld::Impl::SweepFilter f;
    f.mask = mask;
    f.triggers = triggers == QueryTriggers::Collide;
    f.skipStartTouch = true;
    const auto r = impl.Sweep(shape, from, to, f);
    if (!r.hit) return false;
    if (hit) {
        hit->collider = r.part->collider;
        hit->distance = r.fraction * length;
        hit->point = r.point;
        hit->normal = r.normal;
    }
    return true;
}

}  // namespace

bool PhysicsWorld::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit* hit,
                              float maxDistance, std::optional<LayerMask> mask, QueryTriggers triggers) {
    if (hit) *hit = RaycastHit{};
    if (!CastInputOk(origin, radius, direction, maxDistance)) return false;
    const glm::vec3 dir = glm::normalize(direction);
    RaySegment seg;
    // Clipping only serves to find a finite length here. The sweep still starts at the real
    // origin, so that what the sphere touches at its start is judged there. The radius is added
    // because the surface reaches that far ahead of the centre.
    if (!ClipRay(*impl_->broadphase, origin, dir, maxDistance + radius, seg)) return false;
    // The end of the clipped segment measured from the origin, but never past what the caller
    // allowed: an unbounded cast clipped at 141 sweeps 141 units.
    const float length = std::min(maxDistance, seg.offset + seg.length);
    btSphereShape sphere(radius);
    btTransform from, to;
    from.setIdentity();
    to.setIdentity();
    from.setOrigin(ToBt(origin));
    to.setOrigin(ToBt(origin + dir * length));
    return SweepCast(*impl_, sphere, from, to, length, mask.value_or(defaultMask_), triggers, hit);
}

bool PhysicsWorld::CapsuleCast(const glm::vec3& p1, const glm::vec3& p2, float radius, const glm::vec3& direction,
                               RaycastHit* hit, float maxDistance, std::optional<LayerMask> mask,
                               QueryTriggers triggers) {
    if (hit) *hit = RaycastHit{};
    if (!Finite(p1) || !Finite(p2) || !CastInputOk(p1, radius, direction, maxDistance)) return false;
    const glm::vec3 dir = glm::normalize(direction);
    const glm::vec3 axis = p2 - p1;
    const float span = glm::length(axis);
    const glm::vec3 mid = (p1 + p2) * 0.5f;
    RaySegment seg;
    // The line is cast from the capsule's middle, so the limit grows by the radius and the full
    // span to cover its reach in any direction.
    if (!ClipRay(*impl_->broadphase, mid, dir, maxDistance + radius + span, seg)) return false;
    const float length = std::min(maxDistance, seg.offset + seg.length);
    // Bullet's capsule height runs between the centres of the two caps, which is the distance
    // between the points. Points 2 apart with radius 0.5 make a capsule 3 long overall.
    btCapsuleShape capsule(radius, span);
    // Turn the capsule's y axis onto the segment between the two points.
    btQuaternion turn = btQuaternion::getIdentity();
    // When the points coincide there is no axis to turn to, and dividing by span would fail. The
    // capsule is then as good as a sphere and needs no turn.
    if (span > 1e-6f) {
        const btVector3 up(0, 1, 0);
        const btVector3 a = ToBt(axis / span);
        const btVector3 cross = up.cross(a);
        const float dot = up.dot(a);
        // The cross product is the axis to turn about and the dot gives the angle. For an axis
        // along +x these are (0,0,-1) and 90 degrees. The clamp keeps rounding from pushing acos
        // out of its range.
        if (cross.length2() > 1e-12f) turn = btQuaternion(cross.normalized(), std::acos(std::clamp(dot, -1.0f, 1.0f)));
        else if (dot < 0) turn = btQuaternion(btVector3(1, 0, 0), SIMD_PI);
    }
    const btTransform from(turn, ToBt(mid)), to(turn, ToBt(mid + dir * length));
    return SweepCast(*impl_, capsule, from, to, length, mask.value_or(defaultMask_), triggers, hit);
}

// ---------------------------------------------------------------- static geometry

namespace {

// Expects the corners in order around the face, with (b - a) x (c - a) pointing outwards; both
// triangles, a b c and a c d, keep that winding. Each quad adds its own four vertices, and base
// shifts the indices past those already stored.
void AddQuad(StaticTriangles& out, const btTransform& pose, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
             const glm::vec3& d) {
    const int base = static_cast<int>(out.vertices.size());
    for (const glm::vec3& p : {a, b, c, d}) out.vertices.push_back(ToGlm(pose * ToBt(p)));
    for (int i : {0, 1, 2, 0, 2, 3}) out.indices.push_back(base + i);
}

void AddBox(StaticTriangles& out, const btTransform& pose, const glm::vec3& h) {
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {1.0f, -1.0f}) {
            glm::vec3 n(0.0f), u(0.0f), v(0.0f);
            n[axis] = sign * h[axis];
            u[(axis + 1) % 3] = h[(axis + 1) % 3];
            v[(axis + 2) % 3] = h[(axis + 2) % 3];
            // The winding follows u x v. On the +x face that is y x z = +x; the -x face needs z x
            // y = -x, hence the swap.
            if (sign < 0) std::swap(u, v);
            AddQuad(out, pose, n - u - v, n + u - v, n + u + v, n - u + v);
        }
    }
}

// A sphere of radius r whose upper and lower halves are pushed apart by `half` along
// `axis`: a sphere for half 0, a capsule otherwise. Faces wind outwards.
void AddRounded(StaticTriangles& out, const btTransform& pose, float r, float half, int axis) {
    constexpr int kSlices = 12;
    constexpr int kStacks = 8;
    const int base = static_cast<int>(out.vertices.size());
    // Nine rings of 12 points from pole to pole. A pole's ring is 12 copies of practically one
    // point, which lets every band use the same index sums.
    for (int i = 0; i <= kStacks; ++i) {
        const float phi = SIMD_PI * static_cast<float>(i) / kStacks;  // 0 at the top pole
        const float ring = std::sin(phi) * r;
        const float along = std::cos(phi) * r + (i <= kStacks / 2 ? half : -half);
        for (int j = 0; j < kSlices; ++j) {
            const float theta = 2 * SIMD_PI * static_cast<float>(j) / kSlices;
            glm::vec3 p(0.0f);
            p[axis] = along;
            p[(axis + 1) % 3] = std::cos(theta) * ring;
            p[(axis + 2) % 3] = std::sin(theta) * ring;
            out.vertices.push_back(ToGlm(pose * ToBt(p)));
        }
    }
    for (int i = 0; i < kStacks; ++i) {
        for (int j = 0; j < kSlices; ++j) {
            const int a = base + i * kSlices + j;
            // The remainder joins the last slice to the first. With i = 1 and j = 11, a is base +
            // 23 and b is base + 12, not base + 24.
            const int b = base + i * kSlices + (j + 1) % kSlices;
            const int c = a + kSlices;
            const int d = b + kSlices;
            for (int k : {a, c, b, b, c, d}) out.indices.push_back(k);
        }
    }
}

}  // namespace

StaticTriangles PhysicsWorld::CollectStaticGeometry() const {
    StaticTriangles out;
    for (const auto& owned : impl_->parts) {
        const Part& p = *owned;
        // Trigger volumes and colliders that are not in the world right now have no solid surface
        // to offer. The pose below needs the entry, so its null check comes first.
        if (!p.valid || !p.entry || !p.entry->inWorld || p.entry->trigger) continue;
        const Collider& c = *p.collider;
        if (c.shape() == ColliderShape::Character || c.attachedRigidbody()) continue;
        const btTransform pose = p.entry->object->getWorldTransform();
        switch (c.shape()) {
            case ColliderShape::Box:
                // Bullet keeps a box's extents reduced by the collision margin; this call adds it
                // back, giving the box its full size.
                AddBox(out, pose, ToGlm(static_cast<const btBoxShape&>(*p.shape).getHalfExtentsWithMargin()));
                break;
            case ColliderShape::Sphere:
                AddRounded(out, pose, static_cast<const btSphereShape&>(*p.shape).getRadius(), 0, 1);
                break;
            case ColliderShape::Capsule: {
                const auto& cap = static_cast<const btCapsuleShape&>(*p.shape);
                // getHalfHeight covers only the part between the cap centres, which is how far
                // AddRounded pushes the halves apart.
                AddRounded(out, pose, cap.getRadius(), cap.getHalfHeight(), cap.getUpAxis());
                break;
            }
            case ColliderShape::Mesh: {
                const auto& m = static_cast<const MeshCollider&>(c);
                const int base = static_cast<int>(out.vertices.size());
                // The collider's own triangles are used, for convex meshes too. The vertices are
                // unscaled, so the scale is applied before the pose.
                for (const auto& v : m.vertices()) out.vertices.push_back(ToGlm(pose * ToBt(v * p.builtScale)));
                for (int i : m.triangles()) out.indices.push_back(base + i);
                break;
            }
            case ColliderShape::Terrain: {
                const HeightGrid& g = *p.heights;
                // Only the position of the object counts for terrain, as in TextureCoordinate, so
                // the pose taken above is not used here.
                const glm::vec3 origin = c.transform().position();
                // There is one gap fewer than samples: 3 samples across 10 units lie 5 apart. The
                // grid needs at least 2 samples each way.
                const float dx = g.sizeX / static_cast<float>(g.resolutionX - 1);
                const float dz = g.sizeZ / static_cast<float>(g.resolutionZ - 1);
                const int base = static_cast<int>(out.vertices.size());
                out.vertices.reserve(out.vertices.size() + g.heights.size());
                for (int iz = 0; iz < g.resolutionZ; ++iz)
                    for (int ix = 0; ix < g.resolutionX; ++ix)
                        out.vertices.push_back(origin + glm::vec3(g.minX + static_cast<float>(ix) * dx, g.sample(ix, iz),
                                                                  g.minZ + static_cast<float>(iz) * dz));
                out.indices.reserve(out.indices.size() +
                                    static_cast<std::size_t>(g.resolutionX - 1) * (g.resolutionZ - 1) * 6);
                for (int iz = 0; iz + 1 < g.resolutionZ; ++iz) {
                    for (int ix = 0; ix + 1 < g.resolutionX; ++ix) {
                        // Samples are stored row by row along x. With resolutionX 3, the cell at
                        // ix 1, iz 0 has corners 1, 2, 4 and 5, counted from base.
                        const int v00 = base + ix + iz * g.resolutionX;
                        const int v10 = v00 + 1;
                        const int v01 = v00 + g.resolutionX;
                        const int v11 = v01 + 1;
                        // Going along z first and then x makes both triangles of the cell face up,
                        // since z x x = +y.
                        for (int k : {v00, v01, v10, v10, v01, v11}) out.indices.push_back(k);
                    }
                }
                break;
            }
            case ColliderShape::Character: break;
        }
    }
    return out;
}

}  // namespace cf
