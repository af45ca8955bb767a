/*
 * Works out where interface elements lie and how large they are. A root canvas turns the display
 * size into a rectangle in its own units, and each element derives its rectangle from the direct
 * parent's. An element's transform and its anchored position describe the same place: Layout
 * writes the transform from the anchored position, and Sync reads outside moves of the transform
 * back, noticing them by its version. The setters therefore sync before they change a value and
 * lay out afterwards.
 */
#include "engine/ui/layout.h"

#include <cmath>

#include "engine/render/display.h"
#include "engine/render/render_service.h"
#include "engine/ui/ui_service.h"

namespace cf {

// ---------------------------------------------------------------- canvas

bool Canvas::isRootCanvas() const {
    for (const GameObject* o = gameObject().parent(); o; o = o->parent())
        if (o->GetComponent<Canvas>()) return false;
    return true;
}

float Canvas::scaleFactor() const {
    if (renderMode == CanvasRenderMode::WorldSpace) return 1;
    // A factor of zero or less counts as 1, since rootRect divides by the result.
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) return constantScaleFactor > 0 ? constantScaleFactor : 1;
    const auto& d = world().Service<Display>();
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    // Mixing the logarithms treats growing and shrinking evenly. With a 2048x576 display and a
    // 1024x576 reference, lw is 1 and lh is 0: match 0 gives 2, match 1 gives 1 and match 0.5
    // gives about 1.41.
    const float lw = std::log2(static_cast<float>(d.width()) / referenceResolution.x);
    const float lh = std::log2(static_cast<float>(d.height()) / referenceResolution.y);
    const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(lw + (lh - lw) * m);
}

UiRect Canvas::rootRect() const {
    // World-space and nested canvases take their size from sizeDelta alone, without anchors.
    if (renderMode == CanvasRenderMode::WorldSpace || !isRootCanvas()) {
        if (const auto* rt = GetComponent<RectTransform>()) {
            const Vec2 size = rt->sizeDelta;
            return {-rt->pivot * size, size};
        }
        return {};
    }
    const auto& d = world().Service<Display>();
    const float s = scaleFactor();
    // A 2048x1152 display at scale 2 gives 1024x576 units, with min at (-512, -288).
    const Vec2 size(static_cast<float>(d.width()) / s, static_cast<float>(d.height()) / s);
    return {-size * 0.5f, size};
}

Camera* Canvas::eventCamera() const {
    if (renderMode == CanvasRenderMode::ScreenSpaceOverlay) return nullptr;
    if (worldCamera && worldCamera->isActiveAndEnabled()) return worldCamera.get();
    return Camera::Main(world());
}

void Canvas::PlaceRoot() {
    if (!isRootCanvas() || renderMode == CanvasRenderMode::WorldSpace) return;
    const auto& d = world().Service<Display>();
    Transform& t = transform();
    Camera* cam = renderMode == CanvasRenderMode::ScreenSpaceCamera ? eventCamera() : nullptr;
    // A camera canvas that finds no camera is placed like an overlay.
    if (!cam) {
        t.SetPosition(Vec3(static_cast<float>(d.width()) * 0.5f, static_cast<float>(d.height()) * 0.5f, 0));
        t.SetRotation(Quat(1, 0, 0, 0));
        const float s = scaleFactor();
        t.SetLocalScale(Vec3(s, s, s));
        return;
    }
    const Transform& ct = cam->transform();
    const float dist = planeDistance;
    t.SetPosition(ct.position() + ct.forward() * dist);
    t.SetRotation(ct.rotation());
    // The visible height at planeDistance, which the canvas is scaled to fill. A 60 degree field
    // of view at distance 100 spans about 115.5 world units, so 576 canvas units give a scale of
    // about 0.2.
    const float worldHeight = cam->orthographic ? 2 * cam->orthographicSize
                                                : 2 * dist * std::tan(glm::radians(cam->fieldOfView) * 0.5f);
    const float units = rootRect().size.y;
    const float s = units > 0 ? worldHeight / units : 1;
    t.SetLocalScale(Vec3(s, s, s));
}

void Canvas::OnCreate() { PlaceRoot(); }
void Canvas::OnEnable() { world().Service<UiService>().AddCanvas(*this); }
void Canvas::OnDisable() {
    if (auto* s = world().FindService<UiService>()) s->RemoveCanvas(*this);
}

void Canvas::Describe(TypeBuilder<Canvas>& t) {
    CF_FIELD(t, renderMode);
    CF_FIELD(t, scaleMode);
    CF_FIELD(t, referenceResolution);
    CF_FIELD(t, matchWidthOrHeight);
    CF_FIELD(t, constantScaleFactor);
    CF_FIELD(t, sortingOrder);
    CF_FIELD(t, worldCamera);
    CF_FIELD(t, planeDistance);
}

// ---------------------------------------------------------------- rect transform

namespace {
const Canvas* RootCanvasOn(const GameObject& o) {
    const Canvas* c = o.GetComponent<Canvas>();
    return c && c->renderMode != CanvasRenderMode::WorldSpace && c->isRootCanvas() ? c : nullptr;
}
}  // namespace

