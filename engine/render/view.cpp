/*
 * Copies a camera's pose, lens and culling settings into a plain value, then projects points and
 * tests boxes against that copy. World positions are first turned into camera space, where x and y
 * span the picture and z is the depth ahead of the camera. Sees decides for one box on one layer;
 * Classify answers for a larger box enclosing many, so a caller can skip the single tests. The two
 * must stay in step: a condition added to Sees also needs its counterpart in Classify, or whole
 * groups would be accepted or rejected wrongly.
 */
#include "engine/render/view.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/texture.h"

namespace cf {

CameraView CameraView::Of(const Camera& camera) {
    CameraView v;
    const Transform& t = camera.transform();
    v.position = t.position();
    // The conjugate below equals the inverse only for a unit quaternion, hence the normalization.
    v.rotation = glm::normalize(t.rotation());
    v.inverse = glm::conjugate(v.rotation);
    const glm::mat3 m = glm::mat3_cast(v.inverse);
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) v.reach[col][row] = std::abs(m[col][row]);
    v.orthographic = camera.orthographic;
    v.orthographicSize = camera.orthographicSize;
    // The clamp keeps the tangent positive and finite, as the projections divide by it. A field of
    // view of 60 degrees gives tan(30) = 0.577.
    v.tanHalfFov = std::tan(glm::radians(std::clamp(camera.fieldOfView, 0.01f, 179.0f)) * 0.5f);
    v.nearClip = camera.nearClipPlane;
    v.farClip = camera.farClipPlane;
    float w, h;
    if (const RenderTexture* rt = camera.target()) {
        w = static_cast<float>(rt->width());
        h = static_cast<float>(rt->height());
    } else {
        const auto& d = camera.world().Service<Display>();
        w = static_cast<float>(d.width());
        h = static_cast<float>(d.height());
    }
    const Vec4 r = camera.rect;
    // The camera's rect is a fraction of the target: (0.5, 0, 0.5, 1) on 800 by 600 gives pixels
    // (400, 0, 400, 600) and an aspect of 0.667. Negative sizes become 0, and a zero height falls
    // back to aspect 1.
    v.pixelRect = Vec4(r.x * w, r.y * h, std::max(0.0f, r.z) * w, std::max(0.0f, r.w) * h);
    v.aspect = v.pixelRect.w > 0 ? v.pixelRect.z / v.pixelRect.w : 1.0f;
    v.cullingMask = camera.cullingMask;
    v.spherical = camera.layerCullSpherical;
    v.layerDistances = camera.layerCullDistances();
    v.background = camera.backgroundColor;
    v.clearFlags = camera.clearFlags;
    return v;
}

Vec3 CameraView::ToCamera(const Vec3& world) const { return inverse * (world - position); }

// Maps the visible area to 0..1 in x and y and returns camera depth in z. In perspective with
// tanHalfFov 0.5 and aspect 1, camera point (1, 0, 4) gives x = 1 / (4 * 0.5) * 0.5 + 0.5 = 0.75.
Vec3 CameraView::WorldToViewport(const Vec3& world) const {
    const Vec3 c = ToCamera(world);
    if (orthographic) {
        const float hw = orthographicSize * aspect, hh = orthographicSize;
        return {hw != 0 ? c.x / hw * 0.5f + 0.5f : 0.5f, hh != 0 ? c.y / hh * 0.5f + 0.5f : 0.5f, c.z};
    }
    // Keeps the divisor away from zero without changing its sign. Points behind the camera come
    // out mirrored, and the unmodified c.z in the result lets the caller recognise them.
    const float z = std::abs(c.z) < 1e-6f ? (c.z < 0 ? -1e-6f : 1e-6f) : c.z;
    return {c.x / (z * tanHalfFov * aspect) * 0.5f + 0.5f, c.y / (z * tanHalfFov) * 0.5f + 0.5f, c.z};
}

// Undoes WorldToViewport, taking v.z as camera depth: (0.75, 0.5, 4) with the same lens leads back
// to x = 0.25 * 2 * 0.5 * 4 = 1. In perspective, depth 0 yields the camera position for every x
// and y.
Vec3 CameraView::ViewportToWorld(const Vec3& v) const {
    Vec3 local;
    if (orthographic) {
        local = Vec3((v.x - 0.5f) * 2 * orthographicSize * aspect, (v.y - 0.5f) * 2 * orthographicSize, v.z);
    } else {
        local = Vec3((v.x - 0.5f) * 2 * tanHalfFov * aspect * v.z, (v.y - 0.5f) * 2 * tanHalfFov * v.z, v.z);
    }
    return position + rotation * local;
}

Ray CameraView::ViewportRay(const Vec2& v) const {
    Ray ray;
    if (orthographic) {
        const Vec3 local((v.x - 0.5f) * 2 * orthographicSize * aspect, (v.y - 0.5f) * 2 * orthographicSize, nearClip);
        ray.origin = position + rotation * local;
        ray.direction = rotation * Vec3(0, 0, 1);
    } else {
        const Vec3 dir = glm::normalize(Vec3((v.x - 0.5f) * 2 * tanHalfFov * aspect, (v.y - 0.5f) * 2 * tanHalfFov, 1));
        // Dividing by dir.z stretches the ray until its depth equals nearClip, so origins lie on
        // the flat near plane and not on a sphere. dir.z is positive because the vector had z = 1
        // before normalizing.
        ray.origin = position + rotation * (dir * (nearClip / dir.z));
        ray.direction = rotation * dir;
    }
    return ray;
}

