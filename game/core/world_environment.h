#pragma once
// The world-environment managers: the quality switch, and the terrain manager that holds
// the sea level and shows the scene's terrain to the map cameras' top-down pictures.

#include <memory>

#include <glm/vec2.hpp>

#include "engine/core/world.h"

namespace cf {
class SplatMap;
}

namespace game {

// The quality switch between the in-plane setting and the on-ground setting.
class LODManager : public cf::Component, public cf::SingleInstance<LODManager> {
public:

    bool LodState = true;  // true: the on-ground setting

    void OpenLOD() { LodState = true; }
    void CloseLOD() { LodState = false; }
    static void Describe(cf::TypeBuilder<LODManager>& t) { CF_FIELD(t, LodState); }
};

class TerrainManager : public cf::Component, public cf::SingleInstance<TerrainManager> {
public:

    float seaLevelAltitude = 27;

    // Whether the first splat map is exactly opaque black at a ground hit's texture
    // coordinate (bilinear). The map is read from the scene terrain's file on first use; a
    // scene without one answers false.
    bool HitPointIsWater(glm::vec2 uv);

    // The map cameras' top-down pictures shade the scene's terrain, water below the sea level.
    void OnStart();
    void OnDestroy();

private:
    std::shared_ptr<const cf::SplatMap> splat_;
    bool splatRead_ = false;

public:
    static void Describe(cf::TypeBuilder<TerrainManager>& t) { CF_FIELD(t, seaLevelAltitude); }
};

}  // namespace game
