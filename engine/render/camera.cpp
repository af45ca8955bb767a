/*
 * Answers a camera's geometric questions and connects it to the render service. The point and ray
 * conversions take a fresh CameraView of the current settings on each call, so a changed field
 * counts at once. Enabling and disabling enter and leave the service's camera list, which the
 * frame's drawing and Main both go through.
 */
#include "engine/render/camera.h"

#include <algorithm>

#include "engine/render/display.h"
#include "engine/render/render_service.h"
#include "engine/render/view.h"

namespace cf {

void Camera::SetTargetTexture(RenderTexture* t) {
    // shared_from_this needs a texture already held by a shared_ptr; for one on the stack it
    // throws. Null sends the camera back to the screen.
    target_ = t ? std::static_pointer_cast<RenderTexture>(t->shared_from_this()) : nullptr;
}

int Camera::pixelWidth() const {
    const float w = target_ ? static_cast<float>(target_->width()) : static_cast<float>(world().Service<Display>().width());
    // The fraction is cut off: 0.3 of 1001 pixels is 300. A negative rect width counts as 0.
    return static_cast<int>(w * std::max(0.0f, rect.z));
}

int Camera::pixelHeight() const {
    const float h = target_ ? static_cast<float>(target_->height()) : static_cast<float>(world().Service<Display>().height());
    return static_cast<int>(h * std::max(0.0f, rect.w));
}

float Camera::aspect() const {
    const int h = pixelHeight();
    // A view without height reports 1 instead of dividing by zero.
    return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

void Camera::SetLayerCullDistances(std::span<const float> distances) {
    // Clearing first wipes an earlier, longer list. {50, -3} leaves 50, then zeros; entries past
    // the 32nd are ignored.
    layerCullDistances_.fill(0);
    for (std::size_t i = 0; i < distances.size() && i < layerCullDistances_.size(); ++i)
        layerCullDistances_[i] = distances[i] > 0 ? distances[i] : 0;
}

Ray Camera::ScreenPointToRay(const Vec3& screen) const {
    const CameraView v = CameraView::Of(*this);
    const Vec3 vp = v.ScreenToViewport(screen);
    // Only x and y matter here: the screen point's z does not shift the ray.
    return v.ViewportRay(Vec2(vp.x, vp.y));
}

Ray Camera::ViewportPointToRay(const Vec3& viewport) const {
    return CameraView::Of(*this).ViewportRay(Vec2(viewport.x, viewport.y));
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    const CameraView v = CameraView::Of(*this);
    return v.ViewportToScreen(v.WorldToViewport(world));
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const { return CameraView::Of(*this).WorldToViewport(world); }

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    const CameraView v = CameraView::Of(*this);
    return v.ViewportToWorld(v.ScreenToViewport(screen));
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& viewport) const { return CameraView::Of(*this).ViewportToWorld(viewport); }

// The false marks a draw outside the frame's pass, so it changes no renderer's visible state.
void Camera::Render() { world().Service<RenderService>().RenderCamera(*this, nullptr, false); }

// The tag is ignored; the replacement shader affects the name in the draw record.
void Camera::RenderWithShader(const std::shared_ptr<Shader>& shader, std::string_view) {
    world().Service<RenderService>().RenderCamera(*this, shader.get(), false);
}

// Depth, rendering path, render target and the named texture fields stay this camera's own.
void Camera::CopyFrom(const Camera& o) {
    fieldOfView = o.fieldOfView;
    nearClipPlane = o.nearClipPlane;
    farClipPlane = o.farClipPlane;
    orthographic = o.orthographic;
    orthographicSize = o.orthographicSize;
    clearFlags = o.clearFlags;
    backgroundColor = o.backgroundColor;
    cullingMask = o.cullingMask;
    rect = o.rect;
    layerCullDistances_ = o.layerCullDistances_;
    layerCullSpherical = o.layerCullSpherical;
}

Camera* Camera::Main(World& world) { return world.Service<RenderService>().mainCamera(); }

void Camera::OnCreate() {
    // A texture set before creation wins over the name. Cameras that name the same texture share
    // it.
    if (!targetTexture.empty() && !target_)
        target_ = world().Service<RenderService>().NamedTexture(targetTexture, targetWidth, targetHeight);
}

void Camera::OnEnable() { world().Service<RenderService>().AddCamera(*this); }

void Camera::OnDisable() {
    // FindService can give null, and then there is no list to leave.
    if (auto* s = world().FindService<RenderService>()) s->RemoveCamera(*this);
}

void Camera::Describe(TypeBuilder<Camera>& t) {
    CF_FIELD(t, fieldOfView);
    CF_FIELD(t, nearClipPlane);
    CF_FIELD(t, farClipPlane);
    CF_FIELD(t, orthographic);
    CF_FIELD(t, orthographicSize);
    CF_FIELD(t, depth);
    CF_FIELD(t, clearFlags);
    CF_FIELD(t, backgroundColor);
    CF_FIELD(t, cullingMask);
    CF_FIELD(t, rect);
    CF_FIELD(t, renderingPath);
    CF_FIELD(t, allowHDR);
    CF_FIELD(t, useOcclusionCulling);
    CF_FIELD(t, depthTextureMode);
    CF_FIELD(t, layerCullSpherical);
    CF_FIELD(t, targetTexture);
    CF_FIELD(t, targetWidth);
    CF_FIELD(t, targetHeight);
}

}  // namespace cf
