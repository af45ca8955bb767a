#pragma once
// What the data folder holds for a world: the component types that files may name, the
// templates by resource path, the scene files, the layer names and the asset tables
// that asset references are checked against.

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/type.h"

namespace cf {

class World;

// A scene, template or table file that cannot be used; the message names the file, the
// object path, the component and the field.
class LoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Content {
public:
    Content(World& world, std::filesystem::path dataDir, std::vector<std::filesystem::path> overlays = {});

    World& world() const { return world_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }
    // Folders laid over the data folder: a file there takes the place of the same path below,
    // and may add scenes and templates. A later overlay lies over the earlier ones.
    const std::vector<std::filesystem::path>& overlays() const { return overlays_; }

    template <class T>
    void RegisterType() {
        const auto& t = TypeOf<T>();
        types_[t.name] = &t;
    }
    const ComponentType* FindType(std::string_view name) const;

    // Templates: data/templates/<resource path>.json, or added from text (tests).
    bool HasTemplate(std::string_view path) const;
    const nlohmann::json& Template(std::string_view path);
    void AddTemplate(std::string path, std::string_view jsonText);

    // Scenes: data/scenes/<name>.json, or added from text (tests). A file that is not a scene
    // (an object with an "objects" list) is refused here, before anything of it is built.
    const nlohmann::json& Scene(std::string_view name);
    void AddScene(std::string name, std::string_view jsonText);
    bool HasScene(std::string_view name) const;

    // Layers by number and by name (32 of them); data/layers.json names them.
    int LayerFromName(std::string_view name) const;  // -1 when unknown
    const std::string& LayerName(int layer) const;
    void SetLayerName(int layer, std::string name);

    // Asset kinds are checked through whatever table the owning module registers.
    void RegisterAssetKind(std::string kind, std::function<bool(std::string_view)> exists);
    bool AssetExists(std::string_view kind, std::string_view name) const;

    // Reads a JSON file under the data folder (or an overlay); LoadError names the file on
    // failure, and on nesting past the depth limit.
    nlohmann::json ReadJson(const std::filesystem::path& relative) const;
    // The file at a path under the data folder: the topmost overlay that has it, else the
    // data folder's own.
    std::filesystem::path Resolve(const std::filesystem::path& relative) const;

private:
    World& world_;
    std::filesystem::path dataDir_;
    std::vector<std::filesystem::path> overlays_;
    std::map<std::string, const ComponentType*, std::less<>> types_;
    std::map<std::string, nlohmann::json, std::less<>> templates_;
    std::map<std::string, nlohmann::json, std::less<>> scenes_;
    std::array<std::string, 32> layers_;
    std::map<std::string, std::function<bool(std::string_view)>, std::less<>> assetKinds_;
};

}  // namespace cf
