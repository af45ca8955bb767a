// The physics service: placing colliders and bodies in the Bullet world, keeping them in
// step with their transforms, stepping the simulation and raising trigger and contact
// callbacks from the pairs Bullet found touching.

#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include "engine/core/content.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/internal.h"
#include "engine/terrain/terrain.h"

namespace cf {

using namespace physics_detail;

namespace {

// Contact points this close still count as touching (Bullet keeps points a little
// apart as a resting contact); trigger volumes need a real overlap.
constexpr float kContactSlop = 0.01f;
// A point counts as touching when its distance is at most the slop. At 0.005 apart, two solid
// shapes still touch, so a resting contact does not flicker between end and begin, while a trigger
// pair at 0.005 does not. At -0.02 both kinds touch.
constexpr float kTriggerSlop = 0.0f;
// How much smaller than the broadphase's box an entry's bounds may get before the box is
// made afresh (see UpdateBounds).
constexpr float kKeptBoundsShrink = 0.9f;

// Asked right before each hook is sent, not once per event, because the hook sent just before may
// have switched the object off or marked it for destruction.
bool Deliverable(const GameObject& o) { return o.activeInHierarchy() && !o.pendingDestroy(); }

}  // namespace

// A party's velocity at a point; `before` asks for the velocity going into the last
// step, which is what an impact that began in it had (the solver has since stopped it).
glm::vec3 PhysicsWorld::Impl::VelocityAt(const Collider& c, const glm::vec3& point, bool before) {
    // A character's speed comes from its controller, whatever `before` says. This test stands
    // before the rigid body lookup, so a character beneath a body is not given the body's motion.
    if (c.shape() == ColliderShape::Character) return static_cast<const CharacterController&>(c).velocity();
    Rigidbody* rb = c.attachedRigidbody();
    // Scenery, kinematic bodies and colliders out of the world count as standing still here.
    if (!rb || rb->isKinematic() || !c.inWorld()) return glm::vec3(0.0f);
    // Null for a collider that has a rigid body above it but is not part of its compound, such as
    // a trigger. The velocity of the last step's start is then not looked up and the current one
    // is used.
    const Body* b = c.part_ ? c.part_->body : nullptr;
    const glm::vec3 arm = point - rb->transform().position();
    // Speed of a turning body at a point: turning at (0, 0, 2) radians per second with an arm of
    // (1, 0, 0) adds (0, 2, 0) to the linear velocity.
    if (before && b) return b->velocityBefore + glm::cross(b->angularBefore, arm);
    return rb->velocity() + glm::cross(rb->angularVelocity(), arm);
}

// ---------------------------------------------------------------- Bullet plumbing

struct PhysicsWorld::Impl::PairFilter final : btOverlapFilterCallback {
    explicit PairFilter(const Impl& i) : impl(i) {}
    // Bullet asks this when it is about to add a pair to its cache, not in each step. A pair let
    // in stays until its boxes part or its proxy is remade, so a change to anything NeedPair reads
    // has to be followed by Refresh.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const Entry* a = EntryOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const Entry* b = EntryOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        return a && b && impl.NeedPair(*a, *b);
    }
    const Impl& impl;
};

// A pair the filter let through gets its narrow phase unless both sides sleep: then
// nothing between them changed, and the contact points of the last look still stand.
// A pair that a trigger volume holds whole gets none either (trigger_volumes.cpp).
struct PhysicsWorld::Impl::Dispatcher final : btCollisionDispatcher {
    Dispatcher(btCollisionConfiguration* config, Impl& i) : btCollisionDispatcher(config), impl(i) {
        setNearCallback(&Near);
    }
    // The serial test covers entries that Bullet itself holds inactive. Woken while stepSerial is
    // 7, an entry has awakeUntil 7 and passes in the step that runs at 7; the serial then becomes
    // 8 and it no longer does. Wake sets awakeUntil for simulated bodies too, so a sleeping body
    // whose pairs were remade still gets its narrow phase.
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        if (impl.alwaysAwake || a->isActive() || b->isActive()) return true;
        const Entry* ea = EntryOf(a);
        const Entry* eb = EntryOf(b);
        return (ea && ea->awakeUntil >= impl.stepSerial) || (eb && eb->awakeUntil >= impl.stepSerial);
    }
    // Static because Bullet takes a plain function pointer. The cast holds since this class's
    // constructor is what installs the callback. When HoldByVolume takes the pair, the default
    // narrow phase is skipped and the pair gets no fresh contact points.
    static void Near(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
        if (!static_cast<Dispatcher&>(d).impl.HoldByVolume(pair, d)) defaultNearCallback(pair, d, info);
    }
    Impl& impl;
};

namespace {

// Islands are made of simulated bodies only, yet Bullet's pass over them visits every
// collision object of the world twice a step. This one visits the bodies, in the world's
// order, and leaves the rest as they were placed (no island, no companion).
struct BodyIslands final : btSimulationIslandManager {
    explicit BodyIslands(const PhysicsWorld::Impl& i) : impl(i) {}
    // First half of the island pass: gathers the bodies, numbers the simulated ones and joins
    // those that touch. storeIslandActivationState walks the same `order` later in the step and
    // counts in the same way, so the two loops must skip the same objects.
    void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override {
        if (impl.alwaysAwake) return btSimulationIslandManager::updateActivationState(world, dispatcher);
        order.clear();
        for (const auto& body : impl.bodies)
            if (body->entry.inWorld) order.push_back(body->entry.object.get());
        std::sort(order.begin(), order.end(), [](const btCollisionObject* a, const btCollisionObject* b) {
            return a->getWorldArrayIndex() < b->getWorldArrayIndex();
        });
        // Counts simulated bodies alone. With simulated, kinematic, simulated in `order`, the tags
        // are 0, none, 1, and the union-find is made for two elements.
        int index = 0;
        for (btCollisionObject* o : order) {
            if (!o->isStaticOrKinematicObject()) o->setIslandTag(index++);
            o->setCompanionId(-1);
            o->setHitFraction(1);
        }
        initUnionFind(index);
        findUnions(dispatcher, world);
    }
    // Second half: replaces each running number by the root of its island.
    void storeIslandActivationState(btCollisionWorld* world) override {
        if (impl.alwaysAwake) return btSimulationIslandManager::storeIslandActivationState(world);
        int index = 0;
        for (btCollisionObject* o : order) {
            if (o->isStaticOrKinematicObject()) {
                // The values Bullet's own pass gives to objects that belong to no island.
                o->setIslandTag(-1);
                o->setCompanionId(-2);
                continue;
            }
            o->setIslandTag(getUnionFind().find(index));
            // Bullet reads this field back as the object's place in the world's array when it
            // builds the islands. It has to be the world index, not the running one, or islands
            // would be made of the wrong objects.
            getUnionFind().getElement(index).m_sz = o->getWorldArrayIndex();
            o->setCompanionId(-1);
            ++index;
        }
    }
    const PhysicsWorld::Impl& impl;
    // Rebuilt by each updateActivationState that does its own pass. The pointers are good for that
    // step alone, as bodies may be removed between steps.
    std::vector<btCollisionObject*> order;
};

}  // namespace

