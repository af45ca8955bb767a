// Keeping the physics world in step with the transforms, and who sleeps: a step visits
// only the colliders and bodies whose objects were written to since the last one, and an
// entry without a simulated body is awake only in the step after it was placed or moved.

#include <algorithm>
#include <cmath>

#include "engine/physics/character_controller.h"
#include "engine/physics/internal.h"

namespace cf {

using namespace physics_detail;

namespace {

bool ScaleChanged(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = glm::abs(a - b);
    return d.x > 1e-6f * std::max(1.0f, std::fabs(a.x)) || d.y > 1e-6f * std::max(1.0f, std::fabs(a.y)) ||
           d.z > 1e-6f * std::max(1.0f, std::fabs(a.z));
}

}  // namespace

// ---------------------------------------------------------------- transforms

void PhysicsWorld::Impl::SyncPart(Part& p) {
    if (p.body) return;  // a body's part follows its body
    Collider& c = *p.collider;
    const Transform& t = c.transform();
    if (!p.valid) {
        // Without a usable shape (scaled to nothing): a new scale may give it one.
        if (t.version() == p.seenVersion) return;
        p.seenVersion = t.version();
        std::string why;
        if (!BuildShape(p, AbsScale(t), why)) return;
        p.valid = true;
        if (p.entry) p.entry->object->setCollisionShape(p.shape.get());
        Attach(p);
        return;
    }
    if (!p.entry || !p.entry->inWorld) return;
    Entry& e = *p.entry;
    bool refresh = false;
    bool reshaped = false;
    const int layer = c.gameObject().layer();
    if (layer != e.layer) {
        e.layer = layer;
        refresh = true;
    }
    if (t.version() != p.seenVersion) {
        p.seenVersion = t.version();
        // A new parent may have put the collider under a body.
        if (c.shape() != ColliderShape::Character && c.shape() != ColliderShape::Terrain && !c.isTrigger() &&
            OwningBody(c)) {
            Detach(p);
            Attach(p);
            return;
        }
        const glm::vec3 scale = AbsScale(t);
        if (ScaleChanged(scale, p.builtScale)) {
            std::string why;
            p.valid = BuildShape(p, scale, why);
            if (!p.valid) {
                // Its pairs end with the next step's comparison, which tells both parties.
                RemoveEntry(e);
                return;
            }
            e.object->setCollisionShape(p.shape.get());
            reshaped = true;
        }
        btTransform pose;
        if (!ColliderPose(c, pose)) {
            ReportNan(p.nanReported, c.gameObject(), "the position");
        } else {
            e.object->setWorldTransform(pose);
            UpdateBounds(e);
            Wake(e);
        }
        if (e.motion == Motion::Resting) {
            e.motion = Motion::Moved;
            e.object->setCollisionFlags((e.object->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                        btCollisionObject::CF_KINEMATIC_OBJECT);
            refresh = true;
        }
    }
    if (refresh) Refresh(e);
    else if (reshaped) Reshaped(e);
}

void PhysicsWorld::Impl::SyncBody(Body& b) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.rigid();
    const int layer = rb.gameObject().layer();
    if (layer != b.entry.layer) {
        b.entry.layer = layer;
        Refresh(b.entry);
    }
    const Transform& t = rb.transform();
    if (t.version() != b.seenVersion) {
        b.seenVersion = t.version();
        const glm::vec3 pos = t.position();
        const glm::quat rot = t.rotation();
        if (!Finite(pos) || !Finite(rot)) {
            ReportNan(rb.nanReported_, rb.gameObject(), "the position");
        } else {
            const btTransform pose(ToBt(rot), ToBt(pos));
            body.setWorldTransform(pose);
            // A kinematic body keeps its old interpolation pose, from which Bullet
            // derives the velocity that pushes what it meets.
            if (!rb.isKinematic()) body.setInterpolationWorldTransform(pose);
            body.activate(true);
            world->updateSingleAabb(&body);
            Wake(b.entry);
        }
    }
    bool rebuild = false;
    bool childMoved = false;
    for (Part* p : std::vector<Part*>(b.parts)) {
        const Transform& pt = p->collider->transform();
        if (pt.version() == p->seenVersion) continue;
        p->seenVersion = pt.version();
        if (OwningBody(*p->collider) != &rb) {
            Detach(*p);
            Attach(*p);
            continue;
        }
        const glm::vec3 scale = AbsScale(pt);
        if (ScaleChanged(scale, p->builtScale)) {
            std::string why;
            if (!BuildShape(*p, scale, why)) {
                // Standalone and shapeless now: it comes back when it has a size again.
                p->valid = false;
                Detach(*p);
                continue;
            }
            rebuild = true;
        } else {
            btTransform pose;
            if (ColliderPose(*p->collider, pose) && p->child >= 0) {
                b.compound->updateChildTransform(p->child, body.getWorldTransform().inverseTimes(pose), true);
                childMoved = true;
            }
        }
    }
    if (rebuild) {
        RebuildCompound(b);
    } else if (childMoved && !alwaysAwake) {
        // A step updates only awake simulated bodies' bounds.
        world->updateSingleAabb(&body);
        Wake(b.entry);
    }
}

void PhysicsWorld::SyncTransforms() {
    Impl& m = *impl_;
    if (m.alwaysAwake) {
        for (auto& b : m.bodies) m.SyncBody(*b);
        for (std::size_t i = 0; i < m.parts.size(); ++i) m.SyncPart(*m.parts[i]);
        for (Part* p : m.dirtyParts) p->dirty = false;
        for (Body* b : m.dirtyBodies) b->dirty = false;
        m.dirtyParts.clear();
        m.dirtyBodies.clear();
        return;
    }
    if (m.dirtyParts.empty() && m.dirtyBodies.empty()) return;
    // A body's part moves with its body: the body is synced, parts and all.
    std::vector<Part*> parts;
    parts.swap(m.dirtyParts);
    for (Part* p : parts) {
        p->dirty = false;
        if (p->body && !p->body->dirty) {
            p->body->dirty = true;
            m.dirtyBodies.push_back(p->body);
        }
    }
    std::vector<Body*> bodies;
    bodies.swap(m.dirtyBodies);
    // In placement order, as a scan of every part would visit them.
    const auto byPlacement = [](const auto* x, const auto* y) { return x->placed < y->placed; };
    std::sort(bodies.begin(), bodies.end(), byPlacement);
    std::sort(parts.begin(), parts.end(), byPlacement);
    for (Body* b : bodies) b->dirty = false;
    for (Body* b : bodies) m.SyncBody(*b);
    for (Part* p : parts) m.SyncPart(*p);
}

// ---------------------------------------------------------------- the dirty list

void PhysicsWorld::Impl::Watch(Part& p) {
    GameObject& o = p.collider->gameObject();
    watched[&o].parts.push_back(&p);
    o.SetWatched(Watcher::Physics, true);
}

void PhysicsWorld::Impl::Unwatch(Part& p) {
    const GameObject& o = p.collider->gameObject();
    if (p.dirty) {
        p.dirty = false;
        dirtyParts.erase(std::remove(dirtyParts.begin(), dirtyParts.end(), &p), dirtyParts.end());
    }
    auto it = watched.find(&o);
    if (it == watched.end()) return;
    auto& list = it->second.parts;
    list.erase(std::remove(list.begin(), list.end(), &p), list.end());
    if (list.empty() && !it->second.body) {
        watched.erase(it);
        p.collider->gameObject().SetWatched(Watcher::Physics, false);
    }
}

void PhysicsWorld::Impl::Watch(Body& b) {
    GameObject& o = b.rb->gameObject();
    watched[&o].body = &b;
    o.SetWatched(Watcher::Physics, true);
}

void PhysicsWorld::Impl::Unwatch(Body& b) {
    const GameObject& o = b.rb->gameObject();
    if (b.dirty) {
        b.dirty = false;
        dirtyBodies.erase(std::remove(dirtyBodies.begin(), dirtyBodies.end(), &b), dirtyBodies.end());
    }
    auto it = watched.find(&o);
    if (it == watched.end()) return;
    it->second.body = nullptr;
    if (it->second.parts.empty()) {
        watched.erase(it);
        b.rb->gameObject().SetWatched(Watcher::Physics, false);
    }
}

void PhysicsWorld::Impl::MarkDirty(const GameObject& o) {
    auto it = watched.find(&o);
    if (it == watched.end()) return;
    for (Part* p : it->second.parts)
        if (!p->dirty) {
            p->dirty = true;
            dirtyParts.push_back(p);
        }
    if (Body* b = it->second.body; b && !b->dirty) {
        b->dirty = true;
        dirtyBodies.push_back(b);
    }
}

void PhysicsWorld::ObjectChanged(GameObject& changed) { impl_->MarkDirty(changed); }

// ---------------------------------------------------------------- sleeping

void PhysicsWorld::Impl::Wake(Entry& e) {
    e.awakeUntil = stepSerial;
    if (e.motion == Motion::Dynamic) return;  // Bullet's own islands decide
    if (alwaysAwake) {
        // As without sleeping: resting entries active, moving ones never deactivated.
        if (e.motion == Motion::Resting) e.object->activate(true);
        else e.object->forceActivationState(DISABLE_DEACTIVATION);
        return;
    }
    e.object->activate(true);
    if (!e.listedAwake && e.inWorld) {
        e.listedAwake = true;
        awake.push_back(&e);
    }
}

void PhysicsWorld::Impl::Sleep(Entry& e) {
    e.object->forceActivationState(ISLAND_SLEEPING);
    // What Bullet would have derived from a kinematic body that stayed put.
    if (e.motion == Motion::Kinematic && e.body) {
        e.body->rigid()->setLinearVelocity(btVector3(0, 0, 0));
        e.body->rigid()->setAngularVelocity(btVector3(0, 0, 0));
    }
}

void PhysicsWorld::Impl::SleepThoseAtRest() {
    std::size_t kept = 0;
    for (Entry* e : awake) {
        if (e->motion != Motion::Dynamic && e->awakeUntil >= stepSerial) {
            awake[kept++] = e;
            continue;
        }
        e->listedAwake = false;
        if (e->motion != Motion::Dynamic) Sleep(*e);
    }
    awake.resize(kept);
}

void PhysicsWorld::SetAlwaysAwake(bool on) {
    Impl& m = *impl_;
    if (m.alwaysAwake == on) return;
    m.alwaysAwake = on;
    for (Entry* e : m.awake) e->listedAwake = false;
    m.awake.clear();
    for (auto& b : m.bodies)
        if (b->entry.inWorld) m.Wake(b->entry);
    for (auto& p : m.parts)
        if (p->entry && p->entry->inWorld) m.Wake(*p->entry);
}

bool PhysicsWorld::alwaysAwake() const { return impl_->alwaysAwake; }

void PhysicsWorld::Impl::WriteBack(Body& b) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.rigid();
    if (b.entry.motion != Motion::Dynamic || !body.isActive()) return;
    const btTransform& pose = body.getWorldTransform();
    const glm::vec3 pos = ToGlm(pose.getOrigin());
    const glm::quat rot = ToGlm(pose.getRotation());
    if (!Finite(pos) || !Finite(rot)) return;
    Transform& t = rb.transform();
    t.SetPosition(pos);
    t.SetRotation(rot);
    b.seenVersion = t.version();
    for (Part* p : b.parts) p->seenVersion = p->collider->transform().version();
    // Contact jitter on uneven ground can lift a resting body's speed over the sleeping
    // threshold now and then, so that Bullet never lets it sleep although it goes nowhere.
    // One that stays this close to where it was for twice Bullet's wait sleeps as well.
    constexpr float kRestDrift = 0.01f;       // units
    constexpr float kRestTurn = 0.9999f;      // |cos| of half the turn: about 1.6 degrees
    constexpr std::uint64_t kRestSteps = 200; // 4 s of 0.02 s steps
    if (glm::distance(pos, b.restPosition) > kRestDrift || std::fabs(glm::dot(rot, b.restRotation)) < kRestTurn) {
        b.restPosition = pos;
        b.restRotation = rot;
        b.restSince = stepSerial;
    } else if (stepSerial - b.restSince >= kRestSteps) {
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.setActivationState(ISLAND_SLEEPING);
        b.restSince = stepSerial;
    }
}

}  // namespace cf
