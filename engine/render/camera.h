#pragma once
// A camera: projection, what it sees (culling mask, per-layer cull distances), where it draws
// (the screen or a render texture) and the rays and projections the game asks of it. Screen
// coordinates are pixels from the lower left corner; a screen point's z is the distance
// along the camera's forward axis.

#include <array>
#include <memory>
#include <span>
#include <string>

#include "engine/core/world.h"
#include "engine/math/color.h"
#include "engine/render/color_field.h"
#include "engine/render/ray.h"

namespace cf {

class RenderTexture;
class Shader;

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };
enum class RenderingPath { UsePlayerSettings, VertexLit, Forward, Deferred };

namespace depth_texture {
inline constexpr int kNone = 0;
inline constexpr int kDepth = 1;
inline constexpr int kDepthNormals = 2;
inline constexpr int kMotionVectors = 4;
}  // namespace depth_texture

class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool orthographic = false;
    float orthographicSize = 5;  // half the view's height in world units
    float depth = 0;             // cameras draw in rising depth
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 0.0f};
    int cullingMask = -1;
    Vec4 rect{0, 0, 1, 1};  // normalised viewport: x, y, width, height
    RenderingPath renderingPath = RenderingPath::UsePlayerSettings;
    bool allowHDR = true;
    bool useOcclusionCulling = true;
    int depthTextureMode = depth_texture::kNone;
    bool layerCullSpherical = false;
    // A named render texture to draw into (created on first use at the given size).
    std::string targetTexture;
    int targetWidth = 256;
    int targetHeight = 256;

    RenderTexture* target() const { return target_.get(); }
    void SetTargetTexture(RenderTexture* t);
    void SetTargetTexture(std::shared_ptr<RenderTexture> t) { target_ = std::move(t); }

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    // Copied in when set: changing the caller's array afterwards changes nothing. 0 means
    // "the far clip plane"; a shorter list leaves the remaining layers at 0.
    const std::array<float, 32>& layerCullDistances() const { return layerCullDistances_; }
    void SetLayerCullDistances(std::span<const float> distances);

    Ray ScreenPointToRay(const Vec3& screen) const;
    Ray ViewportPointToRay(const Vec3& viewport) const;
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 WorldToViewportPoint(const Vec3& world) const;
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    Vec3 ViewportToWorldPoint(const Vec3& viewport) const;

    // Draws once now, also while disabled: its before- and after-render steps run.
    void Render();
    // As Render, with every shader replaced; a missing shader draws as Render does.
    void RenderWithShader(const std::shared_ptr<Shader>& shader, std::string_view replacementTag);
    // Takes projection, clipping, clear and mask settings of another camera (not its pose).
    void CopyFrom(const Camera& other);

    // The first enabled camera tagged "MainCamera", or null.
    static Camera* Main(World& world);

    void OnCreate();
    void OnEnable();
    void OnDisable();

    static void Describe(TypeBuilder<Camera>& t);

private:
    std::shared_ptr<RenderTexture> target_;
    std::array<float, 32> layerCullDistances_{};
};

}  // namespace cf

template <>
struct cf::EnumNames<cf::CameraClearFlags> {
    static constexpr std::pair<cf::CameraClearFlags, std::string_view> values[] = {
        {cf::CameraClearFlags::Skybox, "Skybox"},
        {cf::CameraClearFlags::SolidColor, "SolidColor"},
        {cf::CameraClearFlags::Depth, "Depth"},
        {cf::CameraClearFlags::Nothing, "Nothing"}};
};
template <>
struct cf::EnumNames<cf::RenderingPath> {
    static constexpr std::pair<cf::RenderingPath, std::string_view> values[] = {
        {cf::RenderingPath::UsePlayerSettings, "UsePlayerSettings"},
        {cf::RenderingPath::VertexLit, "VertexLit"},
        {cf::RenderingPath::Forward, "Forward"},
        {cf::RenderingPath::Deferred, "Deferred"}};
};