bool CameraView::Sees(const Bounds& b, int layer) const {
    // Must precede the shift and the array lookup below, both of which need a layer in 0..31.
    if (layer < 0 || layer > 31) return false;
    if ((static_cast<std::uint32_t>(cullingMask) & (1u << layer)) == 0) return false;
    const Vec3 c = ToCamera(b.center);
    Vec3 e(0.0f);
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) e[row] += reach[col][row] * b.extents[col];
    const float layerDistance = layerDistances[static_cast<std::size_t>(layer)];
    float far = farClip;
    // A flat layer distance acts as a nearer far plane; 0 means the layer has no distance of its
    // own.
    if (layerDistance > 0 && !spherical) far = std::min(far, layerDistance);
    if (c.z + e.z < nearClip || c.z - e.z > far) return false;
    if (orthographic) {
        if (std::abs(c.x) - e.x > orthographicSize * aspect) return false;
        if (std::abs(c.y) - e.y > orthographicSize) return false;
    } else {
        const float tx = tanHalfFov * aspect, ty = tanHalfFov;
        // How far the box reaches across a sloping side plane. With tx = 1 and e = (1, 1, 1), rx
        // is 2: a centre at x = 5, z = 3 gives 5 - 3 = 2 and is kept, while x = 5.5 is rejected.
        const float rx = e.x + tx * e.z, ry = e.y + ty * e.z;
        if (c.x - tx * c.z > rx || -c.x - tx * c.z > rx) return false;
        if (c.y - ty * c.z > ry || -c.y - ty * c.z > ry) return false;
    }
    // Subtracting the bounding sphere's radius estimates the nearest point, so a box is dropped
    // once even that lies beyond the distance.
    if (layerDistance > 0 && spherical && glm::length(b.center - position) - glm::length(b.extents) > layerDistance)
        return false;
    return true;
}

CameraView::Reach CameraView::Classify(const Vec3& lo, const Vec3& hi, std::uint32_t layers) const {
    const auto mask = static_cast<std::uint32_t>(cullingMask);
    if ((layers & mask) == 0) return Reach::Outside;
    const Vec3 center = (lo + hi) * 0.5f;
    Vec3 half = (hi - lo) * 0.5f;
    auto largest = [](const Vec3& v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); };
    // The margin grows with the coordinates because rounding does. Center 1000, position 200 and
    // half 16 give 0.01 + 0.0001 * 1016, about 0.11.
    half += Vec3(0.01f + 1e-4f * (std::max(largest(center), largest(position)) + largest(half)));
    const Vec3 c = ToCamera(center);
    Vec3 e(0.0f);
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) e[row] += reach[col][row] * half[col];
    const float tx = tanHalfFov * aspect, ty = tanHalfFov;
    const float w = orthographicSize * aspect, h = orthographicSize;

    // Outside: a test that every box inside fails. Cull distances only bring the far plane
    // nearer, so the far clip is the farthest any layer sees.
    if (c.z + e.z < nearClip || c.z - e.z > farClip) return Reach::Outside;
    if (orthographic) {
        if (std::abs(c.x) - e.x > w || std::abs(c.y) - e.y > h) return Reach::Outside;
    } else {
        const float rx = e.x + tx * e.z, ry = e.y + ty * e.z;
        if (c.x - tx * c.z > rx || -c.x - tx * c.z > rx) return Reach::Outside;
        if (c.y - ty * c.z > ry || -c.y - ty * c.z > ry) return Reach::Outside;
    }

    // Inside: every box inside passes every test of its own layer. The comparisons are
    // written so that a value that is not a number answers Partial.
    if ((layers & ~mask) != 0) return Reach::Partial;
    float far = farClip, sphere = std::numeric_limits<float>::infinity();
    // One loop serves both kinds of distance: the strictest one found tightens either the sphere
    // or the far plane.
    float& limit = spherical ? sphere : far;
    // Visits the set bits from the lowest up, clearing one per round: layers 0b1010 reads
    // distances 1 and 3.
    for (std::uint32_t rest = layers; rest != 0; rest &= rest - 1) {
        const float d = layerDistances[static_cast<std::size_t>(std::countr_zero(rest))];
        if (d > 0) limit = std::min(limit, d);
    }
    if (!(c.z - e.z > nearClip && c.z + e.z < far)) return Reach::Partial;
    if (orthographic) {
        if (!(std::abs(c.x) + e.x < w && std::abs(c.y) + e.y < h)) return Reach::Partial;
    } else {
        // The view is narrowest at the box's nearest depth, so fitting there means fitting
        // throughout. With c.z = 10 and e.z = 2 the test uses depth 8.
        const float nearest = c.z - e.z;
        if (!(std::abs(c.x) + e.x < tx * nearest && std::abs(c.y) + e.y < ty * nearest)) return Reach::Partial;
    }
    // Here the radius is added, since even the farthest corner has to be within the distance.
    // Infinity means no layer set a spherical one.
    if (sphere != std::numeric_limits<float>::infinity() && !(glm::length(center - position) + glm::length(half) < sphere))
        return Reach::Partial;
    return Reach::Inside;
}

}  // namespace cf
