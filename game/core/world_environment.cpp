/*
 * Gives the renderer the scene terrain as a height function with its range, water level and layer,
 * and answers whether a texture coordinate lies on water. OnStart wraps the collider's height grid
 * for queries in world x and z; OnDestroy replaces it with an empty source. The water test does
 * not use the heights: it samples the terrain's splat map, loaded at the first question and then
 * kept.
 */
#include "game/core/world_environment.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/physics/collider.h"
#include "engine/physics/height_grid.h"
#include "engine/render/render_service.h"
#include "engine/core/content.h"
#include "engine/terrain/terrain.h"

namespace game {

namespace {

// The bilinear height of a grid at a point given relative to the terrain's object; false
// outside the grid.
bool GridHeight(const cf::HeightGrid& g, float x, float z, float& height) {
    // Turns a position into grid steps: with 5 samples over a size of 100 from 0, x = 30 gives
    // 1.2, so cell 1 and a blend of 0.2.
    const float fx = (x - g.minX) / g.sizeX * static_cast<float>(g.resolutionX - 1);
    const float fz = (z - g.minZ) / g.sizeZ * static_cast<float>(g.resolutionZ - 1);
    // Written as a negated test so that a NaN coordinate is refused too.
    if (!(fx >= 0 && fz >= 0 && fx <= static_cast<float>(g.resolutionX - 1) && fz <= static_cast<float>(g.resolutionZ - 1)))
        return false;
    // On the far edge the last cell is used with a blend of 1; otherwise ix + 1 would lie past the
    // last sample.
    const int ix = std::min(static_cast<int>(fx), g.resolutionX - 2);
    const int iz = std::min(static_cast<int>(fz), g.resolutionZ - 2);
    const float tx = fx - static_cast<float>(ix), tz = fz - static_cast<float>(iz);
    const float near = g.sample(ix, iz) + (g.sample(ix + 1, iz) - g.sample(ix, iz)) * tx;
    const float far = g.sample(ix, iz + 1) + (g.sample(ix + 1, iz + 1) - g.sample(ix, iz + 1)) * tx;
    height = near + (far - near) * tz;
    return true;
}

}  // namespace

void TerrainManager::OnStart() {
    auto* terrain = world().FindComponentOfType<cf::TerrainCollider>();
    if (!terrain || !terrain->heights() || terrain->heights()->heights.empty()) return;
    const std::shared_ptr<const cf::HeightGrid> grid = terrain->heights();
    const glm::vec3 origin = terrain->transform().position();
    const auto [low, high] = std::minmax_element(grid->heights.begin(), grid->heights.end());
    cf::GroundSource ground;
    // The shared pointer held by the lambda keeps the grid alive without the collider. The origin
    // is a copy, so a terrain moved later is not followed.
    ground.height = [grid, origin](float x, float z, float& height) {
        if (!GridHeight(*grid, x - origin.x, z - origin.z, height)) return false;
        height += origin.y;
        return true;
    };
    ground.low = std::max(seaLevelAltitude, *low + origin.y);
    ground.high = *high + origin.y;
    ground.waterLevel = seaLevelAltitude;
    ground.layer = terrain->gameObject().layer();
    world().Service<cf::RenderService>().SetGround(std::move(ground));
}

bool TerrainManager::HitPointIsWater(glm::vec2 uv) {
    if (!splatRead_) {
        // Set before the attempt, so a missing or unreadable map is not tried again at each
        // question.
        splatRead_ = true;
        auto* terrain = world().FindComponentOfType<cf::TerrainCollider>();
        if (terrain && !terrain->source().empty()) {
            try {
                splat_ = std::make_shared<const cf::SplatMap>(
                    cf::loadTerrain(world().content().Resolve(terrain->source())).splat);
            } catch (const std::exception& e) {
                world().Log("world").error("terrain \"{}\": splat map not read: {}", terrain->source(), e.what());
            }
        }
    }
    return splat_ && splat_->width() > 0 && cf::isOpaqueBlack(splat_->sample(uv));
}

void TerrainManager::OnDestroy() { world().Service<cf::RenderService>().SetGround({}); }

}  // namespace game
