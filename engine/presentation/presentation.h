#pragma once
// One call that makes every presentation and device component type nameable in scene files
// and registers the asset kinds they refer to (animator, clip, material, sprite, font).

namespace cf {

class World;

void RegisterPresentationTypes(World& world);

}  // namespace cf
