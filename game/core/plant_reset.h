#pragma once
// Puts an object once onto the ground below it: a ray straight down from a little above
// it, and on a hit of the ground layer the object stands at the hit point, its up axis
// along the ground's normal.

#include "engine/core/world.h"

namespace game {

class PlantReset : public cf::Component {
public:
    static constexpr float kRayHeight = 5;
    static constexpr int kGroundLayer = 15;

    bool Create = false;

    void OnEnable() { Create = true; }
    // Only the first run snaps: enabling it again later does not move the object again.
    void OnStart();
    static void Describe(cf::TypeBuilder<PlantReset>& t) { CF_FIELD(t, Create); }
};

}  // namespace game
