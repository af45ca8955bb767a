/*
 * Keeps the map camera above its target and the fog layer below its own, and lays a textured strip
 * between two points. The camera and the fog copy their target's position every frame, while the
 * strip is placed only by SetLine and its OnFrame just scrolls the texture. SetLine stores both
 * ends first, because the length and bearing helpers read them from the fields.
 */
#include "game/hud/followers.h"

#include <cmath>

#include <glm/trigonometric.hpp>

#include "engine/math/rotation.h"
#include "engine/math/vector.h"
#include "game/hud/match_hud_panel.h"

namespace game {

namespace {
constexpr float kMeshScale = 0.05f;  // the 10-unit mesh scaled to half a unit per unit of scale
}

// ---------------------------------------------------------------- minimap camera

void MiniMapCamera::OnFrame() {
    if (isBigMap || !target) return;
    const glm::vec3 at = target->transform().position();
    transform().SetPosition({at.x, kHeight, at.z});
    // The heading comes from the target's root, not from the target itself, and is negated: 90
    // degrees becomes a turn of -90 about z.
    const float heading = target->root()->transform().eulerAngles().y;
    const glm::quat turn = cf::Euler(0, 0, -heading);
    if (DirIcon) DirIcon->transform().SetRotation(turn);
    // The shot-direction arrow templates turn with the map; shown arrows keep their turn.
    auto* hud = MatchHudPanel::Instance();
    if (hud && !hud->SoundDir.empty() && hud->SoundDir[0])
        if (auto* container = hud->SoundDir[0]->gameObject().parent()) container->transform().SetRotation(turn);
}

void MiniMapCamera::Describe(cf::TypeBuilder<MiniMapCamera>& t) {
    CF_FIELD(t, target);
    CF_FIELD(t, isBigMap);
    CF_FIELD(t, DirIcon);
}

// ---------------------------------------------------------------- fog follower

void WuXiaoControl::OnFrame() {
    if (!targetMove) return;
    const glm::vec3 t = targetMove->transform().position();
    transform().SetPosition({t.x, t.y - highOffset, t.z});
}

void WuXiaoControl::Describe(cf::TypeBuilder<WuXiaoControl>& t) {
    CF_FIELD(t, targetMove);
    CF_FIELD(t, highOffset);
}

// ---------------------------------------------------------------- safe-zone line

void MapLine::OnCreate() {
    // Without a renderer the material is left as it was; SetLine can still place the strip when it
    // is null, and only the texture steps are skipped.
    if (auto* renderer = GetComponent<cf::Renderer>()) material = renderer->material();
}

float MapLine::CalLineLong() const {
    const float dx = startPos.x - endPos.x;
    const float dz = startPos.z - endPos.z;
    return std::sqrt(dx * dx + dz * dz);
}

float MapLine::CalLineAngle() const {
    const float d = CalLineLong();
    // Start and end on one vertical: no direction, and any bearing serves.
    if (d <= 0) return 0;
    // The acute angle between the line and the x axis. The min keeps a ratio rounded above 1 from
    // turning asin into NaN.
    const float a = glm::degrees(std::asin(std::min(1.0f, std::abs(startPos.z - endPos.z) / d)));
    const float dx = endPos.x - startPos.x;
    const float dz = endPos.z - startPos.z;
    // For an offset of 3 in x and 4 in z, a is about 53.1 and the bearing 36.9; (3, -4) gives
    // 143.1, (-3, 4) gives -36.9 and (-3, -4) gives 216.9. Straight towards -z falls to the last
    // line: 270 - 90 = 180.
    if (dx >= 0 && dz >= 0) return 90 - a;
    if (dx > 0 && dz < 0) return 90 + a;
    if (dx < 0 && dz >= 0) return a - 90;
    return 270 - a;
}

void MapLine::SetLine(const glm::vec3& start, const glm::vec3& end, float LineScale, float LineLength) {
    startPos = start;
    endPos = end;
    cf::Transform& t = transform();
    t.SetLocalScale(glm::vec3(kMeshScale));
    t.SetPosition(startPos);
    t.SetEulerAngles(glm::vec3(0));
    const float L = CalLineLong();
    // With L = 100 and LineLength = 1 the scale is 10, which stretches the 10-unit mesh to 100
    // units.
    const float length = kMeshScale * 2 * L * LineLength;
    const float width = kMeshScale * LineScale;
    t.SetLocalScale({width, kMeshScale, length});
    rotation.y = CalLineAngle();
    t.SetEulerAngles(rotation);
    // A strip without width (the collapse) keeps its tiling: length / width has no value.
    if (material && width != 0) material->SetMainTextureScale({1, length / width});
    // The pivot is at the mesh's centre, so the strip moves half its length along its own z axis.
    // This has to follow the rotation, or it would slide along the world's z.
    t.Translate({0, 0, L * LineLength / 2}, cf::Transform::Space::Self);
    t.Rotate(glm::vec3(0, 180, 0), cf::Transform::Space::World);
    isMove = true;
}

void MapLine::OnFrame() {
    if (!isMove || !material) return;
    glm::vec2 offset = material->mainTextureOffset();
    if (cf::ApproxEqual(offset, resetOffset)) offset = moveDir;
    // The step is per frame, not per second: 0.01 at 30 frames a second scrolls 0.3 of a repeat
    // each second.
    material->SetMainTextureOffset(offset - moveDir);
}

void MapLine::Describe(cf::TypeBuilder<MapLine>& t) {
    CF_FIELD(t, startPos);
    CF_FIELD(t, endPos);
    CF_FIELD(t, rotation);
    CF_FIELD(t, material);
    CF_FIELD(t, isMove);
    CF_FIELD(t, moveDir);
    CF_FIELD(t, resetOffset);
    CF_METHOD(t, SetLine);
}

}  // namespace game