// Bounds of entries without a simulated body are updated where they move (one broad-phase
// update per move); a step updates only the awake simulated bodies.
struct PhysicsWorld::Impl::DynamicsWorld final : btDiscreteDynamicsWorld {
    DynamicsWorld(const Impl& i, btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s,
                  btCollisionConfiguration* c)
        : btDiscreteDynamicsWorld(d, b, s, c), impl(i), islands(i) {
        // The base constructor built its own island manager in memory from Bullet's aligned
        // allocator, so it is destroyed and freed by hand in the matching way. Clearing the
        // ownership flag keeps the base destructor from freeing `islands`, which is a member.
        m_islandManager->~btSimulationIslandManager();
        btAlignedFree(m_islandManager);
        m_islandManager = &islands;
        m_ownsIslandManager = false;
    }
    void updateAabbs() override {
        if (impl.alwaysAwake) return btDiscreteDynamicsWorld::updateAabbs();
        for (const auto& body : impl.bodies) {
            const Entry& e = body->entry;
            // A sleeping body has not moved by simulation, and SyncBody updates the bounds itself
            // when a transform was written to. Kinematic bodies get their new bounds there as
            // well.
            if (e.inWorld && e.motion == Motion::Dynamic && e.object->isActive()) updateSingleAabb(e.object.get());
        }
    }
    // Bullet looks through every collision object for the kinematic bodies; only bodies can be.
    void saveKinematicState(btScalar dt) override {
        if (impl.alwaysAwake) return btDiscreteDynamicsWorld::saveKinematicState(dt);
        for (const auto& body : impl.bodies) {
            const Entry& e = body->entry;
            // Bullet derives a kinematic body's velocity here from how far its pose moved. One put
            // to rest is skipped because Sleep has already set its velocities to zero.
            if (e.inWorld && e.motion == Motion::Kinematic && e.object->getActivationState() != ISLAND_SLEEPING)
                body->rigid()->saveKinematicState(dt);
        }
    }
    const Impl& impl;
    BodyIslands islands;
};

// The order follows the dependencies: the dispatcher needs the configuration, and the world needs
// all the rest. The helpers are handed an Impl that is still being built, so their constructors
// may store the reference but not use what it holds.
PhysicsWorld::Impl::Impl(PhysicsWorld& o) : owner(o) {
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<Dispatcher>(config.get(), *this);
    broadphase = std::make_unique<btDbvtBroadphase>();
    // The tree of what rests re-sorts one leaf per step, not a hundredth of its leaves
    // (Bullet's default): on an island of thousands of resting colliders that re-sorting
    // cost more than the rest of the step. Queries and steps find the same pairs and hits;
    // only the tree's shape differs.
    broadphase->m_fupdates = 0;
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<DynamicsWorld>(*this, dispatcher.get(), broadphase.get(), solver.get(), config.get());
    filter = std::make_unique<PairFilter>(*this);
    broadphase->getOverlappingPairCache()->setOverlapFilterCallback(filter.get());
    // Matters when alwaysAwake sends updateAabbs to Bullet's own version: it then passes over the
    // inactive objects instead of updating the bounds of everything.
    world->setForceUpdateAllAabbs(false);
}

// Entries leave while the world and dispatcher still exist, since RemoveEntry reads the contact
// manifolds. The rest goes in reverse order of building, because the world holds plain pointers to
// the solver, broadphase and dispatcher. A part that joined a body may still own an entry that is
// out of the world, hence the inWorld tests.
PhysicsWorld::Impl::~Impl() {
    for (auto& b : bodies)
        if (b->entry.inWorld) RemoveEntry(b->entry);
    for (auto& p : parts)
        if (p->entry && p->entry->inWorld) RemoveEntry(*p->entry);
    world.reset();
    solver.reset();
    broadphase.reset();
    dispatcher.reset();
    config.reset();
}

bool PhysicsWorld::Impl::Ignored(int a, int b) const {
    // A layer outside 0..31 is never ignored; the test also keeps the array index and the shift
    // below within range.
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    // Row a, bit b. Ignoring layers 3 and 8 sets bit 8 of row 3 and bit 3 of row 8, so the answer
    // is the same whichever way round the pair is asked.
    return (owner.ignore_[static_cast<std::size_t>(a)] >> b) & 1u;
}

// Decides whether two entries may form a pair at all. The order of the tests matters: exclusions
// come first, then a simulated body accepts everything that is left, triggers included, and the
// later rules deal with pairs in which nothing is simulated.
bool PhysicsWorld::Impl::NeedPair(const Entry& a, const Entry& b) const {
    if (&a == &b || !a.inWorld || !b.inWorld) return false;
    // A body without colliders carries just its placeholder sphere, which must not touch anything.
    if ((a.body && a.body->parts.empty()) || (b.body && b.body->parts.empty())) return false;
    if (Ignored(a.layer, b.layer)) return false;
    if (a.motion == Motion::Dynamic || b.motion == Motion::Dynamic) return true;
    // Without a simulated body only trigger volumes report anything.
    if (!a.trigger && !b.trigger) return false;
    const bool aStill = a.motion == Motion::Resting;
    const bool bStill = b.motion == Motion::Resting;
    if (aStill && bStill) return false;
    // A volume that moves about does not report the scenery it passes (ground, walls).
    if (a.trigger && !b.trigger && bStill) return false;
    // The same rule with the roles swapped, since either party may come first.
    if (b.trigger && !a.trigger && aStill) return false;
    // What remains has a trigger and something that moves: a resting volume with a character or a
    // kinematic body, or two volumes of which at least one is not resting.
    return true;
}

void PhysicsWorld::Impl::AddEntry(Entry& e) {
    if (e.inWorld) return;
    // Set before the object is added, because adding it creates its broadphase proxy, which looks
    // for overlaps at once. NeedPair turns down entries that are not in the world, so with the
    // flag set later those first pairs would be lost.
    e.inWorld = true;
    // Every entry has the same group and a mask of all bits: the choice of pairs rests with
    // PairFilter alone.
    if (e.body) world->addRigidBody(e.body->rigid(), 1, -1);
    else world->addCollisionObject(e.object.get(), 1, -1);
    // Awake for its first step, so that it finds what it touches, sleepers included.
    Wake(e);
}

