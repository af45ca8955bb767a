#pragma once
// Placement of interface elements. A canvas maps its units onto the screen: an overlay
// canvas sits at the screen's centre, scaled so that its reference resolution fits the
// screen (matching width or height by matchWidthOrHeight), so its world units are pixels. A
// rectangle is anchored to its parent's rectangle; its object's transform holds the pivot's
// place relative to the parent's pivot, so code that moves the transform moves the element,
// and the anchored position follows.

#include "engine/core/world.h"
#include "engine/render/camera.h"

namespace cf {

struct UiRect {
    Vec2 min{0.0f};
    Vec2 size{0.0f};
    Vec2 max() const { return min + size; }
    Vec2 center() const { return min + size * 0.5f; }
    bool Contains(const Vec2& p) const { return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y; }
};

enum class CanvasRenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };
enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class Canvas : public Component {
public:
    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1024, 576};
    float matchWidthOrHeight = 0;  // 0: fit the width, 1: the height
    float constantScaleFactor = 1;
    int sortingOrder = 0;
    Ref<Camera> worldCamera;  // for a camera canvas (the main camera when unset)
    float planeDistance = 100;

    bool isRootCanvas() const;
    float scaleFactor() const;
    // The canvas's own rectangle in its units (centred on its pivot).
    UiRect rootRect() const;
    // The camera whose screen a camera or world canvas is seen on.
    Camera* eventCamera() const;
    // Places the root canvas's object for the current screen (overlay and camera canvases).
    void PlaceRoot();

    void OnCreate();
    void OnEnable();
    void OnDisable();

    static void Describe(TypeBuilder<Canvas>& t);
};

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};
    Vec2 anchoredPosition{0, 0};  // read from files; at run time use the accessors

    // This element's rectangle in its own units, relative to its pivot.
    UiRect rect() const;
    // The rectangle of what it is anchored to: the parent's rectangle or the canvas.
    UiRect parentRect() const;
    Vec2 GetAnchoredPosition();
    void SetAnchoredPosition(const Vec2& p);
    void SetSizeDelta(const Vec2& s);
    void SetAnchors(const Vec2& min, const Vec2& max);
    void SetPivot(const Vec2& p);
    // The four corners in world space: lower left, upper left, upper right, lower right.
    void GetWorldCorners(Vec3 out[4]) const;
    // Puts the transform where the anchored position says, for the parent's current rectangle.
    void Layout();
    // Layout of this element and everything below it.
    void LayoutTree();

    void OnCreate();

    static void Describe(TypeBuilder<RectTransform>& t);

private:
    Vec2 AnchorReference(const UiRect& parent) const;
    void Sync();
    Vec2 anchorRef_{0.0f};
    std::uint64_t syncedVersion_ = ~0ull;
    const GameObject* laidOutUnder_ = nullptr;
    bool laidOut_ = false;
};

// Fades and switches the interaction of everything below it.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    static void Describe(TypeBuilder<CanvasGroup>& t);
};

// Touches reach the elements below it only inside its rectangle.
class RectMask2D : public Component {};

// Alpha times the alpha of every canvas group above (stopping at one that ignores its parents).
float GroupAlpha(const GameObject& obj);
bool GroupsInteractable(const GameObject& obj);

}  // namespace cf

template <>
struct cf::EnumNames<cf::CanvasRenderMode> {
    static constexpr std::pair<cf::CanvasRenderMode, std::string_view> values[] = {
        {cf::CanvasRenderMode::ScreenSpaceOverlay, "ScreenSpaceOverlay"},
        {cf::CanvasRenderMode::ScreenSpaceCamera, "ScreenSpaceCamera"},
        {cf::CanvasRenderMode::WorldSpace, "WorldSpace"}};
};
template <>
struct cf::EnumNames<cf::CanvasScaleMode> {
    static constexpr std::pair<cf::CanvasScaleMode, std::string_view> values[] = {
        {cf::CanvasScaleMode::ConstantPixelSize, "ConstantPixelSize"},
        {cf::CanvasScaleMode::ScaleWithScreenSize, "ScaleWithScreenSize"}};
};
