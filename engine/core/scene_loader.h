#pragma once
// Builds objects from scene and template files. A file is read whole into objects that
// are not yet part of the world; only when every object, component, field and reference
// of it checks out are they added. A broken file leaves the world as it was.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/fields.h"

namespace cf {

class World;
class GameObject;

class SceneLoader {
public:
    SceneLoader(World& world, std::string origin);

    // A scene: {"objects": [ object, ... ]}.
    std::vector<GameObject*> LoadText(std::string_view text);
    std::vector<GameObject*> LoadJson(const nlohmann::json& scene);
    GameObject& InstantiateTemplate(std::string_view path, GameObject* parent, const glm::vec3* position,
                                    const glm::quat* rotation,
                                    const std::function<void(GameObject&)>& prepare = nullptr);

private:
    GameObject* Build(const nlohmann::json& entry, const std::string& where, LoadContext& ctx, int depth,
                      const std::string& templatePath);
    void ReadObject(GameObject& obj, const nlohmann::json& entry, const std::string& where, LoadContext& ctx, int depth);
    void RunFixups(LoadContext& ctx);
    void Commit(const std::vector<GameObject*>& roots, GameObject* parent);

    World& world_;
    std::string origin_;
    std::vector<std::unique_ptr<GameObject>> staged_;
};

}  // namespace cf
