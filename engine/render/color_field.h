#pragma once
// Colours in scene files: [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA", read through the
// core's vector codec so both spellings stay one rule.

#include "engine/core/fields.h"
#include "engine/math/color.h"

namespace cf {

template <>
struct FieldCodec<Color> {
    static std::string Read(const nlohmann::json& j, Color& out, LoadContext& ctx) {
        glm::vec4 v;
        auto err = FieldCodec<glm::vec4>::Read(j, v, ctx);
        if (!err.empty()) return err;
        out = Color{v.x, v.y, v.z, v.w};
        return {};
    }
    static nlohmann::json Write(const Color& c) { return {c.r, c.g, c.b, c.a}; }
};

}  // namespace cf
