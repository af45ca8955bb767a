#pragma once
// Every component type of the engine's modules, for worlds that load real content.

namespace cf {

class World;

void RegisterEngineTypes(World& world);

}  // namespace cf
