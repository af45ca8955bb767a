#pragma once
// The field registry's value codecs: how a field of each C++ type is read from a scene
// or template file (JSON) and written back for snapshots. One codec per type; a class
// declares its fields with CF_FIELD and the loader does the rest.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/handle.h"

namespace cf {

class Component;
class GameObject;
class World;
struct ComponentType;

// An enum read from a file by member name: specialise with the names.
//   template <> struct cf::EnumNames<Kind> {
//       static constexpr std::pair<Kind, std::string_view> values[] = {{Kind::A, "A"}, {Kind::B, "B"}};
//   };
template <class E>
struct EnumNames;

// A template named by resource path ("GameProps/Weapons/Weapon01").
struct TemplateRef {
    std::string path;
    bool empty() const { return path.empty(); }
    bool operator==(const TemplateRef&) const = default;
};

// An asset named in a content table (a sound clip, sprite, material, animator graph,
// font or text asset). Kind is a tag type with `static constexpr std::string_view kind`.
template <class Kind>
struct AssetRef {
    std::string name;
    bool empty() const { return name.empty(); }
    bool operator==(const AssetRef&) const = default;
};

// Resolves references while a file is read: object paths are relative to the file's
// top level, and are resolved once every object of the file exists.
class LoadContext {
public:
    LoadContext(World& world, std::string origin) : world_(world), origin_(std::move(origin)) {}
    World& world() const { return world_; }
    const std::string& origin() const { return origin_; }

    GameObject* ResolvePath(std::string_view path) const;
    void AddPath(std::string path, GameObject* obj) { paths_.emplace_back(std::move(path), obj); }
    // A fix-up that runs after the whole file is built; returns an error text or "".
    void Defer(std::string where, std::function<std::string()> fix) {
        fixups_.push_back({std::move(where), std::move(fix)});
    }
    struct Fixup {
        std::string where;
        std::function<std::string()> fix;
    };
    std::vector<Fixup>& fixups() { return fixups_; }
    bool TemplateExists(std::string_view path) const;
    bool AssetExists(std::string_view kind, std::string_view name) const;
    Component* FindComponent(GameObject& obj, std::string_view typeName) const;

private:
    World& world_;
    std::string origin_;
    std::vector<std::pair<std::string, GameObject*>> paths_;
    std::vector<Fixup> fixups_;
};

template <class T, class Enable = void>
struct FieldCodec;

namespace detail {
std::string TypeError(const nlohmann::json& j, std::string_view expected);
}

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static std::string Read(const nlohmann::json& j, T& out, LoadContext&) {
        if (!j.is_number()) return detail::TypeError(j, "a number");
        if constexpr (std::is_integral_v<T>) {
            if (!j.is_number_integer()) return detail::TypeError(j, "a whole number");
        }
        out = j.get<T>();
        return {};
    }
    static nlohmann::json Write(const T& v) { return v; }
};

template <>
struct FieldCodec<bool> {
    static std::string Read(const nlohmann::json& j, bool& out, LoadContext&) {
        if (!j.is_boolean()) return detail::TypeError(j, "true or false");
        out = j.get<bool>();
        return {};
    }
    static nlohmann::json Write(const bool& v) { return v; }
};

template <>
struct FieldCodec<std::string> {
    static std::string Read(const nlohmann::json& j, std::string& out, LoadContext&) {
        if (!j.is_string()) return detail::TypeError(j, "a string");
        out = j.get<std::string>();
        return {};
    }
    static nlohmann::json Write(const std::string& v) { return v; }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static std::string Read(const nlohmann::json& j, E& out, LoadContext&) {
        if (!j.is_string()) return detail::TypeError(j, "a member name");
        const auto name = j.get<std::string>();
        for (const auto& [value, n] : EnumNames<E>::values) {
            if (n == name) {
                out = value;
                return {};
            }
        }
        return "no member named \"" + name + "\"";
    }
    static nlohmann::json Write(const E& v) {
        for (const auto& [value, n] : EnumNames<E>::values)
            if (value == v) return std::string(n);
        return static_cast<long long>(v);
    }
};

template <int N>
struct FloatArrayCodec {
    static std::string Read(const nlohmann::json& j, float* out, std::string_view expected) {
        if (!j.is_array() || j.size() != N) return detail::TypeError(j, expected);
        for (int i = 0; i < N; ++i) {
            if (!j[i].is_number()) return detail::TypeError(j, expected);
            out[i] = j[i].get<float>();
        }
        return {};
    }
};

template <>
struct FieldCodec<glm::vec2> {
    static std::string Read(const nlohmann::json& j, glm::vec2& out, LoadContext&) {
        return FloatArrayCodec<2>::Read(j, &out.x, "[x, y]");
    }
    static nlohmann::json Write(const glm::vec2& v) { return {v.x, v.y}; }
};
template <>
struct FieldCodec<glm::vec3> {
    static std::string Read(const nlohmann::json& j, glm::vec3& out, LoadContext&) {
        return FloatArrayCodec<3>::Read(j, &out.x, "[x, y, z]");
    }
    static nlohmann::json Write(const glm::vec3& v) { return {v.x, v.y, v.z}; }
};
// Colours: [r, g, b, a] in 0..1 or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<glm::vec4> {
    static std::string Read(const nlohmann::json& j, glm::vec4& out, LoadContext&);
    static nlohmann::json Write(const glm::vec4& v) { return {v.x, v.y, v.z, v.w}; }
};
// Rotations: Euler degrees [x, y, z] or a quaternion {"x","y","z","w"}.
template <>
struct FieldCodec<glm::quat> {
    static std::string Read(const nlohmann::json& j, glm::quat& out, LoadContext&);
    static nlohmann::json Write(const glm::quat& v) {
        return {{"x", v.x}, {"y", v.y}, {"z", v.z}, {"w", v.w}};
    }
};

