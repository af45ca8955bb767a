/*
 * Turns scene and template JSON into live objects in two stages. Build makes an object for an
 * entry, ReadObject fills in its settings and components, and Build recurses into children and
 * nested templates, with the new objects owned by staged_. Work that needs the whole tree, such as
 * looking up a path, waits in the LoadContext until RunFixups. Commit comes last: it hands the
 * objects to the world, links the roots and starts activation. Failures in the earlier stages are
 * thrown as LoadError, so the order build, fixups, commit has to stay.
 */
#include "engine/core/scene_loader.h"

#include <set>

#include "engine/core/content.h"
#include "engine/core/json_text.h"
#include "engine/core/world.h"

namespace cf {

namespace {

// Counts templates inside templates, not children inside children. A template that contains itself
// thus ends in an error instead of endless recursion: depth 16 is still accepted, 17 throws.
constexpr int kMaxTemplateDepth = 16;

const std::set<std::string, std::less<>> kObjectKeys = {"name", "tag", "layer", "active", "position", "rotation",
                                                         "scale", "keep", "components", "children", "template"};

// Starts an error message with its place, for example: level.json: object "door/hinge".
std::string At(const std::string& origin, const std::string& where) {
    return origin + ": object \"" + where + "\"";
}

}  // namespace

SceneLoader::SceneLoader(World& world, std::string origin) : world_(world), origin_(std::move(origin)) {}

std::vector<GameObject*> SceneLoader::LoadText(std::string_view text) {
    return LoadJson(ParseJsonText(text, origin_));
}

// The returned pointers follow the order of the "objects" list and are not owning, since Commit
// moves ownership to the world. Unknown top-level keys are refused, so a misspelt key is reported
// and not silently ignored.
std::vector<GameObject*> SceneLoader::LoadJson(const nlohmann::json& scene) {
    if (!scene.is_object() || !scene.contains("objects") || !scene["objects"].is_array())
        throw LoadError(origin_ + ": a scene is an object with an \"objects\" list");
    for (const auto& [key, v] : scene.items())
        if (key != "objects" && key != "name") throw LoadError(origin_ + ": unknown scene entry \"" + key + "\"");
    // One context serves all roots, so a reference in one root can name an object under another,
    // even one that comes later in the file.
    LoadContext ctx(world_, origin_);
    std::vector<GameObject*> roots;
    for (const auto& entry : scene["objects"]) {
        if (!entry.is_object()) throw LoadError(origin_ + ": every entry of \"objects\" is an object");
        std::string name = entry.value("name", std::string());
        roots.push_back(Build(entry, name, ctx, 0, {}));
    }
    RunFixups(ctx);
    Commit(roots, nullptr);
    return roots;
}

// The position and rotation arguments are world values, and either may be null to keep the
// template's own. A null parent makes the copy a root of the world.
GameObject& SceneLoader::InstantiateTemplate(std::string_view path, GameObject* parent, const glm::vec3* position,
                                             const glm::quat* rotation,
                                             const std::function<void(GameObject&)>& prepare) {
    const nlohmann::json& t = world_.content().Template(path);
    LoadContext ctx(world_, "template " + std::string(path));
    GameObject* root = Build(t, {}, ctx, 0, std::string(path));
    // A nameless template root takes the last part of its path: "props/crate" gives "crate", and a
    // path without a slash is used whole.
    if (root->name().empty()) {
        const auto slash = path.rfind('/');
        root->SetName(std::string(slash == std::string_view::npos ? path : path.substr(slash + 1)));
    }
    RunFixups(ctx);
    // The link must come before the world pose is set, because SetPosition and SetRotation convert
    // through the parent. The parent's own child list is not changed until Commit.
    if (parent) {
        // A copy under a parent keeps its template pose as the local pose.
        root->parent_ = parent;
        root->transform().ParentChanged();
    }
    if (position) root->transform().SetPosition(*position);
    if (rotation) root->transform().SetRotation(*rotation);
    // Runs when fields and references are filled in but the copy is neither registered nor
    // activated, so the caller can still adjust it before activation.
    if (prepare) prepare(*root);
    Commit({root}, parent);
    return *root;
}

// Returns a pointer to an object that staged_ owns. The depth grows by one on entering a template
// and is passed on unchanged to children.
GameObject* SceneLoader::Build(const nlohmann::json& entry, const std::string& where, LoadContext& ctx, int depth,
                               const std::string& templatePath) {
    // `where` is the object's path for references: from the file's top level in a scene,
    // from the template's root (the root itself is "") in a template.
    const std::string shown = where.empty() ? entry.value("name", std::string("(root)")) : where;
    if (depth > kMaxTemplateDepth) throw LoadError(At(origin_, shown) + ": templates nest too deep");
    if (entry.contains("template")) {
        if (!entry["template"].is_string()) throw LoadError(At(origin_, shown) + ": \"template\" is a resource path");
        const std::string path = entry["template"].get<std::string>();
        if (!world_.content().HasTemplate(path))
            throw LoadError(At(origin_, shown) + ": no template \"" + path + "\"");
        for (const auto& [key, v] : entry.items())
            if (key != "template" && key != "name" && key != "position" && key != "rotation" && key != "scale" &&
                key != "active" && key != "tag" && key != "layer")
                throw LoadError(At(origin_, shown) + ": a template entry takes only a pose, name, tag, layer and "
                                                      "active flag, not \"" + key + "\"");
        const nlohmann::json& t = world_.content().Template(path);
        // The template's own references resolve inside the template.
        LoadContext inner(world_, "template " + path);
        // A loader of its own makes errors inside the template name that template and not the
        // outer file.
        SceneLoader nested(world_, "template " + path);
        GameObject* obj = nested.Build(t, {}, inner, depth + 1, path);
        nested.RunFixups(inner);
        // The nested loader dies at the end of this block and would take its objects with it.
        // Moving the unique_ptrs leaves the objects where they are, so obj and the links between
        // them stay valid.
        for (auto& o : nested.staged_) staged_.push_back(std::move(o));
        // The entry's remaining keys are applied over the finished copy. A key that is absent
        // keeps the template's value, and a position given here replaces the template root's
        // position rather than adding to it.
        nlohmann::json overrides = entry;
        overrides.erase("template");
        ReadObject(*obj, overrides, shown, ctx, depth);
        // The outer file can refer to the root of the copy by this path. The objects below that
        // root were entered in the inner context only.
        ctx.AddPath(where, obj);
        return obj;
    }
    auto owned = std::make_unique<GameObject>(world_, entry.value("name", std::string()));
    GameObject* obj = owned.get();
    staged_.push_back(std::move(owned));
    obj->templatePath_ = templatePath;
    ctx.AddPath(where, obj);
    ReadObject(*obj, entry, shown, ctx, depth);
    if (entry.contains("children")) {
        if (!entry["children"].is_array()) throw LoadError(At(origin_, shown) + ": \"children\" is a list");
        for (const auto& ch : entry["children"]) {
            if (!ch.is_object()) throw LoadError(At(origin_, shown) + ": every child is an object");
            const std::string childName = ch.value("name", std::string());
            // In a scene, child "hinge" of "door" gets the path "door/hinge". Directly under a
            // template's root, whose path is empty, it is just "hinge".
            GameObject* child = Build(ch, where.empty() ? childName : where + "/" + childName, ctx, depth, {});
            child->parent_ = obj;
            child->transform().ParentChanged();
            obj->children_.push_back(child);
        }
    }
    return obj;
}

// Applies the keys that are present and leaves the rest of the object as it was, which lets Build
// use it both for new objects and for overrides on a template copy.
void SceneLoader::ReadObject(GameObject& obj, const nlohmann::json& entry, const std::string& where, LoadContext& ctx,
                             int) {
    const std::string at = At(origin_, where);
    for (const auto& [key, v] : entry.items())
        if (!kObjectKeys.count(key)) throw LoadError(at + ": unknown entry \"" + key + "\"");
    if (entry.contains("name")) {
        if (!entry["name"].is_string()) throw LoadError(at + ": \"name\" is a string");
        obj.SetName(entry["name"].get<std::string>());
    }
    if (entry.contains("tag")) {
        if (!entry["tag"].is_string()) throw LoadError(at + ": \"tag\" is a string");
        obj.SetTag(entry["tag"].get<std::string>());
    }
    if (entry.contains("layer")) {
        const auto& l = entry["layer"];
        // Starts out of range, so a value that is neither an integer nor a string, such as 3.5 or
        // true, fails the check below.
        int layer = -1;
        if (l.is_number_integer()) layer = l.get<int>();
        else if (l.is_string()) layer = world_.content().LayerFromName(l.get<std::string>());
        if (layer < 0 || layer > 31) throw LoadError(at + ": \"layer\" is a layer number 0..31 or a known layer name");
        obj.SetLayer(layer);
    }
    if (entry.contains("active")) {
        if (!entry["active"].is_boolean()) throw LoadError(at + ": \"active\" is true or false");
        // Only the object's own flag is set here. Whether it is active in the hierarchy depends on
        // its ancestors and is worked out in Commit.
        obj.activeSelf_ = entry["active"].get<bool>();
    }
    if (entry.contains("keep")) {
        if (!entry["keep"].is_boolean()) throw LoadError(at + ": \"keep\" is true or false");
        // Keeping is decided by the flag of the root, so on a child this has no effect while the
        // child has a parent.
        obj.keep_ = entry["keep"].get<bool>();
    }
    // Poses in files are local: relative to the parent for a child, and equal to the world pose
    // for an object without one.
    if (entry.contains("position")) {
        glm::vec3 p;
        auto err = FieldCodec<glm::vec3>::Read(entry["position"], p, ctx);
        if (!err.empty()) throw LoadError(at + ": position: " + err);
        obj.transform().SetLocalPosition(p);
    }
    if (entry.contains("rotation")) {
        glm::quat q;
        auto err = FieldCodec<glm::quat>::Read(entry["rotation"], q, ctx);
        if (!err.empty()) throw LoadError(at + ": rotation: " + err);
        obj.transform().SetLocalRotation(q);
    }
    if (entry.contains("scale")) {
        glm::vec3 s;
        auto err = FieldCodec<glm::vec3>::Read(entry["scale"], s, ctx);
        if (!err.empty()) throw LoadError(at + ": scale: " + err);
        obj.transform().SetLocalScale(s);
    }
    if (!entry.contains("components")) return;
    const auto& comps = entry["components"];
    if (!comps.is_array()) throw LoadError(at + ": \"components\" is a list");
    for (const auto& cj : comps) {
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
            throw LoadError(at + ": every component is an object with a \"type\"");
        const std::string typeName = cj["type"].get<std::string>();
        const ComponentType* type = world_.content().FindType(typeName);
        if (!type) throw LoadError(at + ": unknown component \"" + typeName + "\"");
        if (!type->make) throw LoadError(at + ": component \"" + typeName + "\" cannot be made from a file");
        std::unique_ptr<Component> c = type->make();
        // The owner and type are set before any field is read, so a field reader gets a component
        // that already knows its object.
        c->object_ = &obj;
        c->type_ = type;
        const std::string cat = at + ": component " + typeName;
        // nlohmann::json iterates keys in sorted order, not file order, so a field must not depend
        // on another having been read before it.
        for (const auto& [key, v] : cj.items()) {
            if (key == "type") continue;
            if (key == "enabled") {
                if (!v.is_boolean()) throw LoadError(cat + ": \"enabled\" is true or false");
                c->enabled_ = v.get<bool>();
                continue;
            }
            const FieldEntry* f = type->FindField(key);
            if (!f) throw LoadError(cat + ": unknown field \"" + key + "\"");
            auto err = f->read(*c, v, ctx);
            if (!err.empty()) throw LoadError(cat + ": field " + key + ": " + err);
        }
        // The component joins the object after all its fields were read. Two entries of the same
        // type give two components, in list order.
        obj.components_.push_back(std::move(c));
    }
}

// Must run after the whole tree is built, when the paths are known. It stops at the first failure,
// and clearing the list keeps a fixup from running twice.
void SceneLoader::RunFixups(LoadContext& ctx) {
    for (auto& f : ctx.fixups()) {
        auto err = f.fix();
        if (!err.empty()) throw LoadError(f.where + ": " + err);
    }
    ctx.fixups().clear();
}

void SceneLoader::Commit(const std::vector<GameObject*>& roots, GameObject* parent) {
    World& w = world_;
    // Ids and hook lists in pre-order, so that the order of callbacks follows the file.
    std::function<void(GameObject&)> reg = [&](GameObject& o) {
        w.Register(o);
        for (auto* c : o.children_) reg(*c);
    };
    for (auto* r : roots) reg(*r);
    // Only ownership moves, so the pointers in roots and in the child lists stay valid. Clearing
    // staged_ drops the emptied entries before the loader is used again.
    for (auto& o : staged_) w.objects_.push_back(std::move(o));
    staged_.clear();
    for (auto* r : roots) {
        if (parent) {
            r->parent_ = parent;
            r->transform().ParentChanged();
            // InstantiateTemplate has set the parent but not the parent's child list, so the link
            // down is made here, at most once.
            if (std::find(parent->children_.begin(), parent->children_.end(), r) == parent->children_.end())
                parent->children_.push_back(r);
        } else {
            w.roots_.push_back(r);
        }
    }
    std::vector<GameObject*> on, off;
    for (auto* r : roots) {
        // The whole tree is marked inactive first, so that RecomputeActive starts from a known
        // state. A root without a parent counts as having an active one; under an inactive parent,
        // the copy stays inactive.
        r->activeInHierarchy_ = false;
        std::function<void(GameObject&)> clear = [&](GameObject& o) {
            o.activeInHierarchy_ = false;
            for (auto* c : o.children_) clear(*c);
        };
        clear(*r);
        r->RecomputeActive(parent ? parent->activeInHierarchy_ : true, on, off);
    }
    // Activation waits until every root is linked and has its flags settled, so code that runs
    // during it can already find the other roots of the same load.
    for (auto* o : on) w.ActivateTree(*o);
}

}  // namespace cf
