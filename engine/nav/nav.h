#pragma once
// The navigation module: baking and caching meshes, the per-world navigation service and
// its agents.
//
// Bots are never moved by character controllers: a bot moves on its navigation agent,
// with at most one trigger or collider on it, which follows the agent as a body-less
// collider (one broad-phase update when it moves, nothing when it stands). A controller's
// capsule sweeps against the terrain cost tens of microseconds per move; an agent's step
// costs a fraction of that, and a stopped, disabled or arrived agent steers not at all.
// Setting the destination an agent already goes to, or a point near it on the same
// polygon, keeps its path: game code may set a destination every frame.

#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_bake.h"
#include "engine/nav/navigation.h"
#include "engine/nav/scene_geometry.h"

namespace cf {

// Lets scene and template files name the navigation component types.
void RegisterNavTypes(Content& content);

}  // namespace cf
