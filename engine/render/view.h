#pragma once
// A camera's view frozen at one moment: the projections and the visibility test share it,
// and a picture painted later uses the view the camera had when it drew.

#include <array>
#include <cstdint>

#include "engine/math/color.h"
#include "engine/math/types.h"
#include "engine/render/ray.h"
#include "engine/render/renderer.h"

namespace cf {

class Camera;
enum class CameraClearFlags;

struct CameraView {
    Vec3 position{0.0f};
    Quat rotation{1, 0, 0, 0};
    Quat inverse{1, 0, 0, 0};
    // The inverse rotation's matrix with every entry made positive: how far a world box's
    // extents reach along the camera's axes. Made once per view; the visibility test of
    // every renderer reads it.
    glm::mat3 reach{1.0f};
    bool orthographic = false;
    float orthographicSize = 5;
    float tanHalfFov = 0.577f;
    float aspect = 1;
    float nearClip = 0.3f;
    float farClip = 1000;
    Vec4 pixelRect{0, 0, 1, 1};  // x, y, width, height in pixels
    int cullingMask = -1;
    bool spherical = false;
    std::array<float, 32> layerDistances{};
    Color background{0, 0, 0, 0};
    CameraClearFlags clearFlags{};

    static CameraView Of(const Camera& camera);

    Vec3 ToCamera(const Vec3& world) const;
    Vec3 WorldToViewport(const Vec3& world) const;
    Vec3 ViewportToWorld(const Vec3& viewport) const;
    Ray ViewportRay(const Vec2& viewport) const;
    Vec3 ViewportToScreen(const Vec3& v) const {
        return {pixelRect.x + v.x * pixelRect.z, pixelRect.y + v.y * pixelRect.w, v.z};
    }
    Vec3 ScreenToViewport(const Vec3& s) const {
        return {pixelRect.z > 0 ? (s.x - pixelRect.x) / pixelRect.z : 0, pixelRect.w > 0 ? (s.y - pixelRect.y) / pixelRect.w : 0,
                s.z};
    }
    // Frustum, culling mask and the layer's cull distance.
    bool Sees(const Bounds& b, int layer) const;

    // How a box holding other boxes stands to the view: Outside when Sees is false for every
    // box inside it on any of the layers, Inside when Sees is true for every one, otherwise
    // Partial. The box is widened by a margin far above the rounding of either test, so the
    // answer holds for the boxes' computed tests, not only for exact ones.
    enum class Reach { Outside, Inside, Partial };
    Reach Classify(const Vec3& lo, const Vec3& hi, std::uint32_t layers) const;
};

}  // namespace cf
