#pragma once
// The world-environment managers: the quality switch, and the terrain manager that holds
// the sea level and shows the scene's terrain to the map cameras' top-down pictures.

#include "engine/core/world.h"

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

    // The map cameras' top-down pictures shade the scene's terrain, water below the sea level.
    void OnStart();
    void OnDestroy();
    static void Describe(cf::TypeBuilder<TerrainManager>& t) { CF_FIELD(t, seaLevelAltitude); }
};

}  // namespace game
