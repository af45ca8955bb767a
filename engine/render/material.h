#pragma once
// Shaders are names (there is no GPU headless); materials are property sets by name that the
// game sets and reads back. A shader name the content does not list is "not found": the
// material or replacement pass that wanted it simply has no effect.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "engine/math/color.h"
#include "engine/math/types.h"

namespace cf {

class Texture;

class Shader {
public:
    explicit Shader(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    int maximumLOD = -1;  // -1: no limit of its own

private:
    std::string name_;
};

class Material {
public:
    explicit Material(std::shared_ptr<Shader> shader = nullptr, std::string name = {});
    // A copy with its own property set: the per-renderer instance.
    Material(const Material& other) = default;
    Material& operator=(const Material&) = default;

    std::string name;
    const std::shared_ptr<Shader>& shader() const { return shader_; }
    void SetShader(std::shared_ptr<Shader> s) { shader_ = std::move(s); }

    // -1 means "from the shader" (2000, the opaque queue, headless).
    int renderQueue() const { return renderQueue_ < 0 ? 2000 : renderQueue_; }
    void SetRenderQueue(int q) { renderQueue_ = q; }

    bool HasProperty(std::string_view prop) const { return props_.find(prop) != props_.end(); }
    void SetFloat(std::string_view prop, float v) { props_[std::string(prop)] = v; }
    void SetInt(std::string_view prop, int v) { props_[std::string(prop)] = static_cast<float>(v); }
    void SetVector(std::string_view prop, const Vec4& v) { props_[std::string(prop)] = v; }
    void SetColor(std::string_view prop, const Color& c) { props_[std::string(prop)] = Vec4(c.r, c.g, c.b, c.a); }
    void SetTexture(std::string_view prop, std::shared_ptr<Texture> t) { props_[std::string(prop)] = std::move(t); }
    // A property of another kind, or a missing one, reads as zero / null.
    float GetFloat(std::string_view prop) const;
    Vec4 GetVector(std::string_view prop) const;
    Color GetColor(std::string_view prop) const;
    std::shared_ptr<Texture> GetTexture(std::string_view prop) const;

    // "_Color" and "_MainTex" with its scale and offset ("_MainTex_ST": scale xy, offset zw).
    Color color() const { return HasProperty("_Color") ? GetColor("_Color") : Color{1, 1, 1, 1}; }
    void SetColor(const Color& c) { SetColor("_Color", c); }
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }
    Vec2 GetTextureOffset(std::string_view prop = "_MainTex") const;
    Vec2 GetTextureScale(std::string_view prop = "_MainTex") const;
    void SetTextureOffset(std::string_view prop, const Vec2& offset);
    void SetTextureScale(std::string_view prop, const Vec2& scale);
    Vec2 mainTextureOffset() const { return GetTextureOffset(); }
    Vec2 mainTextureScale() const { return GetTextureScale(); }
    void SetMainTextureOffset(const Vec2& o) { SetTextureOffset("_MainTex", o); }
    void SetMainTextureScale(const Vec2& s) { SetTextureScale("_MainTex", s); }

    void CopyPropertiesFrom(const Material& other) { props_ = other.props_; }

private:
    using Property = std::variant<float, Vec4, std::shared_ptr<Texture>>;
    std::shared_ptr<Shader> shader_;
    int renderQueue_ = -1;
    std::map<std::string, Property, std::less<>> props_;
};

}  // namespace cf
