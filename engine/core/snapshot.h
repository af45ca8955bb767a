#pragma once
// A look inside a running world: every object with its path, tag, layer, active flag,
// transform and the registered fields of its components, as JSON. Tests and the app's
// snapshot flag use the same writer.

#include <nlohmann/json.hpp>

namespace cf {

class World;
class GameObject;

nlohmann::json SnapshotObject(const GameObject& obj);
nlohmann::json Snapshot(const World& world);

}  // namespace cf
