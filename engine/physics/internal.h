#pragma once
// Private to the physics module: what the Bullet world holds for each collider, body
// and character controller. Nothing outside engine/physics includes this.

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace cf::physics_detail {

// How an entry of the Bullet world moves; it decides which pairs are worth testing.
enum class Motion : std::uint8_t {
    Resting,    // a body-less collider that has never moved: ground, walls
    Moved,      // a body-less collider moved by transform writes at least once
    Kinematic,  // a kinematic body
    Dynamic,    // a simulated body
    Character,  // a character controller
};

struct Body;
struct Part;

// One collision object of the Bullet world; its user pointer points here.
struct Entry {
    std::unique_ptr<btCollisionObject> object;  // a btRigidBody for bodies
    Part* single = nullptr;                     // a standalone collider
    Body* body = nullptr;                       // or a body's compound
    Motion motion = Motion::Resting;
    bool trigger = false;
    int layer = 0;
    bool inWorld = false;
    // Without a simulated body an entry sleeps (no bounding-box update, no narrow phase
    // against other sleepers) except in the step after it was placed or moved.
    std::uint64_t awakeUntil = 0;  // the last step it is awake in
    bool listedAwake = false;
};

// A collider placed in the world: standalone (its own entry) or a child of a body.
struct Part {
    Collider* collider = nullptr;
    std::unique_ptr<btCollisionShape> shape;
    // Kept alive for the shapes that point into them.
    std::unique_ptr<btTriangleIndexVertexArray> meshData;
    std::unique_ptr<btBvhTriangleMeshShape> meshShape;
    std::vector<btVector3> meshVertices;
    std::vector<int> meshIndices;
    std::shared_ptr<const HeightGrid> heights;
    float heightMin = 0, heightMax = 0;  // of the height grid
    // A convex mesh's face planes in the shape's frame (unit normal, offset), when its
    // triangles close around it and every vertex lies behind every face: then being behind
    // all of them is being inside. Empty otherwise.
    std::vector<btVector4> hullPlanes;

    std::unique_ptr<Entry> entry;  // standalone only
    Body* body = nullptr;          // when a child of a body's compound
    int child = -1;
    glm::vec3 builtScale{1.0f};
    std::uint64_t seenVersion = 0;
    std::uint64_t placed = 0;  // placement order: the dirty ones are synced in it
    bool dirty = false;        // its object had a pose or layer write since the last sync
    bool nanReported = false;
    bool valid = true;  // false when the shape could not be built (bad mesh, no terrain data)
};

struct Body {
    Rigidbody* rb = nullptr;
    Entry entry;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> placeholder;  // the shape of a body with no colliders
    std::vector<Part*> parts;
    std::uint64_t seenVersion = 0;
    std::uint64_t placed = 0;
    bool dirty = false;
    bool nanReported = false;
    // Velocities going into the last step: what a contact that began in it is told.
    glm::vec3 velocityBefore{0.0f};
    glm::vec3 angularBefore{0.0f};
    // Where it was when it last went more than a jitter's width: see WriteBack.
    glm::vec3 restPosition{0.0f};
    glm::quat restRotation{1.0f, 0.0f, 0.0f, 0.0f};
    std::uint64_t restSince = 0;

    btRigidBody* rigid() const { return static_cast<btRigidBody*>(entry.object.get()); }
};

inline btVector3 ToBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat ToGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }
inline bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool Finite(const glm::quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

inline Entry* EntryOf(const btCollisionObject* o) { return o ? static_cast<Entry*>(o->getUserPointer()) : nullptr; }

// The collider of an entry hit at a compound child index (-1 when not a compound).
inline Part* PartOf(const Entry* e, int childIndex) {
    if (!e) return nullptr;
    if (e->single) return e->single;
    if (e->body && childIndex >= 0 && childIndex < static_cast<int>(e->body->parts.size()))
        return e->body->parts[static_cast<std::size_t>(childIndex)];
    if (e->body && e->body->parts.size() == 1) return e->body->parts[0];
    return nullptr;
}

// Shapes: built in the collider's own frame for the object's current scale.
glm::vec3 AbsScale(const Transform& t);
// Builds part.shape (and its mesh or height data); false with a reason when it cannot.
bool BuildShape(Part& part, const glm::vec3& scale, std::string& why);
// The collider's pose in the world (its centre offset applied); false when not finite.
bool ColliderPose(const Collider& c, btTransform& out);
// Whether a world point lies strictly inside a convex collider (rays do not report
// colliders they start in); always false for concave shapes, which rays see one-sided.
bool ContainsPoint(const Part& part, const btTransform& pose, const glm::vec3& p);
// The face planes of a closed convex mesh built at `scale` (see Part::hullPlanes).
std::vector<btVector4> HullPlanes(const std::vector<glm::vec3>& vertices, const std::vector<int>& triangles,
                                  const glm::vec3& scale);
// Whether a trigger volume's convex shape holds the whole box (world axes) strictly inside.
bool VolumeHoldsBox(const Part& volume, const btTransform& pose, const btVector3& min, const btVector3& max);
// Whether a sphere surely touches a terrain's surface: the surface point straight above or
// below its centre lies well inside it. False decides nothing (a slope beside it may still
// reach into it), and the narrow phase is asked.
bool SphereSurelyTouchesTerrain(const Part& terrain, const glm::vec3& centre, float radius);
// Whether a shape is one whose ray test is done here, exactly, rather than by Bullet's
// iterative convex cast (which strays by decimetres on boxes hundreds of metres long).
bool HasExactRay(const Part& part);
// The exact ray test of such a shape: the distance along the unit direction to where the
// ray enters it, and the surface normal there. A ray starting inside finds nothing.
bool ExactRay(const Part& part, const btTransform& pose, const glm::vec3& origin, const glm::vec3& dir, float maxT,
              float& t, glm::vec3& normal);

}  // namespace cf::physics_detail

