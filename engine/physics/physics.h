#pragma once
// The physics module: colliders, rigid bodies, the character controller and the
// per-world physics service.

#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace cf {

// Lets scene and template files name the physics component types.
void RegisterPhysicsTypes(Content& content);

}  // namespace cf
