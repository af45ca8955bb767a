/*
 * Reads and writes a material's properties in one map from name to float, vector or texture. A
 * getter that meets a missing name or another kind gives a neutral value instead of failing.
 * Texture scale and offset share one vector under the texture's name plus "_ST", so their setters
 * must preserve each other's half.
 */
#include "engine/render/material.h"

namespace cf {

Material::Material(std::shared_ptr<Shader> shader, std::string n) : name(std::move(n)), shader_(std::move(shader)) {}

float Material::GetFloat(std::string_view prop) const {
    auto it = props_.find(prop);
    if (it == props_.end()) return 0;
    // Values from SetInt are found here too, as they are stored as floats.
    if (const float* f = std::get_if<float>(&it->second)) return *f;
    return 0;
}

Vec4 Material::GetVector(std::string_view prop) const {
    auto it = props_.find(prop);
    if (it == props_.end()) return Vec4(0);
    if (const Vec4* v = std::get_if<Vec4>(&it->second)) return *v;
    return Vec4(0);
}

Color Material::GetColor(std::string_view prop) const {
    // Colours are stored as vectors, so either getter reads what either setter wrote.
    const Vec4 v = GetVector(prop);
    return {v.x, v.y, v.z, v.w};
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view prop) const {
    auto it = props_.find(prop);
    if (it == props_.end()) return nullptr;
    if (const auto* t = std::get_if<std::shared_ptr<Texture>>(&it->second)) return *t;
    return nullptr;
}

namespace {
std::string StName(std::string_view prop) { return std::string(prop) + "_ST"; }
}  // namespace

Vec2 Material::GetTextureOffset(std::string_view prop) const {
    const auto st = StName(prop);
    return HasProperty(st) ? Vec2(GetVector(st).z, GetVector(st).w) : Vec2(0);
}

Vec2 Material::GetTextureScale(std::string_view prop) const {
    const auto st = StName(prop);
    // An unset scale is 1, not 0, so the texture keeps its size.
    return HasProperty(st) ? Vec2(GetVector(st).x, GetVector(st).y) : Vec2(1);
}

void Material::SetTextureOffset(std::string_view prop, const Vec2& offset) {
    // With scale (2, 2), setting offset (0.5, 0) stores (2, 2, 0.5, 0).
    const Vec2 scale = GetTextureScale(prop);
    SetVector(StName(prop), Vec4(scale.x, scale.y, offset.x, offset.y));
}

void Material::SetTextureScale(std::string_view prop, const Vec2& scale) {
    const Vec2 offset = GetTextureOffset(prop);
    SetVector(StName(prop), Vec4(scale.x, scale.y, offset.x, offset.y));
}

}  // namespace cf
