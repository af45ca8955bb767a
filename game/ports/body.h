#pragma once
// The capsule character controller and the ray queries the player needs, as stand-ins for
// the physics module until it is merged. The ground they know is flat slabs
// (`GroundPlane`): enough for falling, landing, walking and the layer tests of rays; the
// real module replaces the three names below with the same meaning.

#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/world.h"

namespace game {

inline constexpr int kAllLayers = ~0;
inline constexpr int LayerBit(int layer) { return 1 << layer; }

// A horizontal slab whose top face is at its object's height, on its object's layer.
class GroundPlane : public cf::Component {
public:
    float halfSizeX = 100000;
    float halfSizeZ = 100000;

    void OnEnable();
    void OnDisable();
    bool Covers(const glm::vec3& p) const;
    float Top() const;
    static void Describe(cf::TypeBuilder<GroundPlane>& t) {
        CF_FIELD(t, halfSizeX);
        CF_FIELD(t, halfSizeZ);
    }
};

struct RayHit {
    glm::vec3 point{0};
    glm::vec3 normal{0, 1, 0};
    float distance = 0;
    cf::GameObject* object = nullptr;
};

// Closest hit within maxDistance on the layers of layerMask; degenerate rays hit nothing.
std::optional<RayHit> Raycast(cf::World& world, const glm::vec3& origin, const glm::vec3& direction,
                              float maxDistance, int layerMask = kAllLayers);

// A kinematic capsule: displacement moves and speed moves with gravity, standing on the
// ground planes below it.
class CharacterController : public cf::Component {
public:
    float stepOffset = 0.8f;
    float slopeLimit = 65;
    float height = 2;
    float radius = 0.5f;
    bool isGrounded = false;
    glm::vec3 velocity{0};

    void Move(const glm::vec3& displacement);
    // Units per second on the ground plane; gravity is added while airborne.
    void SimpleMove(const glm::vec3& speed);

    static void Describe(cf::TypeBuilder<CharacterController>& t) {
        CF_FIELD(t, stepOffset);
        CF_FIELD(t, slopeLimit);
        CF_FIELD(t, height);
        CF_FIELD(t, radius);
    }

private:
    float fallSpeed_ = 0;
};

class GroundRegistry : public cf::WorldService {
public:
    explicit GroundRegistry(cf::World&) {}
    std::vector<GroundPlane*> planes;
};

}  // namespace game
