/*
 * Finds content by name and loads it on demand. Template and Scene look in their map first, then
 * read the file through Resolve and ReadJson and keep the parsed result, so a file changed later
 * is not read again once cached. Text added by AddTemplate or AddScene goes into the same maps and
 * so comes before a file of that name. Layer names are set up in the constructor, while types and
 * asset kinds are registered by callers.
 */
#include "engine/core/content.h"

#include <fstream>
#include <sstream>

#include "engine/core/json_text.h"
#include "engine/core/world.h"

namespace cf {

namespace {

// Checks the path part by part between slashes: "ui/menu" passes as "ui" and "menu", while
// "ui//menu" and "./menu" fail.
bool SafeRelative(std::string_view path) {
    // Resource paths name files under the data folder and nothing outside it.
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
    std::size_t start = 0;
    // The <= matters for a trailing slash: after "ui/" start is 3, equal to the size, and one more
    // round finds the empty last part and refuses it.
    while (start <= path.size()) {
        auto end = path.find('/', start);
        auto part = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return true;
}

}  // namespace

Content::Content(World& world, std::filesystem::path dataDir, std::vector<std::filesystem::path> overlays)
    : world_(world), dataDir_(std::move(dataDir)), overlays_(std::move(overlays)) {
    // Set before layers.json is read, so the file can rename these and leaves the ones it does not
    // mention as they are.
    layers_[0] = "Default";
    layers_[1] = "TransparentFX";
    layers_[2] = "Ignore Raycast";
    layers_[4] = "Water";
    layers_[5] = "UI";
    if (!dataDir_.empty()) {
        // With an error_code, exists reports false instead of throwing, so a file system error
        // here is treated like an absent file.
        std::error_code ec;
        if (std::filesystem::exists(Resolve("layers.json"), ec)) {
            auto j = ReadJson("layers.json");
            if (!j.is_object()) throw LoadError(Resolve("layers.json").string() + ": an object of number to name");
            for (const auto& [k, v] : j.items()) {
                // When stoi throws, for "abc" or a number too big for int, n stays -1 and the
                // range check below reports the entry.
                int n = -1;
                try {
                    n = std::stoi(k);
                } catch (...) {
                }
                if (n < 0 || n > 31 || !v.is_string())
                    throw LoadError(Resolve("layers.json").string() + ": entry \"" + k + "\" is not layer: name");
                layers_[n] = v.get<std::string>();
            }
        }
    }
}

// Returns null for a name that was not registered. The map's transparent comparison allows the
// lookup without building a std::string.
const ComponentType* Content::FindType(std::string_view name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : it->second;
}

bool Content::HasTemplate(std::string_view path) const {
    // Entries already held are answered first, so templates added from text work with no data
    // folder and need not pass the path check.
    if (templates_.count(path)) return true;
    if ((dataDir_.empty() && overlays_.empty()) || !SafeRelative(path)) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(Resolve(std::filesystem::path("templates") / (std::string(path) + ".json")), ec);
}

const nlohmann::json& Content::Template(std::string_view path) {
    auto it = templates_.find(path);
    if (it != templates_.end()) return it->second;
    // HasTemplate also applies the path check, so a refused path gives the same message as an
    // absent file.
    if (!HasTemplate(path)) throw LoadError("no template \"" + std::string(path) + "\"");
    auto j = ReadJson(std::filesystem::path("templates") / (std::string(path) + ".json"));
    if (!j.is_object()) throw LoadError("template \"" + std::string(path) + "\" is not an object");
    // The reference stays valid while other templates are added, because std::map does not move
    // its entries.
    return templates_.emplace(std::string(path), std::move(j)).first->second;
}

void Content::AddTemplate(std::string path, std::string_view jsonText) {
    auto j = ParseJsonText(jsonText, "template \"" + path + "\"");
    if (!j.is_object()) throw LoadError("template \"" + path + "\": not a JSON object");
    // Replaces an existing entry in place: a reference from Template to the same path then shows
    // the new object, and references to parts of the old one no longer hold.
    templates_[std::move(path)] = std::move(j);
}

bool Content::HasScene(std::string_view name) const {
    if (scenes_.count(name)) return true;
    if ((dataDir_.empty() && overlays_.empty()) || !SafeRelative(name)) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(Resolve(std::filesystem::path("scenes") / (std::string(name) + ".json")), ec);
}

const nlohmann::json& Content::Scene(std::string_view name) {
    auto it = scenes_.find(name);
    if (it != scenes_.end()) return it->second;
    if (!HasScene(name)) throw LoadError("no scene \"" + std::string(name) + "\"");
    const auto relative = std::filesystem::path("scenes") / (std::string(name) + ".json");
    auto j = ReadJson(relative);
    // Checked before the scene is cached, so a refused file is read afresh on the next call.
    if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array())
        throw LoadError(Resolve(relative).string() + ": a scene is an object with an \"objects\" list");
    return scenes_.emplace(std::string(name), std::move(j)).first->second;
}

void Content::AddScene(std::string name, std::string_view jsonText) {
    auto j = ParseJsonText(jsonText, "scene \"" + name + "\"");
    scenes_[std::move(name)] = std::move(j);
}

int Content::LayerFromName(std::string_view name) const {
    for (int i = 0; i < 32; ++i)
        if (!layers_[i].empty() && layers_[i] == name) return i;
    return -1;
}

const std::string& Content::LayerName(int layer) const {
    // Static, so the reference returned for a number outside 0..31 outlives the call.
    static const std::string none;
    return layer >= 0 && layer < 32 ? layers_[layer] : none;
}

void Content::SetLayerName(int layer, std::string name) {
    // A number outside 0..31 is ignored without an error.
    if (layer >= 0 && layer < 32) layers_[layer] = std::move(name);
}

void Content::RegisterAssetKind(std::string kind, std::function<bool(std::string_view)> exists) {
    // Registering a kind again replaces its function. It must hold a target, as calling an empty
    // std::function throws.
    assetKinds_[std::move(kind)] = std::move(exists);
}

bool Content::AssetExists(std::string_view kind, std::string_view name) const {
    auto it = assetKinds_.find(kind);
    // A kind with no registered table counts as existing, so its references are not checked.
    return it == assetKinds_.end() || it->second(name);
}

std::filesystem::path Content::Resolve(const std::filesystem::path& relative) const {
    std::error_code ec;
    // Goes backwards so that the last overlay wins: with overlays A and B, B is tried first, then
    // A. The data folder path is returned without a check that the file exists, so callers test it
    // or fail on opening.
    for (auto it = overlays_.rbegin(); it != overlays_.rend(); ++it)
        if (std::filesystem::is_regular_file(*it / relative, ec)) return *it / relative;
    return dataDir_ / relative;
}

nlohmann::json Content::ReadJson(const std::filesystem::path& relative) const {
    const auto full = Resolve(relative);
    // Binary mode hands the parser the file's bytes as they are, without newline translation.
    std::ifstream in(full, std::ios::binary);
    if (!in) throw LoadError(full.string() + ": cannot be read");
    std::stringstream ss;
    ss << in.rdbuf();
    return ParseJsonText(ss.str(), full.string());
}

}  // namespace cf
