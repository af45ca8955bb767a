/*
 * Loads a scene into a short-lived world that has the physics types registered and reads the
 * static triangles back from its physics. The scene's JSON is first copied without the components
 * whose type that world cannot find. Children are copied the same way, and each template an entry
 * names is rewritten in the world's content store before the scene text that refers to it is
 * added.
 */
#include "engine/nav/scene_geometry.h"

#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/content.h"
#include "engine/physics/physics.h"

namespace cf {

namespace {

class Stripper {
public:
    explicit Stripper(Content& content) : content_(content) {}

    // A copy of an object entry keeping only the components this world knows.
    nlohmann::json Object(const nlohmann::json& entry) {
        nlohmann::json out = entry;
        if (!out.is_object()) return out;
        if (auto it = out.find("components"); it != out.end() && it->is_array()) {
            nlohmann::json kept = nlohmann::json::array();
            for (const auto& c : *it)
                if (c.is_object() && c.contains("type") && c["type"].is_string() &&
                    content_.FindType(c["type"].get<std::string>()))
                    kept.push_back(c);
            *it = std::move(kept);
        }
        if (auto it = out.find("children"); it != out.end() && it->is_array())
            for (auto& child : *it) child = Object(child);
        if (auto it = out.find("template"); it != out.end() && it->is_string()) Template(it->get<std::string>());
        return out;
    }

private:
    void Template(const std::string& path) {
        // The path is marked as seen before its content is walked, so templates that name each
        // other in a circle do not recurse forever and a shared one is rewritten once.
        if (!seen_.insert(path).second || !content_.HasTemplate(path)) return;
        // A copy, because AddTemplate calls made during the recursion change the store this came
        // from.
        const nlohmann::json original = content_.Template(path);
        content_.AddTemplate(path, Object(original).dump());
    }

    Content& content_;
    std::set<std::string> seen_;
};

}  // namespace

StaticTriangles SceneGeometry(const std::filesystem::path& dataDir, std::string_view scene,
                              const std::vector<std::filesystem::path>& overlays) {
    World::Options options;
    options.dataDir = dataDir;
    options.dataOverlays = overlays;
    options.name = "navbake";
    World world(options);
    world.SetDefaultLogLevel(spdlog::level::warn);
    RegisterPhysicsTypes(world.content());
    // Read from the world's own content, so the overlays given in the options apply here too.
    const nlohmann::json& file = world.content().Scene(scene);
    if (!file.is_object() || !file.contains("objects") || !file["objects"].is_array())
        throw LoadError("scene " + std::string(scene) + ": a scene is an object with an \"objects\" list");
    Stripper strip(world.content());
    nlohmann::json kept = {{"objects", nlohmann::json::array()}};
    for (const auto& o : file["objects"]) kept["objects"].push_back(strip.Object(o));
    world.AddSceneText(kept.dump(), "scene " + std::string(scene));
    return Physics(world).CollectStaticGeometry();
}

}  // namespace cf
