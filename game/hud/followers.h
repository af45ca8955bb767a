#pragma once
// The start of the map followers: the fog follower, the minimap camera and the guide
// line to the safe zone, with what the player and the match controllers set on them.

#include <glm/vec3.hpp>

#include "engine/core/world.h"

namespace game {

// The fog of the minimap, following the local player from above.
class WuXiaoControl : public cf::Component, public cf::SingleInstance<WuXiaoControl> {
public:
    cf::Ref<cf::GameObject> targetMove;
    float highOffset = 0;
    static void Describe(cf::TypeBuilder<WuXiaoControl>& t) { CF_FIELD(t, highOffset); }
};

class MiniMapCamera : public cf::Component, public cf::SingleInstance<MiniMapCamera> {
public:
    cf::Ref<cf::GameObject> target;
    bool isBigMap = false;
};

// The line from the player to the safe zone on the minimap.
class MapLine : public cf::Component, public cf::SingleInstance<MapLine> {
public:
    glm::vec3 from{0};
    glm::vec3 to{0};
    float lineScale = 0;   // the line's width
    float lineLength = 0;  // 1: exactly from start to end
    void SetLine(const glm::vec3& startPos, const glm::vec3& endPos, float LineScale, float LineLength) {
        from = startPos;
        to = endPos;
        lineScale = LineScale;
        lineLength = LineLength;
    }
};

}  // namespace game
