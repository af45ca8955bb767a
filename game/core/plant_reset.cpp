#include "game/core/plant_reset.h"

#include "engine/math/rotation.h"
#include "engine/physics/physics_world.h"

namespace game {

namespace {
bool Within(const cf::GameObject& obj, const cf::GameObject& root) {
    for (const cf::GameObject* o = &obj; o; o = o->parent())
        if (o == &root) return true;
    return false;
}
}  // namespace

void PlantReset::OnStart() {
    const glm::vec3 from = transform().position() + glm::vec3(0, kRayHeight, 0);
    // The object's own colliders stand in the ray's way; the first thing below them counts.
    for (const cf::RaycastHit& hit : cf::Physics(world()).RaycastAll(from, glm::vec3(0, -1, 0))) {
        if (Within(*hit.gameObject(), gameObject())) continue;
        if (hit.gameObject()->layer() != kGroundLayer || !Create) return;
        transform().SetPosition(hit.point);
        transform().SetRotation(cf::FromToRotation(glm::vec3(0, 1, 0), hit.normal));
        Create = false;
        return;
    }
}

}  // namespace game