void PhysicsWorld::Impl::RemoveEntry(Entry& e) {
    // The awake list holds plain pointers, so the entry leaves it even when it is not in the
    // world; a stale pointer would be followed by the next SleepThoseAtRest.
    if (e.listedAwake) {
        e.listedAwake = false;
        awake.erase(std::remove(awake.begin(), awake.end(), &e), awake.end());
    }
    if (!e.inWorld) return;
    // What slept on it (a crate on a floor) falls once it is gone.
    const btCollisionObject* self = e.object.get();
    // Has to come before the removal below, which drops the entry's pairs and their manifolds with
    // them, and so the record of what was touching it.
    for (int i = 0, n = dispatcher->getNumManifolds(); i < n; ++i) {
        const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const btCollisionObject* other = m->getBody0() == self ? m->getBody1() : m->getBody1() == self ? m->getBody0() : nullptr;
        // Without the force argument, activate() does nothing to static and kinematic objects, so
        // it is the simulated neighbours that wake.
        if (other && m->getNumContacts() > 0) const_cast<btCollisionObject*>(other)->activate();
    }
    if (e.body) world->removeRigidBody(e.body->rigid());
    else world->removeCollisionObject(e.object.get());
    e.inWorld = false;
}

// Used when something the pair filter reads has changed, such as the layer or the kind of motion.
// Refreshing the proxy destroys and recreates it, so its overlaps are found again and each goes
// through NeedPair once more.
void PhysicsWorld::Impl::Refresh(Entry& e) {
    if (!e.inWorld || !e.object->getBroadphaseHandle()) return;
    world->updateSingleAabb(e.object.get());
    world->refreshBroadphaseProxy(e.object.get());
    // Its pairs were dropped and found again: they need a narrow phase, sleepers or not.
    Wake(e);
}

// The lighter counterpart of Refresh for a new shape on the same entry. Cleaning the proxy's pairs
// keeps the pairs but frees their collision algorithms, which were chosen and cached for the old
// shape; the next narrow phase makes new ones. The bounds and Wake then make sure that this narrow
// phase takes place.
void PhysicsWorld::Impl::Reshaped(Entry& e) {
    btBroadphaseProxy* proxy = e.object->getBroadphaseHandle();
    if (!e.inWorld || !proxy) return;
    broadphase->getOverlappingPairCache()->cleanProxyFromPairs(proxy, dispatcher.get());
    UpdateBounds(e);
    Wake(e);
}

