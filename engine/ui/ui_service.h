#pragma once
// The interface kit's per-world state: the canvases, the touches and what they hit, the
// focused input field, and the layout that follows the screen's resolution.
//
// Touches are queued and handled at the start of a frame (or when Pump is called), in the
// order given. Hit tests use the interface as it stood when the frame began, as a real
// screen does with what it drew last. Scripted input presses an element by its path (at its
// centre on the screen, so whatever covers it takes the touch) or at a screen point.

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/widgets.h"

namespace cf {

class UiService : public WorldService {
public:
    explicit UiService(World& world);

    // --- touches (queued)
    void PointerDown(int pointer, const Vec2& screen);
    void PointerMove(int pointer, const Vec2& screen);
    void PointerUp(int pointer, const Vec2& screen);
    // A press and release at an element's centre; false when there is no such element or it
    // is not on the screen.
    bool Click(std::string_view path);
    bool Click(GameObject& element);
    void ClickAt(const Vec2& screen, int pointer = 0);
    // A touch from one point to another in steps, released at the end.
    void Drag(const Vec2& from, const Vec2& to, int steps = 6, int pointer = 0);
    bool DragElement(std::string_view path, const Vec2& by, int steps = 6, int pointer = 0);

    // --- the focused input field and typed text
    InputField* focused() const { return focused_.get(); }
    void SetFocus(InputField* f);
    void Type(std::string_view text);
    void Submit();

    // --- lookups
    GameObject* FindByPath(std::string_view path) const;
    // An element's centre on the screen (the canvas's camera for camera and world canvases).
    std::optional<Vec2> ScreenCenter(GameObject& element) const;
    // The top-most graphic that catches touches at a point, or null.
    GameObject* Raycast(const Vec2& screen);
    std::size_t hitTargets();  // how many graphics catch touches this frame

    // Handles the queued touches now.
    void Pump();
    // The next hit test rebuilds its list (after changing the interface outside a frame).
    void Invalidate() { hitsFrame_ = ~0ull; }

    bool HasFont(std::string_view name);

    void OnFrameBegin() override;
    FrameSection profileSection() const override { return FrameSection::Interface; }
    void OnAfterFrame() override;

    void AddCanvas(Canvas& c);
    void RemoveCanvas(Canvas& c);
    void AddScrollRect(ScrollRect& s);
    void RemoveScrollRect(ScrollRect& s);

    static constexpr float kDragThreshold = 10;  // pixels before a press becomes a drag

private:
    struct Hit {
        Ref<GameObject> object;
        Vec2 quad[4];
        bool clipped = false;
        Vec2 clipMin{0.0f}, clipMax{0.0f};
    };
    struct Pointer {
        bool down = false;
        Ref<GameObject> downTarget, clickTarget, dragTarget;
        bool dragging = false;
        bool eligibleForClick = false;
        bool upSent = false;
        Vec2 pressPosition{0.0f};
        Vec2 position{0.0f};
        Ref<GameObject> hit;
    };
    struct Queued {
        enum class Kind { Down, Move, Up } kind;
        int pointer;
        Vec2 position;
    };

    void BuildHits();
    void Handle(const Queued& q);
    GameObject* FindHandler(PointerEventKind k, GameObject* from) const;
    void Dispatch(PointerEventKind k, GameObject* target, const PointerEvent& e);
    void Relayout();

    World& world_;
    std::vector<Canvas*> canvases_;
    std::vector<ScrollRect*> scrolls_;
    std::vector<Hit> hits_;
    std::uint64_t hitsFrame_ = ~0ull;
    std::map<int, Pointer> pointers_;
    std::deque<Queued> queue_;
    Ref<InputField> focused_;
    std::uint64_t layoutVersion_ = 0;
    bool fontsLoaded_ = false;
    std::vector<std::string> fonts_{"Default"};
};

// Component types of the interface kit and its "font" asset kind (data/fonts.json lists
// font names; "Default" is always there).
void RegisterUiTypes(World& world);

}  // namespace cf
