#pragma once
// The navigation module: baking and caching meshes, the per-world navigation service and
// its agents.

#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_bake.h"
#include "engine/nav/navigation.h"
#include "engine/nav/scene_geometry.h"

namespace cf {

// Lets scene and template files name the navigation component types.
void RegisterNavTypes(Content& content);

}  // namespace cf