void PhysicsWorld::Impl::UpdateBounds(Entry& e) {
    // With alwaysAwake on, the box is remade on every call.
    const btBroadphaseProxy* proxy = e.object->getBroadphaseHandle();
    if (proxy && !alwaysAwake) {
        btVector3 lo, hi;
        e.object->getCollisionShape()->getAabb(e.object->getWorldTransform(), lo, hi);
        // As the world pads it for contacts.
        const btVector3 pad(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
        lo -= pad;
        hi += pad;
        // Both sizes include the padding, so like is compared with like. For a box 2.0 wide, new
        // bounds of 1.9 that lie inside it keep it, since 1.9 is at least 1.8; bounds of 1.7 do
        // not, nor do any that stick out on one axis.
        const btVector3 had = proxy->m_aabbMax - proxy->m_aabbMin;
        const btVector3 now = hi - lo;
        bool keep = true;
        for (int a = 0; a < 3 && keep; ++a)
            keep = lo[a] >= proxy->m_aabbMin[a] && hi[a] <= proxy->m_aabbMax[a] && now[a] >= had[a] * kKeptBoundsShrink;
        // The old box still encloses the entry, so no overlap is missed and the broadphase update
        // is saved. The price is a box slightly larger than needed.
        if (keep) return;
    }
    world->updateSingleAabb(e.object.get());
}

void PhysicsWorld::Impl::ReportNan(bool& reported, const GameObject& obj, std::string_view what) {
    // The flag belongs to the caller's part or rigid body, so a bad transform is logged once for
    // each and not again in every step while the flag stays set.
    if (reported) return;
    reported = true;
    owner.world_.Log("physics").error("{} of {} is not a finite number; its physics stays where it was", what,
                                      obj.path());
}

Part* PhysicsWorld::Impl::FindPart(const Collider& c) const { return c.part_; }

Rigidbody* PhysicsWorld::Impl::OwningBody(const Collider& c) const {
    const ComponentType& type = TypeOf<Rigidbody>();
    // Starts at the collider's own object and stops at the first Rigidbody going up, placed or
    // not. If that nearest one has no body in the world the answer is null, even when a placed one
    // sits higher up.
    for (GameObject* o = &c.gameObject(); o; o = o->parent())
        if (auto* rb = static_cast<Rigidbody*>(o->GetComponentOfType(type))) return rb->body_ ? rb : nullptr;
    return nullptr;
}

// ---------------------------------------------------------------- placing colliders

void PhysicsWorld::Impl::PlaceStandalone(Part& p) {
    Collider& c = *p.collider;
    // The entry is made once and outlives Detach, so a part that is attached again comes back with
    // the motion it had.
    if (!p.entry) {
        p.entry = std::make_unique<Entry>();
        p.entry->object = std::make_unique<btCollisionObject>();
        p.entry->single = &p;
        p.entry->object->setUserPointer(p.entry.get());
    }
    Entry& e = *p.entry;
    btCollisionObject& co = *e.object;
    co.setCollisionShape(p.shape.get());
    e.trigger = c.isTrigger() && c.shape() != ColliderShape::Character;
    e.layer = c.gameObject().layer();
    const bool underBody = c.attachedRigidbody() != nullptr;
    // Moved sticks: an entry that has moved once, or sits under a body, does not go back to
    // Resting when it is placed again. That matters to NeedPair, which refuses pairs of two
    // resting entries.
    if (c.shape() == ColliderShape::Character) e.motion = Motion::Character;
    else if (underBody && e.motion == Motion::Resting) e.motion = Motion::Moved;  // follows its body
    else if (e.motion != Motion::Moved) e.motion = Motion::Resting;
    int flags = 0;
    // Everything but Resting counts as kinematic to Bullet: it may change place, but the
    // simulation does not push it.
    if (e.motion == Motion::Resting) flags |= btCollisionObject::CF_STATIC_OBJECT;
    else flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (e.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (e.motion == Motion::Character) flags |= btCollisionObject::CF_CHARACTER_OBJECT;
    co.setCollisionFlags(flags);
    btTransform pose;
    if (!ColliderPose(c, pose)) {
        ReportNan(p.nanReported, c.gameObject(), "the position");
        // The pose may not have been filled in, and the broadphase needs finite bounds, so the
        // origin stands in until the transform is written to again.
        pose.setIdentity();
    }
    co.setWorldTransform(pose);
    co.setInterpolationWorldTransform(pose);
    // Marks this pose as already seen. Otherwise the next SyncPart would take the placing for a
    // move and turn a resting collider into a moved one.
    p.seenVersion = c.transform().version();
    AddEntry(e);
}

// Expects a part that is new or has just left its place, since the link to any former body is
// simply cleared here. It ends in one of three ways: left out for want of a shape, made a child of
// its owner's compound, or placed as an object of its own.
void PhysicsWorld::Impl::Attach(Part& p) {
    Collider& c = *p.collider;
    p.body = nullptr;
    p.child = -1;
    if (!p.valid) return;
    // Characters, terrain and triggers stand alone even beneath a rigid body; the other shapes
    // join the nearest one.
    Rigidbody* rb = c.shape() == ColliderShape::Character || c.shape() == ColliderShape::Terrain || c.isTrigger()
                        ? nullptr
                        : OwningBody(c);
    if (rb) {
        Body& b = *rb->body_;
        if (c.shape() == ColliderShape::Mesh && !static_cast<MeshCollider&>(c).convex() && !rb->isKinematic())
            owner.world_.Log("physics").warn("{}: a concave mesh collider under a simulated body collides with "
                                             "nothing concave; mark it convex",
                                             c.gameObject().path());
        p.body = &b;
        b.parts.push_back(&p);
        // Keep the parts in placement order, so that child indices follow the scene.
        std::stable_sort(b.parts.begin(), b.parts.end(),
                         [](const Part* x, const Part* y) { return x->collider->serial() < y->collider->serial(); });
        // The rebuild below reads the collider's pose as it is now, so SyncBody need not treat it
        // as moved.
        p.seenVersion = c.transform().version();
        RebuildCompound(b);
        return;
    }
    PlaceStandalone(p);
}

// Takes the part out of the simulation but leaves its shape and its entry with it. The part leaves
// the body's list before the rebuild, so that the new compound has no pointer to a shape the
// caller may be about to replace.
void PhysicsWorld::Impl::Detach(Part& p) {
    if (p.body) {
        Body& b = *p.body;
        b.parts.erase(std::remove(b.parts.begin(), b.parts.end(), &p), b.parts.end());
        p.body = nullptr;
        p.child = -1;
        RebuildCompound(b);
        return;
    }
    if (p.entry) RemoveEntry(*p.entry);
}

void PhysicsWorld::Place(Collider& c) {
    if (c.part_) return;
    auto owned = std::make_unique<Part>();
    Part& p = *owned;
    p.collider = &c;
    // The serial is given once and kept when the collider is removed and placed again, while
    // `placed` is new each time. Serials order the pair keys and a body's children; `placed`
    // orders the syncing.
    if (!c.serial_) c.serial_ = impl_->nextSerial++;
    p.placed = impl_->nextPlaced++;
    if (c.shape() == ColliderShape::Terrain) {
        auto& tc = static_cast<TerrainCollider&>(c);
        if (!tc.heights_ && !tc.source_.empty()) tc.heights_ = LoadHeights(tc.source_);
    }
    std::string why;
    // A part without a usable shape is still stored and watched: SyncPart tries to build it again
    // once its transform changes.
    p.valid = BuildShape(p, AbsScale(c.transform()), why);
    // A terrain built in code gets its heights just after it is added.
    const bool awaitingHeights = c.shape() == ColliderShape::Terrain && static_cast<TerrainCollider&>(c).source_.empty() &&
                                 !static_cast<TerrainCollider&>(c).heights_;
    if (!p.valid && !awaitingHeights)
        world_.Log("physics").warn("{}: the {} collides with nothing: {}", c.gameObject().path(), c.type().name, why);
    c.part_ = &p;
    // Placed again after being switched off, a character may be left anywhere, inside the
    // ground too: its first move looks for overlaps.
    if (c.shape() == ColliderShape::Character) static_cast<CharacterController&>(c).sinceRecover_ = 255;
    // Moving the owning pointer into the list does not move the Part itself, so `p` and c.part_
    // stay good, also when the list grows.
    impl_->parts.push_back(std::move(owned));
    impl_->Watch(p);
    impl_->Attach(p);
}

// Detach and Unwatch still need the part and its collider, so they come first. part_ is cleared
// before anyone is told, so a handler that removes the same collider again finds nothing to do.
void PhysicsWorld::Remove(Collider& c, bool silent) {
    Part* p = c.part_;
    if (!p) return;
    impl_->Detach(*p);
    impl_->Unwatch(*p);
    c.part_ = nullptr;
    auto& parts = impl_->parts;
    // The part goes after the notifications: a handler may still query the world.
    std::unique_ptr<Part> keep;
    for (auto it = parts.begin(); it != parts.end(); ++it)
        if (it->get() == p) {
            keep = std::move(*it);
            parts.erase(it);
            break;
        }
    // `silent` holds back just the exit and end callbacks; the pairs are forgotten either way.
    impl_->ForgetPairs(c, !silent);
}

void PhysicsWorld::Reshape(Collider& c) {
    Part* p = c.part_;
    if (!p) return;
    if (c.shape() == ColliderShape::Character) static_cast<CharacterController&>(c).sinceRecover_ = 255;
    // The world or a body's compound holds a plain pointer to the shape, so the part has to leave
    // before BuildShape replaces it.
    impl_->Detach(*p);
    std::string why;
    // The warning comes when a usable shape is lost, not on each further attempt that fails.
    const bool was = p->valid;
    p->valid = BuildShape(*p, AbsScale(c.transform()), why);
    if (!p->valid && was)
        world_.Log("physics").warn("{}: the {} collides with nothing: {}", c.gameObject().path(), c.type().name, why);
    // Attach returns early for a part without a shape, so the entry it kept must be told here, or
    // it would go on pointing at the replaced one.
    if (p->entry) p->entry->object->setCollisionShape(p->shape.get());
    // Without a shape it stays out of the world; its pairs end with the next step.
    impl_->Attach(*p);
}

std::shared_ptr<const HeightGrid> PhysicsWorld::LoadHeights(const std::string& path) {
    // The cache holds weak references: colliders with the same path share one grid while any of
    // them keeps it, and the file is read again once the last has let go. Failures are not
    // remembered, so a later call tries the file again.
    if (auto it = heightFiles_.find(path); it != heightFiles_.end())
        if (auto grid = it->second.lock()) return grid;
    try {
        const Terrain terrain = loadTerrain(world_.content().Resolve(path));
        auto grid = std::make_shared<const HeightGrid>(HeightGrid::From(terrain.heights));
        if (auto err = grid->Check(); !err.empty()) {
            world_.Log("physics").error("terrain \"{}\": {}", path, err);
            return nullptr;
        }
        heightFiles_[path] = grid;
        return grid;
    } catch (const std::exception& e) {
        world_.Log("physics").error("terrain \"{}\" cannot be used: {}", path, e.what());
        return nullptr;
    }
}

// ---------------------------------------------------------------- bodies

void PhysicsWorld::Impl::ApplyBodySettings(Body& b) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.rigid();
    const bool wasIn = b.entry.inWorld;
    // Bullet sorts a body when it is added: static ones stay off the list it simulates, and
    // gravity is handed out then. A change between kinematic and simulated therefore needs the
    // body out of the world and in again.
    if (wasIn) RemoveEntry(b.entry);
    int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (rb.isKinematic()) {
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(0, btVector3(0, 0, 0));
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
        b.entry.motion = Motion::Kinematic;
    } else {
        body.setCollisionFlags(flags);
        // Bullet takes a mass of 0 for a static body, so a simulated one gets at least 1e-6.
        const float mass = std::max(rb.mass(), 1e-6f);
        btVector3 inertia(0, 0, 0);
        // The inertia comes from the shape the body has now, which is why RebuildCompound sets the
        // new shape before calling this.
        body.getCollisionShape()->calculateLocalInertia(mass, inertia);
        body.setMassProps(mass, inertia);
        // The state may be left from the time the body was kinematic with alwaysAwake on, and
        // would keep it from ever sleeping. It takes the forcing call, as setActivationState does
        // not change this state.
        if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
        b.entry.motion = Motion::Dynamic;
    }
    const int c = rb.constraints();
    using namespace RigidbodyConstraints;
    body.setLinearFactor(btVector3(c & FreezePositionX ? 0 : 1, c & FreezePositionY ? 0 : 1, c & FreezePositionZ ? 0 : 1));
    body.setAngularFactor(btVector3(c & FreezeRotationX ? 0 : 1, c & FreezeRotationY ? 0 : 1, c & FreezeRotationZ ? 0 : 1));
    // Removes speed already present along axes that are now frozen. With FreezePositionY the
    // factor is (1, 0, 1), and a velocity of (3, -2, 0) becomes (3, 0, 0).
    body.setLinearVelocity(body.getLinearVelocity() * body.getLinearFactor());
    body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor());
    body.setDamping(0, 0);  // drag is applied by the step, per second of simulated time
    if (rb.useGravity() && !rb.isKinematic()) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(ToBt(owner.gravity_));
    } else {
        // Without the flag, adding the body to the world would give it the world's gravity again,
        // whatever is set below.
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    body.updateInertiaTensor();
    if (wasIn) AddEntry(b.entry);
    // Wake leaves the activation of a simulated body to Bullet, so it has to be activated here for
    // the new settings to take effect.
    body.activate(true);
    Wake(b.entry);
}

