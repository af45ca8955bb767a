/*
 * Registers the component types of the physics, nav, network and presentation modules in one call,
 * so a world can load content using them.
 */
#include "engine/all/engine.h"

#include "engine/core/world.h"
#include "engine/nav/nav.h"
#include "engine/network/network.h"
#include "engine/physics/physics.h"
#include "engine/presentation/presentation.h"

namespace cf {

void RegisterEngineTypes(World& world) {
    RegisterPhysicsTypes(world.content());
    RegisterNavTypes(world.content());
    RegisterNetworkTypes(world.content());
    RegisterPresentationTypes(world);
}

}  // namespace cf
