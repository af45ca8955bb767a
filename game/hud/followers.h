#pragma once
// The world-space helpers of the map views: the overhead map camera over the watched
// participant with its direction icon, the fog layer that keeps a fixed height below it, and
// the textured strip on the ground from the local player to the next safe zone.

#include <memory>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/fields.h"
#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/render_service.h"
#include "engine/render/renderer.h"

// A renderer's own material instance in files and snapshots: written as its name; read as a
// copy of the content's material of that name.
template <>
struct cf::FieldCodec<std::shared_ptr<cf::Material>> {
    static std::string Read(const nlohmann::json& j, std::shared_ptr<cf::Material>& out, cf::LoadContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return {};
        }
        if (!j.is_string()) return detail::TypeError(j, "a material name");
        auto shared = ctx.world().Service<cf::RenderService>().FindMaterial(j.get<std::string>());
        if (!shared) return "no material named \"" + j.get<std::string>() + "\"";
        out = std::make_shared<cf::Material>(*shared);
        return {};
    }
    static nlohmann::json Write(const std::shared_ptr<cf::Material>& m) {
        return m ? nlohmann::json(m->name) : nlohmann::json();
    }
};

namespace game {

// On the map camera: follows the watched participant from above while the big map is closed.
class MiniMapCamera : public cf::Component, public cf::SingleInstance<MiniMapCamera> {
public:

    static constexpr float kHeight = 250;

    cf::Ref<cf::GameObject> target;
    bool isBigMap = false;
    cf::Ref<cf::GameObject> DirIcon;  // the watched participant's direction icon

    void OnFrame();
    static void Describe(cf::TypeBuilder<MiniMapCamera>& t);
};

// The fog layer of the map: a fixed height below its target.
class WuXiaoControl : public cf::Component, public cf::SingleInstance<WuXiaoControl> {
public:

    cf::Ref<cf::GameObject> targetMove;
    float highOffset = 1050;  // 140 after the local player's landing

    void OnFrame();
    static void Describe(cf::TypeBuilder<WuXiaoControl>& t);
};

// A flat 10 x 10 mesh in its local x-z plane, pivot at its centre, placed and scaled into a
// strip from `startPos` to `endPos`; its texture scrolls along it once it has been placed.
class MapLine : public cf::Component, public cf::SingleInstance<MapLine> {
public:

    glm::vec3 startPos{1, 1, 1};
    glm::vec3 endPos{1, 1, 1};
    glm::vec3 rotation{0};  // degrees; only the yaw changes
    std::shared_ptr<cf::Material> material;  // the renderer's own instance
    bool isMove = false;
    glm::vec2 moveDir{0, 0.01f};
    glm::vec2 resetOffset{0, 100};

    // LineScale sets the width (LineScale / 2 units), LineLength scales the length (1: start
    // to end exactly).
    void SetLine(const glm::vec3& startPos, const glm::vec3& endPos, float LineScale, float LineLength);
    // The horizontal distance from start to end.
    float CalLineLong() const;
    // The bearing from start to end, clockwise from +z seen from above, in -90..270; 0 when
    // start and end share x and z.
    float CalLineAngle() const;

    void OnCreate();
    void OnFrame();
    static void Describe(cf::TypeBuilder<MapLine>& t);
};

}  // namespace game