void PhysicsWorld::Impl::RebuildCompound(Body& b) {
    btRigidBody& body = *b.rigid();
    const btTransform& bodyPose = body.getWorldTransform();
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.parts.size()));
    for (std::size_t i = 0; i < b.parts.size(); ++i) {
        Part& p = *b.parts[i];
        // This number is what ties a part to its child shape: SyncBody uses it to move the child,
        // and GatherEvents gets it back with a contact point to find the collider that was hit.
        p.child = static_cast<int>(i);
        btTransform pose;
        // A collider without a finite pose is put at the body's origin, so that the compound's
        // bounds stay finite.
        if (!ColliderPose(*p.collider, pose)) pose = bodyPose;
        // Children are stored relative to the body. With an unrotated body at (10, 0, 0) and its
        // collider at (11, 0, 0), the child sits at (1, 0, 0).
        compound->addChildShape(bodyPose.inverseTimes(pose), p.shape.get());
    }
    // Kept until the function ends: the body points at the old compound until the new shape is
    // set, and the pairs made with it are dropped by the calls after that.
    std::unique_ptr<btCompoundShape> old = std::move(b.compound);
    b.compound = std::move(compound);
    // A body without parts still needs a shape for its inertia and bounds, so it gets the small
    // sphere, which NeedPair keeps from colliding.
    body.setCollisionShape(b.parts.empty() ? static_cast<btCollisionShape*>(b.placeholder.get()) : b.compound.get());
    ApplyBodySettings(b);
    Refresh(b.entry);
}

void PhysicsWorld::PlaceBody(Rigidbody& rb) {
    if (rb.body_) return;
    if (!std::isfinite(rb.mass_) || rb.mass_ <= 0) {
        world_.Log("physics").warn("{}: a mass must be positive, not {}; it weighs 1", rb.gameObject().path(), rb.mass_);
        rb.mass_ = 1;
    }
    auto owned = std::make_unique<physics_detail::Body>();
    Body& b = *owned;
    b.rb = &rb;
    b.placeholder = std::make_unique<btSphereShape>(0.05f);
    b.compound = std::make_unique<btCompoundShape>();
    // No motion state is given: SyncBody and WriteBack carry the pose between the transform and
    // Bullet themselves.
    btRigidBody::btRigidBodyConstructionInfo info(std::max(rb.mass(), 1e-6f), nullptr, b.placeholder.get());
    b.entry.object = std::make_unique<btRigidBody>(info);
    b.entry.body = &b;
    b.entry.object->setUserPointer(&b.entry);
    b.entry.layer = rb.gameObject().layer();
    btRigidBody& body = *b.rigid();
    body.setSleepingThresholds(0.05f, 0.05f);
    const glm::vec3 pos = rb.transform().position();
    const glm::quat rot = rb.transform().rotation();
    btTransform pose;
    pose.setIdentity();
    if (Finite(pos) && Finite(rot)) pose = btTransform(ToBt(rot), ToBt(pos));
    else impl_->ReportNan(rb.nanReported_, rb.gameObject(), "the position");
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    b.seenVersion = rb.transform().version();
    b.placed = impl_->nextPlaced++;
    // Set before the colliders are gathered below, because OwningBody does not report a Rigidbody
    // that has no body yet.
    rb.body_ = &b;
    impl_->bodies.push_back(std::move(owned));
    impl_->Watch(b);
    impl_->ApplyBodySettings(b);
    // Comes after ApplyBodySettings, which sets the factors used here and would clear a kinematic
    // body's velocities.
    body.setLinearVelocity(ToBt(rb.velocity_) * body.getLinearFactor());
    body.setAngularVelocity(ToBt(rb.angularVelocity_) * body.getAngularFactor());
    impl_->AddEntry(b.entry);
    // The colliders beneath it that were placed as static join it.
    std::vector<Collider*> colliders;
    rb.gameObject().GetComponentsInChildren<Collider>(colliders);
    for (Collider* c : colliders) {
        Part* p = c->part_;
        // Colliders that were never placed are left out; Place finds the body for them when their
        // turn comes.
        if (!p || p->body == &b) continue;
        // Triggers stay standalone but now follow the body.
        if (!c->isTrigger() && impl_->OwningBody(*c) != &rb) continue;
        impl_->Detach(*p);
        impl_->Attach(*p);
    }
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    if (!rb.body_) return;
    Body* b = rb.body_;
    // The velocities are saved on the component, from where PlaceBody takes them up again if the
    // body is placed later.
    rb.velocity_ = ToGlm(b->rigid()->getLinearVelocity());
    rb.angularVelocity_ = ToGlm(b->rigid()->getAngularVelocity());
    impl_->RemoveEntry(b->entry);
    impl_->Unwatch(*b);
    // Has to be cleared before the parts are attached again, or OwningBody would lead them
    // straight back to this body. They end up standing alone.
    rb.body_ = nullptr;
    std::vector<Part*> parts = b->parts;
    b->parts.clear();
    for (Part* p : parts) {
        p->body = nullptr;
        impl_->Attach(*p);
    }
    auto& bodies = impl_->bodies;
    // The Body is freed last, after its entry has left the world and its parts no longer refer to
    // it.
    bodies.erase(std::remove_if(bodies.begin(), bodies.end(), [b](const auto& x) { return x.get() == b; }),
                 bodies.end());
}

