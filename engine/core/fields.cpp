/*
 * Reads the JSON field types that accept more than one form, and settles references that a file
 * names by path. Each Read returns an empty string on success and an error text otherwise.
 * Colours, rotations and template names are stored at once; an object reference is checked for
 * shape, then queued on the LoadContext, since its target may not exist yet. The queued fix-up
 * goes through ResolvePath and, when a component type is given, FindComponent before it assigns.
 */
#include "engine/core/fields.h"

#include <cmath>

#include "engine/core/content.h"
#include "engine/core/world.h"
#include "engine/math/rotation.h"

namespace cf {

namespace detail {

std::string TypeError(const nlohmann::json& j, std::string_view expected) {
    return "expected " + std::string(expected) + ", found " + std::string(j.type_name()) + " " + j.dump();
}

std::string ComponentTypeName(const ComponentType& t) { return t.name; }

std::string ReadObjectRef(const nlohmann::json& j, LoadContext& ctx, std::function<void(GameObject*)> assign,
                          std::string_view componentType) {
    // Null needs no lookup, so the field is cleared right away instead of in a fix-up.
    if (j.is_null()) {
        assign(nullptr);
        return {};
    }
    if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string())
        return TypeError(j, "a reference {\"ref\": \"path\"} or null");
    // The fix-up runs after this call has returned, so it holds its own copies of both strings.
    // The context is held by address and must still be there, unmoved, when its fix-ups run, as
    // must whatever assign writes to.
    const std::string path = j["ref"].get<std::string>();
    const std::string type(componentType);
    LoadContext* c = &ctx;
    ctx.Defer(ctx.origin() + ": reference \"" + path + "\"", [c, path, type, assign]() -> std::string {
        GameObject* o = c->ResolvePath(path);
        if (!o) return "nothing at that path in the file";
        if (!type.empty() && !c->FindComponent(*o, type)) return "the object has no " + type;
        assign(o);
        return {};
    });
    return {};
}

nlohmann::json WriteObjectRef(const GameObject* obj) {
    if (!obj) return nullptr;
    return {{"ref", obj->path()}};
}

}  // namespace detail

// Matches the whole path exactly. If two objects were added under one path, the first added wins.
GameObject* LoadContext::ResolvePath(std::string_view path) const {
    for (const auto& [p, o] : paths_)
        if (p == path) return o;
    return nullptr;
}

bool LoadContext::TemplateExists(std::string_view path) const { return world_.content().HasTemplate(path); }

bool LoadContext::AssetExists(std::string_view kind, std::string_view name) const {
    return world_.content().AssetExists(kind, name);
}

// Climbs each component's base chain, so a reference to a base type accepts a derived component.
Component* LoadContext::FindComponent(GameObject& obj, std::string_view typeName) const {
    for (const auto& c : obj.components())
        for (const ComponentType* t = &c->type(); t; t = t->base)
            if (t->name == typeName) return c.get();
    return nullptr;
}

std::string FieldCodec<glm::vec4>::Read(const nlohmann::json& j, glm::vec4& out, LoadContext&) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            // Reads two hex digits from index i, or gives -1 on any other character, which drops
            // through to the error below. "#FF8000" gives 255, 128 and 0, with alpha 255 as no
            // fourth pair is present: about (1, 0.5, 0, 1).
            auto hex = [&](std::size_t i) -> int {
                int v = 0;
                for (std::size_t k = i; k < i + 2; ++k) {
                    char ch = s[k];
                    v *= 16;
                    if (ch >= '0' && ch <= '9') v += ch - '0';
                    else if (ch >= 'a' && ch <= 'f') v += ch - 'a' + 10;
                    else if (ch >= 'A' && ch <= 'F') v += ch - 'A' + 10;
                    else return -1;
                }
                return v;
            };
            int r = hex(1), g = hex(3), b = hex(5), a = s.size() == 9 ? hex(7) : 255;
            if (r >= 0 && g >= 0 && b >= 0 && a >= 0) {
                out = glm::vec4(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
                return {};
            }
        }
        return "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found \"" + s + "\"";
    }
    // Three numbers are a colour without alpha, which becomes opaque.
    if (j.is_array() && j.size() == 3) {
        auto err = FloatArrayCodec<3>::Read(j, &out.x, "[r, g, b, a]");
        out.w = 1;
        return err;
    }
    return FloatArrayCodec<4>::Read(j, &out.x, "[r, g, b, a]");
}

std::string FieldCodec<glm::quat>::Read(const nlohmann::json& j, glm::quat& out, LoadContext&) {
    if (j.is_object()) {
        for (const char* k : {"x", "y", "z", "w"})
            if (!j.contains(k) || !j[k].is_number()) return detail::TypeError(j, "{\"x\",\"y\",\"z\",\"w\"}");
        // The glm constructor takes w first, unlike the x, y, z, w order of the file.
        out = glm::quat(j["w"].get<float>(), j["x"].get<float>(), j["y"].get<float>(), j["z"].get<float>());
        return {};
    }
    glm::vec3 e;
    auto err = FloatArrayCodec<3>::Read(j, &e.x, "Euler degrees [x, y, z]");
    if (!err.empty()) return err;
    out = Euler(e);
    return {};
}

std::string FieldCodec<TemplateRef>::Read(const nlohmann::json& j, TemplateRef& out, LoadContext& ctx) {
    if (j.is_null()) {
        out.path.clear();
        return {};
    }
    std::string path;
    // Write produces the object form, so a snapshot reads back through the second branch.
    if (j.is_string()) path = j.get<std::string>();
    else if (j.is_object() && j.contains("template") && j["template"].is_string()) path = j["template"].get<std::string>();
    else return detail::TypeError(j, "a template resource path");
    // An empty path means no template and skips the lookup. On failure out keeps its former value.
    if (!path.empty() && !ctx.TemplateExists(path)) return "no template \"" + path + "\"";
    out.path = std::move(path);
    return {};
}

}  // namespace cf
