#pragma once
// Collider components. A collider without a rigid body among its object's ancestors is
// static; one under a rigid body is a part of that body. Trigger colliders never push:
// they report enter, stay and exit. Sizes are in the object's local units and follow its
// scale; a setter takes effect at once, for queries too.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/world.h"
#include "engine/physics/height_grid.h"

namespace cf {

class Rigidbody;
class PhysicsWorld;
namespace physics_detail {
struct Part;
}

enum class ColliderShape : std::uint8_t { Box, Sphere, Capsule, Mesh, Terrain, Character };

class Collider : public Component {
public:
    ColliderShape shape() const { return shape_; }
    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool on);
    const glm::vec3& center() const { return center_; }
    void SetCenter(const glm::vec3& c);

    // The rigid body this collider is a part of (on its object or an ancestor), if any.
    Rigidbody* attachedRigidbody() const;
    // Placed in the physics world: created, enabled and on an active object.
    bool inWorld() const { return part_ != nullptr; }
    // Order of first placement; queries list colliders in this order.
    std::uint64_t serial() const { return serial_; }

    void OnEnable();
    void OnDisable();

    static void Describe(TypeBuilder<Collider>& t) {
        t.Field("isTrigger", &Collider::isTrigger_);
        t.Field("center", &Collider::center_);
    }

protected:
    explicit Collider(ColliderShape shape) : shape_(shape) {}
    // A size changed: the world rebuilds the shape before anything else reads it.
    void Reshape();

private:
    friend class PhysicsWorld;
    ColliderShape shape_;
    bool isTrigger_ = false;
    glm::vec3 center_{0.0f};
    physics_detail::Part* part_ = nullptr;
    std::uint64_t serial_ = 0;  // first registration, for a deterministic order of results
};

class BoxCollider : public Collider {
public:
    BoxCollider() : Collider(ColliderShape::Box) {}
    const glm::vec3& size() const { return size_; }
    void SetSize(const glm::vec3& s);
    static void Describe(TypeBuilder<BoxCollider>& t) {
        t.Base<Collider>();
        t.Field("size", &BoxCollider::size_);
    }

private:
    glm::vec3 size_{1.0f};
};

class SphereCollider : public Collider {
public:
    SphereCollider() : Collider(ColliderShape::Sphere) {}
    float radius() const { return radius_; }
    void SetRadius(float r);
    static void Describe(TypeBuilder<SphereCollider>& t) {
        t.Base<Collider>();
        t.Field("radius", &SphereCollider::radius_);
    }

private:
    float radius_ = 0.5f;
};

class CapsuleCollider : public Collider {
public:
    CapsuleCollider() : Collider(ColliderShape::Capsule) {}
    float radius() const { return radius_; }
    float height() const { return height_; }  // end to end, caps included
    int direction() const { return direction_; }  // axis: 0 x, 1 y, 2 z
    void SetRadius(float r);
    void SetHeight(float h);
    void SetDirection(int axis);
    static void Describe(TypeBuilder<CapsuleCollider>& t) {
        t.Base<Collider>();
        t.Field("radius", &CapsuleCollider::radius_);
        t.Field("height", &CapsuleCollider::height_);
        t.Field("direction", &CapsuleCollider::direction_);
    }

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

// A triangle mesh in the object's local space. Triangles wind so that (b - a) x (c - a)
// points out of the surface; rays do not hit a face from behind. A convex mesh collides
// as the hull of its vertices and may be part of a moving body; a concave one is static
// or kinematic only. UVs, when given (one per vertex), are what a ray hit reports.
class MeshCollider : public Collider {
public:
    MeshCollider() : Collider(ColliderShape::Mesh) {}
    bool convex() const { return convex_; }
    void SetConvex(bool on);
    const std::vector<glm::vec3>& vertices() const { return vertices_; }
    const std::vector<int>& triangles() const { return triangles_; }
    const std::vector<glm::vec2>& uvs() const { return uvs_; }
    void SetMesh(std::vector<glm::vec3> vertices, std::vector<int> triangles, std::vector<glm::vec2> uvs = {});
    static void Describe(TypeBuilder<MeshCollider>& t) {
        t.Base<Collider>();
        t.Field("convex", &MeshCollider::convex_);
        t.Field("vertices", &MeshCollider::vertices_);
        t.Field("triangles", &MeshCollider::triangles_);
        t.Field("uvs", &MeshCollider::uvs_);
    }

private:
    bool convex_ = false;
    std::vector<glm::vec3> vertices_;
    std::vector<int> triangles_;
    std::vector<glm::vec2> uvs_;
};

// The ground: a height field placed at its object's position (rotation and scale of the
// object are not applied, as for any terrain). A ray hit reports the texture coordinate
// ((x - minX) / sizeX, (z - minZ) / sizeZ) of the hit point.
class TerrainCollider : public Collider {
public:
    TerrainCollider() : Collider(ColliderShape::Terrain) {}
    const std::shared_ptr<const HeightGrid>& heights() const { return heights_; }
    // Replaces the terrain data; a grid that fails its check is refused and logged.
    bool SetHeights(std::shared_ptr<const HeightGrid> grid);
    // The terrain header named in the scene ("terrain": a path under the data folder,
    // e.g. "world/terrain.json"), read when the collider is first placed.
    const std::string& source() const { return source_; }
    static void Describe(TypeBuilder<TerrainCollider>& t) {
        t.Base<Collider>();
        t.Field("terrain", &TerrainCollider::source_);
    }

private:
    friend class PhysicsWorld;
    std::string source_;
    std::shared_ptr<const HeightGrid> heights_;
};

// What a contact callback is told about the other party.
struct Contact {
    Collider* collider = nullptr;     // the other collider
    GameObject* gameObject = nullptr; // the other collider's object
    Rigidbody* rigidbody = nullptr;   // the other collider's body, if any
    glm::vec3 point{0.0f};            // a point of the touching region, world space
    glm::vec3 normal{0.0f};           // from the other party towards this one
    glm::vec3 relativeVelocity{0.0f}; // this party's velocity minus the other's, at the point
};

struct RaycastHit {
    Collider* collider = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0;
    glm::vec2 textureCoord{0.0f};  // terrain and mesh with UVs; (0, 0) otherwise
    int triangleIndex = -1;        // mesh colliders

    // The collider's own object: its tag and layer, not its body's.
    GameObject* gameObject() const { return collider ? &collider->gameObject() : nullptr; }
    Transform* transform() const { return collider ? &collider->transform() : nullptr; }
    Rigidbody* rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
};

}  // namespace cf