void PhysicsWorld::BodyChanged(Rigidbody& rb) {
    if (!rb.body_) return;
    impl_->ApplyBodySettings(*rb.body_);
    impl_->Refresh(rb.body_->entry);
}

void PhysicsWorld::BodyVelocityChanged(Rigidbody& rb) {
    // Without a body the velocity just stays on the component until PlaceBody uses it.
    if (!rb.body_ || rb.isKinematic()) return;
    btRigidBody& body = *rb.body_->rigid();
    body.setLinearVelocity(ToBt(rb.velocity_) * body.getLinearFactor());
    body.setAngularVelocity(ToBt(rb.angularVelocity_) * body.getAngularFactor());
    body.activate(true);
}

void PhysicsWorld::Impl::ApplyPending(Body& b, float dt) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.rigid();
    if (b.entry.motion != Motion::Dynamic) {
        // What was asked of a body that is not simulated is dropped, not saved up to burst out
        // once it becomes simulated.
        rb.force_ = rb.torque_ = rb.deltaV_ = rb.deltaW_ = glm::vec3(0.0f);
        return;
    }
    const glm::vec3 zero(0.0f);
    // Applying a force does not wake a body in Bullet. The test for zero keeps bodies nobody
    // pushed asleep.
    if (rb.force_ != zero || rb.torque_ != zero || rb.deltaV_ != zero || rb.deltaW_ != zero) body.activate(true);
    // Forces and torques are integrated by the coming step and last for that step; velocity
    // changes are added directly below.
    if (rb.force_ != zero) body.applyCentralForce(ToBt(rb.force_));
    if (rb.torque_ != zero) body.applyTorque(ToBt(rb.torque_));
    btVector3 v = body.getLinearVelocity() + ToBt(rb.deltaV_) * body.getLinearFactor();
    btVector3 w = body.getAngularVelocity() + ToBt(rb.deltaW_) * body.getAngularFactor();
    // A drag of 0.5 over 0.02 s leaves 0.99 of the speed. A drag of 60 would give 1 - 1.2 = -0.2
    // and turn the body round, so the factor stops at 0.
    v *= std::max(0.0f, 1.0f - rb.drag() * dt);
    w *= std::max(0.0f, 1.0f - rb.angularDrag() * dt);
    body.setLinearVelocity(v);
    body.setAngularVelocity(w);
    // Kept for VelocityAt, which reports the speed of an impact as it was before the solver acted
    // on it. Gravity and the forces of this step are not in it yet.
    b.velocityBefore = ToGlm(v);
    b.angularBefore = ToGlm(w);
    rb.force_ = rb.torque_ = rb.deltaV_ = rb.deltaW_ = zero;
}

// ---------------------------------------------------------------- the step

void PhysicsWorld::OnPhysicsStep(float dt) {
    // Written this way so that a NaN is turned away along with zero and negative times.
    if (!(dt > 0)) return;
    SyncTransforms();
    // Comes after the sync, which wakes whatever was moved: those entries carry the current serial
    // and stay awake for this step, the others on the list go to sleep.
    impl_->SleepThoseAtRest();
    for (auto& b : impl_->bodies) impl_->ApplyPending(*b, dt);
    impl_->held.clear();
    // Zero substeps tells Bullet to advance once by exactly dt, instead of cutting the time into
    // fixed steps of its own and interpolating.
    impl_->world->stepSimulation(dt, 0);
    // From here on a move (a write-back, a handler's teleport) is one for the next step.
    ++impl_->stepSerial;
    for (auto& b : impl_->bodies) impl_->WriteBack(*b);
    // Events come last, so that handlers see the transforms the step has produced.
    impl_->GatherEvents();
}

