#pragma once
// The static geometry a scene file describes: the ground and the solid colliders without
// bodies, as world-space triangles for the navigation baker.

#include <filesystem>
#include <vector>
#include <string_view>

#include "engine/physics/physics_world.h"

namespace cf {

// Builds the scene in a private world that knows only the physics components, so the
// game's own components are left out and nothing runs but the colliders' placement. The
// same scene file therefore always gives the same triangles. Throws LoadError when the
// scene or a template it names cannot be read.
StaticTriangles SceneGeometry(const std::filesystem::path& dataDir, std::string_view scene,
                              const std::vector<std::filesystem::path>& overlays = {});

}  // namespace cf