template <>
struct FieldCodec<TemplateRef> {
    static std::string Read(const nlohmann::json& j, TemplateRef& out, LoadContext& ctx);
    static nlohmann::json Write(const TemplateRef& v) { return {{"template", v.path}}; }
};

template <class Kind>
struct FieldCodec<AssetRef<Kind>> {
    static std::string Read(const nlohmann::json& j, AssetRef<Kind>& out, LoadContext& ctx) {
        if (j.is_null()) {
            out.name.clear();
            return {};
        }
        if (!j.is_string()) return detail::TypeError(j, std::string("a ") + std::string(Kind::kind) + " name");
        auto name = j.get<std::string>();
        if (!name.empty() && !ctx.AssetExists(Kind::kind, name))
            return "no " + std::string(Kind::kind) + " named \"" + name + "\"";
        out.name = std::move(name);
        return {};
    }
    static nlohmann::json Write(const AssetRef<Kind>& v) { return v.name; }
};

namespace detail {
// Reads {"ref": "path"} (or null for none) into a deferred resolution of the object.
std::string ReadObjectRef(const nlohmann::json& j, LoadContext& ctx, std::function<void(GameObject*)> assign,
                          std::string_view componentType);
nlohmann::json WriteObjectRef(const GameObject* obj);
std::string ComponentTypeName(const ComponentType& t);

// Object references are assigned once the whole file is built, into the field itself.
template <class T>
constexpr bool kDeferredField = false;
template <class T>
constexpr bool kDeferredField<Ref<T>> = true;
template <class T>
constexpr bool kDeferredField<std::vector<T>> = kDeferredField<T>;
template <class T, std::size_t N>
constexpr bool kDeferredField<std::array<T, N>> = kDeferredField<T>;
}  // namespace detail

template <>
struct FieldCodec<Ref<GameObject>> {
    static std::string Read(const nlohmann::json& j, Ref<GameObject>& out, LoadContext& ctx) {
        return detail::ReadObjectRef(j, ctx, [&out](GameObject* o) { out = Ref<GameObject>(o); }, {});
    }
    static nlohmann::json Write(const Ref<GameObject>& v) { return detail::WriteObjectRef(v.get()); }
};

template <class T>
const ComponentType& TypeOf();

template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static std::string Read(const nlohmann::json& j, Ref<T>& out, LoadContext& ctx);
    static nlohmann::json Write(const Ref<T>& v);
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static std::string Read(const nlohmann::json& j, std::vector<T>& out, LoadContext& ctx) {
        if (!j.is_array()) return detail::TypeError(j, "a list");
        out.clear();
        out.resize(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            auto err = FieldCodec<T>::Read(j[i], out[i], ctx);
            if (!err.empty()) return "[" + std::to_string(i) + "]: " + err;
        }
        return {};
    }
    static nlohmann::json Write(const std::vector<T>& v) {
        auto a = nlohmann::json::array();
        for (const auto& e : v) a.push_back(FieldCodec<T>::Write(e));
        return a;
    }
};

// A dictionary with text keys, as a JSON object.
template <class T>
struct FieldCodec<std::map<std::string, T>> {
    static std::string Read(const nlohmann::json& j, std::map<std::string, T>& out, LoadContext& ctx) {
        if (!j.is_object()) return detail::TypeError(j, "an object");
        std::map<std::string, T> read;
        for (auto it = j.begin(); it != j.end(); ++it) {
            auto err = FieldCodec<T>::Read(it.value(), read[it.key()], ctx);
            if (!err.empty()) return "[\"" + it.key() + "\"]: " + err;
        }
        out = std::move(read);
        return {};
    }
    static nlohmann::json Write(const std::map<std::string, T>& m) {
        auto o = nlohmann::json::object();
        for (const auto& [k, v] : m) o[k] = FieldCodec<T>::Write(v);
        return o;
    }
};

template <class T, std::size_t N>
struct FieldCodec<std::array<T, N>> {
    static std::string Read(const nlohmann::json& j, std::array<T, N>& out, LoadContext& ctx) {
        if (!j.is_array() || j.size() != N) return detail::TypeError(j, "a list of " + std::to_string(N));
        for (std::size_t i = 0; i < N; ++i) {
            auto err = FieldCodec<T>::Read(j[i], out[i], ctx);
            if (!err.empty()) return "[" + std::to_string(i) + "]: " + err;
        }
        return {};
    }
    static nlohmann::json Write(const std::array<T, N>& v) {
        auto a = nlohmann::json::array();
        for (const auto& e : v) a.push_back(FieldCodec<T>::Write(e));
        return a;
    }
};

}  // namespace cf