UiRect RectTransform::parentRect() const {
    const GameObject* p = gameObject().parent();
    if (!p) return {};
    // Only the direct parent counts: below an object with neither component, the anchors refer to
    // an empty rectangle at the origin.
    if (const auto* rt = p->GetComponent<RectTransform>()) return rt->rect();
    if (const auto* c = p->GetComponent<Canvas>()) return c->rootRect();
    return {};
}

UiRect RectTransform::rect() const {
    if (const Canvas* c = RootCanvasOn(gameObject())) return c->rootRect();
    const UiRect parent = parentRect();
    // Equal anchors leave just sizeDelta. With a parent 1024 wide, anchors at 0 and 1 and
    // sizeDelta.x of -20, the width is 1004.
    const Vec2 size = parent.size * (anchorMax - anchorMin) + sizeDelta;
    return {-pivot * size, size};
}

// The pivot picks a point between the two anchors. For a parent from -512 to 512, anchors 0 and 1
// with pivot 0.5 give 0, while both anchors at 0 give -512.
Vec2 RectTransform::AnchorReference(const UiRect& parent) const {
    return parent.min + parent.size * (anchorMin + (anchorMax - anchorMin) * pivot);
}

void RectTransform::Sync() {
    // Before the first Layout the transform says nothing about the anchors, so the position read
    // from the file must stand.
    if (!laidOut_) return;
    const Transform& t = transform();
    const GameObject* parent = gameObject().parent();
    if (t.version() == syncedVersion_ && parent == laidOutUnder_) return;
    if (parent != laidOutUnder_) {
        // Moved under another parent: the anchors now refer to the new parent's rectangle.
        anchorRef_ = AnchorReference(parentRect());
        laidOutUnder_ = parent;
    }
    anchoredPosition = Vec2(t.localPosition()) - anchorRef_;
    syncedVersion_ = t.version();
}

Vec2 RectTransform::GetAnchoredPosition() {
    Sync();
    return anchoredPosition;
}

void RectTransform::SetAnchoredPosition(const Vec2& p) {
    // Has to precede the assignment: it records the transform's current version, so the Sync
    // inside Layout returns early instead of replacing p with the old place.
    Sync();
    anchoredPosition = p;
    if (laidOut_) Layout();
}

void RectTransform::SetSizeDelta(const Vec2& s) {
    Sync();
    sizeDelta = s;
    if (laidOut_) LayoutTree();
}

void RectTransform::SetAnchors(const Vec2& min, const Vec2& max) {
    Sync();
    anchorMin = min;
    anchorMax = max;
    if (laidOut_) LayoutTree();
}

void RectTransform::SetPivot(const Vec2& p) {
    Sync();
    pivot = p;
    if (laidOut_) LayoutTree();
}

void RectTransform::Layout() {
    if (RootCanvasOn(gameObject())) return;  // the canvas places its own object
    Sync();
    anchorRef_ = AnchorReference(parentRect());
    laidOutUnder_ = gameObject().parent();
    Transform& t = transform();
    const Vec3 lp = t.localPosition();
    const Vec2 want = anchorRef_ + anchoredPosition;
    if (lp.x != want.x || lp.y != want.y) t.SetLocalPosition(Vec3(want, lp.z));
    // Read after the write, so that Layout's own move is not taken for one from outside.
    syncedVersion_ = t.version();
    laidOut_ = true;
}

void RectTransform::LayoutTree() {
    Layout();
    // Passes through objects without a RectTransform to reach elements further down.
    std::function<void(GameObject&)> down = [&](GameObject& o) {
        for (auto* c : o.children()) {
            if (auto* rt = c->GetComponent<RectTransform>()) rt->LayoutTree();
            else down(*c);
        }
    };
    down(gameObject());
}

void RectTransform::GetWorldCorners(Vec3 out[4]) const {
    const UiRect r = rect();
    const Transform& t = transform();
    out[0] = t.TransformPoint(Vec3(r.min.x, r.min.y, 0));
    out[1] = t.TransformPoint(Vec3(r.min.x, r.max().y, 0));
    out[2] = t.TransformPoint(Vec3(r.max().x, r.max().y, 0));
    out[3] = t.TransformPoint(Vec3(r.max().x, r.min.y, 0));
}

void RectTransform::OnCreate() { Layout(); }

void RectTransform::Describe(TypeBuilder<RectTransform>& t) {
    CF_FIELD(t, anchorMin);
    CF_FIELD(t, anchorMax);
    CF_FIELD(t, pivot);
    CF_FIELD(t, sizeDelta);
    CF_FIELD(t, anchoredPosition);
}

void CanvasGroup::Describe(TypeBuilder<CanvasGroup>& t) {
    CF_FIELD(t, alpha);
    CF_FIELD(t, interactable);
    CF_FIELD(t, blocksRaycasts);
    CF_FIELD(t, ignoreParentGroups);
}

float GroupAlpha(const GameObject& obj) {
    float a = 1;
    for (const GameObject* o = &obj; o; o = o->parent()) {
        if (const auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled()) {
            a *= g->alpha;
            // Tested after the multiplication, so a group that ignores its parents still applies
            // its own alpha.
            if (g->ignoreParentGroups) break;
        }
    }
    return a;
}

bool GroupsInteractable(const GameObject& obj) {
    for (const GameObject* o = &obj; o; o = o->parent()) {
        if (const auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled()) {
            if (!g->interactable) return false;
            if (g->ignoreParentGroups) break;
        }
    }
    return true;
}

}  // namespace cf
