#pragma once
// The start of the world-environment managers: only what the player's landing and the
// sea-level rule read. Their own per-frame work (quality distances, grass, river, the
// terrain queries) comes with the rest of the environment code.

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

    static void Describe(cf::TypeBuilder<TerrainManager>& t) { CF_FIELD(t, seaLevelAltitude); }
};

}  // namespace game
