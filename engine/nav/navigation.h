#pragma once
// Navigation of one engine world: the mesh of the active scene (read from the cache under
// data/navmesh/, baked there first when missing or stale), the crowd that moves every
// agent once per frame, and queries on the mesh.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/world.h"
#include "engine/nav/nav_bake.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtCrowd;
class dtQueryFilter;

namespace cf {

class NavMeshAgent;

class Navigation : public WorldService {
public:
    explicit Navigation(World& world);
    ~Navigation() override;
    Navigation(const Navigation&) = delete;
    Navigation& operator=(const Navigation&) = delete;

    // The mesh for the active scene, found on first use: from the cache when it is
    // current, else baked (with progress lines) and written back. A world with no scene
    // file bakes its live static colliders instead. False when there is nothing to walk on.
    bool Ready();
    // Bakes the live world's static colliders now and uses the result (tests, tools).
    bool BakeFromWorld(const NavBakeSettings& settings = {});
    // Uses a mesh made elsewhere.
    bool UseMesh(NavMeshData mesh);
    bool hasMesh() const { return mesh_ != nullptr; }

    // The point of the mesh nearest `point` within `maxDistance`.
    std::optional<glm::vec3> SamplePosition(const glm::vec3& point, float maxDistance);

    std::size_t agentCount() const { return agents_.size(); }

    void OnFrameUpdate() override;
    FrameSection profileSection() const override { return FrameSection::Navigation; }
    void OnSceneChanged() override;

private:
    friend class NavMeshAgent;
    void Add(NavMeshAgent& a);
    void Remove(NavMeshAgent& a);
    bool Place(NavMeshAgent& a, const glm::vec3& at);
    void Unplace(NavMeshAgent& a);
    void ApplyParams(NavMeshAgent& a, float maxSpeed, bool steer = true);
    bool Nearest(const glm::vec3& point, const glm::vec3& halfExtents, glm::vec3& out, std::uint32_t& ref) const;
    float Remaining(const NavMeshAgent& a) const;
    void DropMesh();
    bool EnsureCrowd();

    World& world_;
    std::unique_ptr<NavMeshData> data_;  // the tiles the mesh points into
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    dtCrowd* crowd_ = nullptr;
    int crowdCapacity_ = 0;
    std::unique_ptr<dtQueryFilter> filter_;
    bool attempted_ = false;  // the active scene's mesh was looked for
    std::uint64_t meshSerial_ = 0;  // counts the meshes used, so that answers for an old one are told apart
    std::vector<NavMeshAgent*> agents_;
};

inline Navigation& Nav(World& world) { return world.Service<Navigation>(); }

}  // namespace cf
