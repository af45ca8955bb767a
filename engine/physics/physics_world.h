#pragma once
// The physics of one engine world: a Bullet world stepped by the fixed physics step,
// the colliders, bodies and character controllers placed in it, queries (rays, lines,
// overlaps, sweeps), the layer-pair collision matrix, gravity, and the trigger and
// contact callbacks. Obtain it with Physics(world).

#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"

namespace cf {

class CharacterController;
class Rigidbody;

enum class QueryTriggers : std::uint8_t { Collide, Ignore };

inline constexpr float kUnbounded = std::numeric_limits<float>::infinity();

// Static geometry as the navigation baker sees it: world-space triangles, wound so that
// (b - a) x (c - a) points out of the surface.
struct StaticTriangles {
    std::vector<glm::vec3> vertices;
    std::vector<int> indices;
};

class PhysicsWorld : public WorldService, private ChangeWatcher {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // --- queries. A mask left out means every layer but "Ignore Raycast". Rays see
    // trigger volumes unless told not to, and never report a collider they start inside.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit* hit = nullptr,
                 float maxDistance = kUnbounded, std::optional<LayerMask> mask = std::nullopt,
                 QueryTriggers triggers = QueryTriggers::Collide);
    // Every collider the ray meets (the nearest hit of each), nearest first.
    std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                       float maxDistance = kUnbounded, std::optional<LayerMask> mask = std::nullopt,
                                       QueryTriggers triggers = QueryTriggers::Collide);
    // Is anything between the two points?
    bool Linecast(const glm::vec3& start, const glm::vec3& end, RaycastHit* hit = nullptr,
                  std::optional<LayerMask> mask = std::nullopt, QueryTriggers triggers = QueryTriggers::Collide);
    // Every collider touching the sphere, in the order the colliders were first placed.
    std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius, LayerMask mask = kAllLayers,
                                         QueryTriggers triggers = QueryTriggers::Collide);
    // Sweeps: the first collider the moving shape touches. A shape already touching a
    // collider at the start does not report it.
    bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit* hit = nullptr,
                    float maxDistance = kUnbounded, std::optional<LayerMask> mask = std::nullopt,
                    QueryTriggers triggers = QueryTriggers::Collide);
    bool CapsuleCast(const glm::vec3& point1, const glm::vec3& point2, float radius, const glm::vec3& direction,
                     RaycastHit* hit = nullptr, float maxDistance = kUnbounded,
                     std::optional<LayerMask> mask = std::nullopt, QueryTriggers triggers = QueryTriggers::Collide);

    // --- layers. Pairs of layers whose colliders neither collide nor trigger each other;
    // a change applies to pairs already touching from the next step.
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool GetIgnoreLayerCollision(int a, int b) const;
    LayerMask defaultRaycastLayers() const { return defaultMask_; }

    glm::vec3 gravity() const { return gravity_; }
    void SetGravity(const glm::vec3& g);

    // Transform writes reach the physics world at the start of each step; this applies
    // them now, for a query that must see a move made in the same frame.
    void SyncTransforms();

    // The static, solid geometry (no body, not a trigger, enabled, on an active object)
    // as world-space triangles, for the navigation baker. Curved shapes are tessellated.
    StaticTriangles CollectStaticGeometry() const;

    // Every collider without a simulated body awake and every transform looked at in
    // every step, as if none of them ever slept: the same world stepped the slow way, to
    // compare against. Simulated bodies sleep and wake as always.
    void SetAlwaysAwake(bool on);
    bool alwaysAwake() const;

    // Counts for tests and benchmarks.
    std::size_t colliderCount() const;
    std::size_t bodyCount() const;

    void OnPhysicsStep(float dt) override;
    FrameSection profileSection() const override { return FrameSection::Physics; }
    void ObjectChanged(GameObject& changed) override;

    struct Impl;  // the Bullet state, private to the module (engine/physics/internal.h)

private:
    friend class Collider;
    friend class Rigidbody;
    friend class CharacterController;
    friend class TerrainCollider;

    void Place(Collider& c);
    void Remove(Collider& c, bool silent);
    void Reshape(Collider& c);
    void PlaceBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    void BodyChanged(Rigidbody& rb);
    void BodyVelocityChanged(Rigidbody& rb);
    std::uint8_t MoveCharacter(CharacterController& cc, const glm::vec3& motion);
    std::shared_ptr<const HeightGrid> LoadHeights(const std::string& path);

    World& world_;
    std::unique_ptr<Impl> impl_;
    std::array<std::uint32_t, 32> ignore_{};  // bit b of ignore_[a]: layers a and b do not meet
    LayerMask defaultMask_ = kAllLayers;
    glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
    // Terrain files already read, shared by the colliders that name them.
    std::map<std::string, std::weak_ptr<const HeightGrid>, std::less<>> heightFiles_;
};

inline PhysicsWorld& Physics(World& world) { return world.Service<PhysicsWorld>(); }

}  // namespace cf