namespace cf {

// The PhysicsWorld's Bullet state. Shared by the files of the physics module.
struct PhysicsWorld::Impl {
    struct Dispatcher;
    struct PairFilter;
    struct DynamicsWorld;

    explicit Impl(PhysicsWorld& owner);
    ~Impl();

    PhysicsWorld& owner;
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::unique_ptr<PairFilter> filter;

    std::vector<std::unique_ptr<physics_detail::Part>> parts;   // every placed collider
    std::vector<std::unique_ptr<physics_detail::Body>> bodies;  // every placed body
    std::uint64_t nextSerial = 1;
    std::uint64_t nextPlaced = 1;

    // What lives on each watched object, and what changed since the last sync: a step
    // visits only the parts and bodies whose objects were written to.
    struct Watched {
        std::vector<physics_detail::Part*> parts;
        physics_detail::Body* body = nullptr;
    };
    std::unordered_map<const GameObject*, Watched> watched;
    std::vector<physics_detail::Part*> dirtyParts;
    std::vector<physics_detail::Body*> dirtyBodies;
    void Watch(physics_detail::Part& p);
    void Unwatch(physics_detail::Part& p);
    void Watch(physics_detail::Body& b);
    void Unwatch(physics_detail::Body& b);
    void MarkDirty(const GameObject& o);

    // Entries without a simulated body that are awake in the coming step; the others
    // sleep. Simulated bodies fall asleep and wake as Bullet decides.
    std::vector<physics_detail::Entry*> awake;
    std::uint64_t stepSerial = 1;  // the step to come, counted from 1
    bool alwaysAwake = false;
    void Wake(physics_detail::Entry& e);
    void Sleep(physics_detail::Entry& e);
    void SleepThoseAtRest();  // at the start of a step, after the sync

    // Pairs touching at the end of the last step, keyed by the colliders' serials and kept
    // sorted by key: a step rebuilds them from the manifolds without a node per pair.
    struct PairKey {
        std::uint64_t a, b;  // a < b
        auto operator<=>(const PairKey&) const = default;
    };
    struct PairState {
        PairKey key;
        Ref<Collider> a, b;  // a has the smaller serial
    };
    std::vector<PairState> triggerPairs;
    std::vector<PairState> contactPairs;
    static bool Touching(const std::vector<PairState>& pairs, const PairKey& key);