namespace {

enum class EventKind : std::uint8_t { TriggerExit, TriggerEnter, TriggerStay, ContactEnd, ContactBegin, ContactStay };

struct Touch {
    Collider* a = nullptr;  // smaller serial
    Collider* b = nullptr;
    // A signed distance, so smaller is deeper. The huge default marks a touch with no measured
    // point, which gives way to any measured one of the same pair.
    float depth = 1e30f;
    glm::vec3 point{0.0f};
    glm::vec3 normalOnB{0.0f};  // points from b towards a
};

struct PendingEvent {
    EventKind kind;
    // Refs, not plain pointers: a handler of an earlier event may destroy a collider before this
    // event is sent. The pointers inside `touch` are not followed at delivery, where just its
    // point and normal are read.
    Ref<Collider> a, b;
    Touch touch;
};

template <Hook H>
void SendTo(Collider& self, Collider& other) {
    // Tells the collider's own object first, then the object of its rigid body if that is another
    // one, so a body hears of what its child colliders touch. Body and state are looked up after
    // the first hook has run, since it may have changed them.
    GameObject& obj = self.gameObject();
    if (Deliverable(obj)) obj.SendHook<H>(other);
    if (Rigidbody* rb = self.attachedRigidbody()) {
        GameObject& bodyObj = rb->gameObject();
        if (&bodyObj != &obj && Deliverable(bodyObj)) bodyObj.SendHook<H>(other);
    }
}

template <Hook H>
void SendContact(Collider& self, Collider& other, const Touch& t, bool selfIsA) {
    Contact c;
    c.collider = &other;
    c.gameObject = &other.gameObject();
    c.rigidbody = other.attachedRigidbody();
    c.point = t.point;
    // The normal points from the other party towards the receiver. For a box resting on a floor
    // the box is told (0, 1, 0) and the floor (0, -1, 0).
    c.normal = selfIsA ? t.normalOnB : -t.normalOnB;
    // Begin reports the speed going into the step; stay and end report the speed after it.
    const bool impact = H == Hook::ContactBegin;
    c.relativeVelocity = PhysicsWorld::Impl::VelocityAt(self, t.point, impact) -
                         PhysicsWorld::Impl::VelocityAt(other, t.point, impact);
    GameObject& obj = self.gameObject();
    if (Deliverable(obj)) obj.SendHook<H>(static_cast<const Contact&>(c));
    if (Rigidbody* rb = self.attachedRigidbody()) {
        GameObject& bodyObj = rb->gameObject();
        if (&bodyObj != &obj && Deliverable(bodyObj)) bodyObj.SendHook<H>(static_cast<const Contact&>(c));
    }
}

void Deliver(const PendingEvent& ev, const std::vector<PhysicsWorld::Impl::PairState>& live, bool contact) {
    Collider* a = ev.a.get();
    Collider* b = ev.b.get();
    if (!a || !b) return;
    // Exits and ends are sent although a party may have left the world, as long as both colliders
    // still exist.
    const bool leaving = ev.kind == EventKind::TriggerExit || ev.kind == EventKind::ContactEnd;
    if (!leaving) {
        // A handler earlier in this step may have removed either party.
        if (!a->inWorld() || !b->inWorld()) return;
        PhysicsWorld::Impl::PairKey key{a->serial(), b->serial()};
        // Being in the world is not enough: a handler may have removed a collider and placed it
        // again within this step. ForgetPairs then took the pair off the live list, so the
        // outdated event is dropped here.
        if (!PhysicsWorld::Impl::Touching(live, key)) return;
    }
    (void)contact;
    switch (ev.kind) {
        case EventKind::TriggerEnter: SendTo<Hook::TriggerEnter>(*a, *b); SendTo<Hook::TriggerEnter>(*b, *a); break;
        case EventKind::TriggerStay: SendTo<Hook::TriggerStay>(*a, *b); SendTo<Hook::TriggerStay>(*b, *a); break;
        case EventKind::TriggerExit: SendTo<Hook::TriggerExit>(*a, *b); SendTo<Hook::TriggerExit>(*b, *a); break;
        case EventKind::ContactBegin:
            SendContact<Hook::ContactBegin>(*a, *b, ev.touch, true);
            SendContact<Hook::ContactBegin>(*b, *a, ev.touch, false);
            break;
        case EventKind::ContactStay:
            SendContact<Hook::ContactStay>(*a, *b, ev.touch, true);
            SendContact<Hook::ContactStay>(*b, *a, ev.touch, false);
            break;
        case EventKind::ContactEnd:
            SendContact<Hook::ContactEnd>(*a, *b, ev.touch, true);
            SendContact<Hook::ContactEnd>(*b, *a, ev.touch, false);
            break;
    }
}

}  // namespace

// A binary search, so the list must be in key order. GatherEvents builds it that way, and
// ForgetPairs closes the gaps without reordering.
bool PhysicsWorld::Impl::Touching(const std::vector<PairState>& pairs, const PairKey& key) {
    const auto it = std::lower_bound(pairs.begin(), pairs.end(), key,
                                     [](const PairState& p, const PairKey& k) { return p.key < k; });
    return it != pairs.end() && it->key == key;
}

// Works in four stages: collect the touches from Bullet's manifolds and the held volumes, reduce
// them to one per pair, compare them with the last step's pairs, then deliver. No handler runs
// until both pair lists are up to date, so handlers may remove colliders without disturbing the
// comparison.
void PhysicsWorld::Impl::GatherEvents() {
    struct Found {
        PairKey key;
        Touch touch;
    };
    std::vector<Found> triggersNow, contactsNow;
    const int n = dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const Entry* e0 = EntryOf(m->getBody0());
        const Entry* e1 = EntryOf(m->getBody1());
        if (!e0 || !e1 || !e0->inWorld || !e1->inWorld) continue;
        const bool trigger = e0->trigger || e1->trigger;
        if (!trigger && e0->motion != Motion::Dynamic && e1->motion != Motion::Dynamic) continue;
        const float slop = trigger ? kTriggerSlop : kContactSlop;
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            const float d = pt.getDistance();
            if (d > slop) continue;
            // On a body the point's index says which child of the compound was hit; any other
            // entry is asked with -1.
            Part* p0 = PartOf(e0, e0->body ? pt.m_index0 : -1);
            Part* p1 = PartOf(e1, e1->body ? pt.m_index1 : -1);
            if (!p0 || !p1 || p0 == p1) continue;
            Collider* c0 = p0->collider;
            Collider* c1 = p1->collider;
            // Gives a pair one key whichever way round Bullet lists it. Serials 9 and 4 become key
            // {4, 9} with collider 4 as `a`, and the normal is turned round to match, so that it
            // still points from b towards a.
            const bool swap = c0->serial() > c1->serial();
            Found f;
            f.key = {swap ? c1->serial() : c0->serial(), swap ? c0->serial() : c1->serial()};
            f.touch.a = swap ? c1 : c0;
            f.touch.b = swap ? c0 : c1;
            f.touch.depth = d;
            f.touch.point = ToGlm((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            const glm::vec3 nB = ToGlm(pt.m_normalWorldOnB);  // from body1 towards body0
            f.touch.normalOnB = swap ? -nB : nB;
            (trigger ? triggersNow : contactsNow).push_back(f);
        }
    }
    std::vector<std::pair<Collider*, Collider*>> held;
    // These pairs had no narrow phase and so no fresh contact points. Left out, they would look as
    // if they had ended, and an exit would be sent.
    HeldTouches(held);
    for (auto [c0, c1] : held) {
        const bool swap = c0->serial() > c1->serial();
        Found f;
        f.key = {swap ? c1->serial() : c0->serial(), swap ? c0->serial() : c1->serial()};
        f.touch.a = swap ? c1 : c0;
        f.touch.b = swap ? c0 : c1;
        triggersNow.push_back(f);
    }
    // One touch per pair, in key order: the deepest point, the first of equals as found.
    auto reduce = [](std::vector<Found>& found) {
        std::stable_sort(found.begin(), found.end(), [](const Found& x, const Found& y) { return x.key < y.key; });
        std::size_t kept = 0;
        for (std::size_t i = 0; i < found.size(); ++i) {
            if (kept > 0 && found[kept - 1].key == found[i].key) {
                // With distances -0.01, -0.03 and -0.03 for one pair, the second is kept: the
                // strict comparison leaves the first of equals in place.
                if (found[i].touch.depth < found[kept - 1].touch.depth) found[kept - 1] = found[i];
                continue;
            }
            found[kept++] = found[i];
        }
        found.resize(kept);
    };
    reduce(triggersNow);
    reduce(contactsNow);

    std::vector<PendingEvent> events;
    events.reserve(triggersNow.size() + contactsNow.size() + triggerPairs.size() + contactPairs.size());
    // A stay that no component class could hear is not sent: every pair of the match-wide
    // volumes stays in every step, and its sending is a walk over both parties' components.
    auto diff = [&](std::vector<PairState>& was, const std::vector<Found>& now, EventKind exit, EventKind enter,
                    EventKind stay, bool stayHeard) {
        // Both lists are in key order, so one walk through each is enough. If the last step had
        // pairs A and B and this one has B and C, A gives an exit, B a stay and C an enter, with
        // the exits queued ahead of the rest.
        std::size_t j = 0;
        for (const PairState& st : was) {
            while (j < now.size() && now[j].key < st.key) ++j;
            // The touch is empty because there is no contact point any more, so the end of a
            // contact carries a zero point and normal.
            if (j == now.size() || now[j].key != st.key) events.push_back({exit, st.a, st.b, {}});
        }
        std::vector<PairState> next;
        next.reserve(now.size());
        j = 0;
        for (const Found& f : now) {
            while (j < was.size() && was[j].key < f.key) ++j;
            const bool stayed = j < was.size() && was[j].key == f.key;
            if (!stayed || stayHeard)
                events.push_back({stayed ? stay : enter, Ref<Collider>(f.touch.a), Ref<Collider>(f.touch.b), f.touch});
            // Recorded even when its stay is not sent, or the pair would count as new in the next
            // step.
            next.push_back({f.key, Ref<Collider>(f.touch.a), Ref<Collider>(f.touch.b)});
        }
        was = std::move(next);
    };
    diff(triggerPairs, triggersNow, EventKind::TriggerExit, EventKind::TriggerEnter, EventKind::TriggerStay,
         AnyClassDeclares(Hook::TriggerStay));
    // Events before this index are about triggers and are checked against triggerPairs at
    // delivery, the later ones against contactPairs.
    const std::size_t firstContact = events.size();
    diff(contactPairs, contactsNow, EventKind::ContactEnd, EventKind::ContactBegin, EventKind::ContactStay,
         AnyClassDeclares(Hook::ContactStay));
    for (std::size_t i = 0; i < events.size(); ++i)
        Deliver(events[i], i < firstContact ? triggerPairs : contactPairs, i >= firstContact);
}

