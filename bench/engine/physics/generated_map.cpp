/*
 * Fills a world with the colliders of a map, then searches them for places where walkers can
 * stand. Terrain, trees and boxes come from data files if the terrain header exists, otherwise a
 * computed height field is the only collider added. The search works by physics queries, so it has
 * to come after the last collider is placed. Its random numbers start from the given seed, which
 * makes the points repeatable on the same map.
 */
#include "bench/engine/physics/generated_map.h"

#include <cmath>
#include <filesystem>
#include <memory>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/content.h"
#include "engine/physics/physics.h"
#include "engine/terrain/terrain.h"

namespace cf::bench {

namespace {

// Position and size must hold three numbers each; a missing yawDegrees counts as 0. With
// footOnGround the position is the middle of the base, and the box is raised by half its height:
// 10 m tall at y 30, it is centred at 35.
void AddBox(World& w, const char* name, const nlohmann::json& o, bool footOnGround) {
    const glm::vec3 p(o["position"][0].get<float>(), o["position"][1].get<float>(), o["position"][2].get<float>());
    const glm::vec3 s(o["size"][0].get<float>(), o["size"][1].get<float>(), o["size"][2].get<float>());
    GameObject& g = w.CreateObject(name);
    g.SetLayer(15);
    g.SetTag("Environment");
    g.transform().SetPosition(footOnGround ? p + glm::vec3(0, s.y / 2, 0) : p);
    g.transform().SetRotation(glm::angleAxis(glm::radians(o.value("yawDegrees", 0.0f)), glm::vec3(0, 1, 0)));
    g.AddComponent<BoxCollider>().SetSize(s);
}

}  // namespace

MapInfo BuildMap(World& w, std::size_t openPoints, std::uint32_t seed) {
    RegisterPhysicsTypes(w.content());
    MapInfo info;
    const auto header = w.content().Resolve("world/terrain.json");
    std::error_code ec;
    GameObject& ground = w.CreateObject("Terrain");
    ground.SetLayer(15);
    ground.SetTag("Environment");
    auto& tc = ground.AddComponent<TerrainCollider>();
    // Holds for the computed hills only; a loaded terrain brings its own water level.
    float seaLevel = 27;
    // With the error code a failed lookup does not throw but counts as a missing file, which leads
    // to the computed hills.
    if (std::filesystem::exists(header, ec)) {
        const Terrain t = loadTerrain(header);
        info.generated = true;
        seaLevel = t.waterLevel;
        tc.SetHeights(std::make_shared<HeightGrid>(HeightGrid::From(t.heights)));
        for (const auto& tree : t.trees) {
            const auto& proto = t.treePrototypes[tree.prototype];
            GameObject& g = w.CreateObject("Tree");
            g.SetLayer(15);
            const float h = proto.height * tree.scale;
            // The capsule is centred on its object, so the trunk is raised by half its height: 8 m
            // at scale 1.5 gives 12 m, raised by 6.
            g.transform().SetPosition(tree.position + glm::vec3(0, h / 2, 0));
            auto& cap = g.AddComponent<CapsuleCollider>();
            cap.SetRadius(proto.trunkRadius * tree.scale);
            cap.SetHeight(h);
        }
        const auto objects = w.content().ReadJson("world/objects.json");
        for (const auto& b : objects["buildings"]) AddBox(w, "Building", b, true);
        for (const auto& r : objects["rocks"]) AddBox(w, "Rock", r, true);
        for (const auto& wall : objects["walls"]) AddBox(w, "Wall", wall, true);
    } else {
        // 4 km across, 1025 samples a side, rolling hills on an island.
        auto g = std::make_shared<HeightGrid>();
        // 1025 samples span 1024 gaps, and 4000 / 1024 is the 3.90625 m step used below, so the
        // last sample falls exactly on +2000.
        g->resolutionX = g->resolutionZ = 1025;
        g->sizeX = g->sizeZ = 4000;
        g->minX = g->minZ = -2000;
        // Rows run along x with z outside, so sample (ix, iz) lands at index iz * 1025 + ix.
        for (int iz = 0; iz < 1025; ++iz)
            for (int ix = 0; ix < 1025; ++ix) {
                const float x = g->minX + ix * 3.90625f, z = g->minZ + iz * 3.90625f;
                const float r = std::sqrt(x * x + z * z);
                // A cone: 120 m at the centre, 60 m at 900 m out, 0 from 1800 m on. There only the
                // waves of up to 10 m remain, well under the sea level of 27.
                const float island = std::max(0.0f, 1 - r / 1800) * 120;
                g->heights.push_back(island + 10 * std::sin(x * 0.01f) * std::cos(z * 0.013f));
            }
        tc.SetHeights(g);
    }
    // Read back from the collider, so both branches report their extent the same way.
    const auto& grid = *tc.heights();
    info.minX = grid.minX;
    info.minZ = grid.minZ;
    info.sizeX = grid.sizeX;
    info.sizeZ = grid.sizeZ;
    info.colliders = Physics(w).colliderCount();
    // Open ground: a ray from high above lands on the terrain itself, well above the sea.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-1200, 1200);
    PhysicsWorld& physics = Physics(w);
    // The cap on tries ends the search on a map with little open ground, so the list can come back
    // shorter than asked, even empty.
    for (int tries = 0; info.openGround.size() < openPoints && tries < 100000; ++tries) {
        const glm::vec3 top(u(rng), 1000, u(rng));
        RaycastHit hit;
        // Comparing with the terrain's own collider refuses points on roofs, rocks and trees. A
        // normal below 0.95 means a slope steeper than about 18 degrees.
        if (!physics.Raycast(top, {0, -1, 0}, &hit) || hit.collider != &tc || hit.point.y < seaLevel + 5 ||
            hit.normal.y < 0.95f)
            continue;
        // The sphere's lowest point is 0.2 m above the hit, so on slopes this gentle the ground
        // itself does not count as an obstacle, while a wall or trunk within reach does.
        if (!physics.OverlapSphere(hit.point + glm::vec3(0, 1.2f, 0), 1.0f).empty()) continue;
        info.openGround.push_back(hit.point);
    }
    return info;
}

}  // namespace cf::bench
