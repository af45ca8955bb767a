#pragma once
// On-screen controls: interface elements that turn touches into the joystick kit's buttons
// and axes (the touch source).

#include <string>

#include "engine/input/input.h"
#include "engine/ui/widgets.h"

namespace cf {

// Holds a button while touched.
class OnScreenButton : public UiBehaviour {
public:
    std::string buttonName;

    bool Handles(PointerEventKind k) const override { return k == PointerEventKind::Down || k == PointerEventKind::Up; }
    void OnPointer(PointerEventKind k, const PointerEvent& e) override;
    void OnDisable();
    bool held() const { return held_; }

    static void Describe(TypeBuilder<OnScreenButton>& t);

private:
    bool held_ = false;
};

// A stick: the touch's offset from where it went down, over movementRange pixels, per axis.
class OnScreenStick : public UiBehaviour {
public:
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    float movementRange = 100;  // pixels
    bool useX = true;
    bool useY = true;

    bool Handles(PointerEventKind k) const override {
        return k == PointerEventKind::Down || k == PointerEventKind::Up || k == PointerEventKind::BeginDrag ||
               k == PointerEventKind::Drag || k == PointerEventKind::EndDrag;
    }
    void OnPointer(PointerEventKind k, const PointerEvent& e) override;
    void OnDisable();

    static void Describe(TypeBuilder<OnScreenStick>& t);

private:
    void Write(const Vec2& offset);
    Vec2 origin_{0.0f};
    bool active_ = false;
};

// A pad: the touch's movement in a frame, in axis units per pixel, for that frame only.
class TouchPad : public UiBehaviour {
public:
    std::string horizontalAxis = "TouchHorizontal";
    std::string verticalAxis = "TouchVertical";
    float sensitivity = 0.05f;

    bool Handles(PointerEventKind k) const override {
        return k == PointerEventKind::Down || k == PointerEventKind::BeginDrag || k == PointerEventKind::Drag ||
               k == PointerEventKind::EndDrag;
    }
    void OnPointer(PointerEventKind k, const PointerEvent& e) override;

    static void Describe(TypeBuilder<TouchPad>& t);
};

}  // namespace cf