void PhysicsWorld::Impl::ForgetPairs(const Collider& c, bool notify) {
    const std::uint64_t s = c.serial_;
    std::vector<std::pair<Ref<Collider>, bool>> others;  // the remaining party, contact or not
    // Closes the gaps in place and keeps the key order that Touching and the next comparison
    // depend on.
    auto drop = [&](std::vector<PairState>& pairs, bool contact) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            PairState& p = pairs[i];
            if (p.key.a == s || p.key.b == s) {
                // Collected first and told later: a handler may remove further colliders, which
                // comes back into this function and changes the same lists.
                others.emplace_back(p.key.a == s ? p.b : p.a, contact);
                continue;
            }
            if (kept != i) pairs[kept] = std::move(p);
            ++kept;
        }
        pairs.resize(kept);
    };
    drop(triggerPairs, false);
    drop(contactPairs, true);
    if (!notify) return;
    // Only the party that stays hears of it; the one that went is hidden or destroyed.
    Collider& gone = const_cast<Collider&>(c);
    for (auto& [ref, contact] : others) {
        Collider* other = ref.get();
        if (!other || !other->inWorld()) continue;
        if (contact) {
            Touch t;
            // The pair list keeps no contact point, so the remaining party's position is given
            // instead, with a zero normal.
            t.point = other->transform().position();
            SendContact<Hook::ContactEnd>(*other, gone, t, true);
        } else {
            SendTo<Hook::TriggerExit>(*other, gone);
        }
    }
}

// ---------------------------------------------------------------- settings

PhysicsWorld::PhysicsWorld(World& world) : world_(world), impl_(std::make_unique<Impl>(*this)) {
    defaultMask_ = DefaultRaycastLayers(world.content());
    impl_->world->setGravity(ToBt(gravity_));
    // From here on changes to watched objects arrive at ObjectChanged, which puts their parts and
    // bodies on the dirty lists.
    world.SetChangeWatcher(Watcher::Physics, this);
}

PhysicsWorld::~PhysicsWorld() {
    // Unregistered first, so that no change is reported to a service that is being taken down.
    world_.SetChangeWatcher(Watcher::Physics, nullptr);
    // Components outlive the service when the world is torn down; they must not reach
    // back into it.
    for (auto& p : impl_->parts) p->collider->part_ = nullptr;
    for (auto& b : impl_->bodies) b->rb->body_ = nullptr;
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        world_.Log("physics").warn("IgnoreLayerCollision: layers are 0..31, not {} and {}", a, b);
        return;
    }
    const auto ua = static_cast<std::size_t>(a), ub = static_cast<std::size_t>(b);
    // One row is enough to see a change, as the two rows are written together and mirror each
    // other.
    const std::uint32_t before = ignore_[ua];
    if (ignore) {
        ignore_[ua] |= std::uint32_t{1} << b;
        ignore_[ub] |= std::uint32_t{1} << a;
    } else {
        ignore_[ua] &= ~(std::uint32_t{1} << b);
        ignore_[ub] &= ~(std::uint32_t{1} << a);
    }
    // Nothing changed, so the pairs need not be searched for again. Otherwise every entry on
    // either layer is refreshed, because pairs already in the cache are not filtered a second
    // time.
    if (before == ignore_[ua]) return;
    for (auto& body : impl_->bodies)
        if (body->entry.layer == a || body->entry.layer == b) impl_->Refresh(body->entry);
    for (auto& p : impl_->parts)
        if (p->entry && (p->entry->layer == a || p->entry->layer == b)) impl_->Refresh(*p->entry);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const { return impl_->Ignored(a, b); }

void PhysicsWorld::SetGravity(const glm::vec3& g) {
    if (!Finite(g)) {
        world_.Log("physics").warn("gravity must be finite");
        return;
    }
    gravity_ = g;
    impl_->world->setGravity(ToBt(g));
    // Bullet only updates the awake bodies; sleeping ones must wake to fall.
    for (auto& b : impl_->bodies) {
        // Bodies that are kinematic or do not use gravity keep the zero gravity that
        // ApplyBodySettings gave them.
        if (b->rb->useGravity() && !b->rb->isKinematic()) {
            b->rigid()->setGravity(ToBt(g));
            b->rigid()->activate(true);
        }
    }
}

// Counts the placed colliders, including those that have no usable shape at the moment.
std::size_t PhysicsWorld::colliderCount() const { return impl_->parts.size(); }
std::size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }

}  // namespace cf
