#pragma once
// The poison circle and the next safe zone. The circle is a trigger volume whose inside is
// safe: whoever crosses its rim is marked in or out of the poison (a player by its owner's
// client, a bot on every client). The match controllers move and scale it; its radius is
// always measured between two markers under it, so it shrinks with the circle.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/world.h"

namespace cf {
class Collider;
class Material;
}

namespace game {

class DuQuanTrigger : public cf::Component, public cf::SingleInstance<DuQuanTrigger> {
public:
    float damage = 1;  // handed to a player who goes out, per poison tick
    cf::Ref<cf::GameObject> centerPoint;
    cf::Ref<cf::GameObject> edgePoint;
    // Candidate centres of the next safe zone; the online match draws from 0..6 and 17..22.
    std::vector<cf::Ref<cf::GameObject>> pos;

    float duQuanRadius() const;
    // A random candidate among pos[index, end) whose ground, seen from 250 above, is marked
    // on the terrain; the circle's own position when none is.
    glm::vec3 RandomPos(std::int32_t index, std::int32_t end);
    // Any candidate above the ground, no terrain test.
    glm::vec3 RandomPos();

    void OnTriggerEnter(cf::Collider& other) { Crossed(other, false); }
    void OnTriggerExit(cf::Collider& other) { Crossed(other, true); }
    static void Describe(cf::TypeBuilder<DuQuanTrigger>& t);

private:
    void Crossed(cf::Collider& other, bool outside);
    bool OnGround(const glm::vec3& candidate, bool terrainTest, glm::vec2* uv = nullptr);
};

// The offline twin kept by the content; it watches the player's body only.
class DuQuanTriggerOffline : public cf::Component, public cf::SingleInstance<DuQuanTriggerOffline> {
public:
    float damage = 1;
    void OnTriggerEnter(cf::Collider& other) { Crossed(other, false); }
    void OnTriggerExit(cf::Collider& other) { Crossed(other, true); }
    static void Describe(cf::TypeBuilder<DuQuanTriggerOffline>& t) { CF_FIELD(t, damage); }

private:
    void Crossed(cf::Collider& other, bool outside);
};

// The poison wall's texture scrolls upwards at `speed` texture units a second.
class DuWuWall : public cf::Component {
public:
    float speed = 1;
    float y = 0;
    std::shared_ptr<cf::Material> duwuWall;

    void OnStart();
    void OnFrame();
    static void Describe(cf::TypeBuilder<DuWuWall>& t) {
        CF_FIELD(t, speed);
        CF_FIELD(t, y);
    }
};

// The marker of the next safe zone; its first child is the visible marker.
class SafeArea : public cf::Component, public cf::SingleInstance<SafeArea> {
public:
    cf::Ref<cf::GameObject> centerPoint;
    cf::Ref<cf::GameObject> edgePoint;

    float SafeAreaRadius() const;
    float SafeAreaRadiusSqr() const;
    void ShowMarker();

    static void Describe(cf::TypeBuilder<SafeArea>& t) {
        CF_FIELD(t, centerPoint);
        CF_FIELD(t, edgePoint);
    }
};

// Kept by the content beside the circle; the match reads neither.
class RandomSafeArea : public cf::Component, public cf::SingleInstance<RandomSafeArea> {
public:
    static RandomSafeArea* _instance() { return Instance(); }
    std::vector<cf::Ref<cf::GameObject>> SafeArea;
    static void Describe(cf::TypeBuilder<RandomSafeArea>& t) { CF_FIELD(t, SafeArea); }
};

class PoisonCircleTrigger : public cf::Component {
public:
    static void Describe(cf::TypeBuilder<PoisonCircleTrigger>&) {}
};

}  // namespace game