    // A collider wholly inside a convex trigger volume touches it, whatever the narrow phase
    // would compute: such pairs (a scene-wide circle over every participant) skip it and are
    // listed here, for the step's events. Off while everything is kept awake, which then
    // serves as the full computation to compare against.
    struct Held {
        const physics_detail::Entry* volume;
        const physics_detail::Entry* inside;
    };
    std::vector<Held> held;
    bool HoldByVolume(btBroadphasePair& pair, btCollisionDispatcher& d);
    // The collider pairs of the held entries: the volume with each collider of the other.
    void HeldTouches(std::vector<std::pair<Collider*, Collider*>>& out) const;

    bool NeedPair(const physics_detail::Entry& a, const physics_detail::Entry& b) const;
    bool Ignored(int layerA, int layerB) const;

    void AddEntry(physics_detail::Entry& e);
    void RemoveEntry(physics_detail::Entry& e);
    // Drops an entry's pairs and finds them again with the current filter (after a shape,
    // layer, trigger or motion change).
    void Refresh(physics_detail::Entry& e);
    // After a new shape alone (a rescale): what may pair with it is unchanged, so its pairs
    // stay and only their narrow phases, made for the old shape, start afresh. A volume
    // over the whole island that shrinks every step would otherwise be paired again with
    // everything it covers each time.
    void Reshaped(physics_detail::Entry& e);
    // Gives the broadphase an entry's bounds after a move or a new shape. A box that lies
    // inside the one it has and is not much smaller is kept: a volume that shrinks a little
    // at each of the game's frames, but not in every physics step, would otherwise drop out
    // of the broadphase's set of what moves and come back, paired again with everything it
    // covers. A kept box is larger than the shape, which the narrow phase and every query
    // test exactly.
    void UpdateBounds(physics_detail::Entry& e);

    physics_detail::Part* FindPart(const Collider& c) const;
    Rigidbody* OwningBody(const Collider& c) const;

    void Attach(physics_detail::Part& p);  // into the world, standalone or into its body
    void Detach(physics_detail::Part& p);  // out of the world, pair records untouched
    void RebuildCompound(physics_detail::Body& b);
    void ApplyBodySettings(physics_detail::Body& b);
    void PlaceStandalone(physics_detail::Part& p);

    void SyncPart(physics_detail::Part& p);
    void SyncBody(physics_detail::Body& b);
    void WriteBack(physics_detail::Body& b);
    void ApplyPending(physics_detail::Body& b, float dt);
    void GatherEvents();

    // A convex sweep through the world, for the character controller and the cast queries.
    struct SweepFilter {
        const physics_detail::Entry* self = nullptr;  // never reported
        const GameObject* owner = nullptr;  // nor anything on this object or beneath it
        LayerMask mask = kAllLayers;
        int collisionLayer = -1;       // when set, the layer matrix applies against this layer
        bool triggers = false;         // report trigger volumes
        bool skipStartTouch = false;   // do not report what touches the shape where it starts
        bool onlyApproaching = false;  // skip surfaces the motion moves away from
        btVector3 motion{0, 0, 0};
    };
    struct SweepHit {
        bool hit = false;
        float fraction = 1;
        glm::vec3 normal{0.0f};
        glm::vec3 point{0.0f};
        physics_detail::Part* part = nullptr;
    };
    SweepHit Sweep(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                   const SweepFilter& f) const;
    // A part's pose in the world (a compound child's through its body).
    btTransform PartPose(const physics_detail::Part& p) const;
    void ForgetPairs(const Collider& c, bool notify);
    static glm::vec3 VelocityAt(const Collider& c, const glm::vec3& point, bool before);
    // Whether an entry belongs to `owner` (its object or one beneath it).
    static bool OwnedBy(const physics_detail::Entry& e, const GameObject* owner);
    void ReportNan(bool& reported, const GameObject& obj, std::string_view what);
};

}  // namespace cf
