/*
 * Turns pointer events on interface elements into button and axis events queued on the
 * InputService's touch source. The button and the stick remember whether a touch is in progress,
 * so a press is paired with one release and a stick goes back to zero, also when the element is
 * disabled mid-touch. The pad keeps no such state and queues impulses instead.
 */
#include "engine/input/touch_controls.h"

#include "engine/core/content.h"

namespace cf {

void OnScreenButton::OnPointer(PointerEventKind k, const PointerEvent&) {
    auto& touch = world().Service<InputService>().touch();
    // While held, another Down is ignored, so a second finger adds no second press; the first Up
    // then releases the button.
    if (k == PointerEventKind::Down && !held_) {
        held_ = true;
        touch.Press(buttonName);
    } else if (k == PointerEventKind::Up && held_) {
        held_ = false;
        touch.Release(buttonName);
    }
}

void OnScreenButton::OnDisable() {
    // A control hidden under the finger lets go of its button.
    if (!held_) return;
    held_ = false;
    // FindService may give null here, and then there is nothing left to release.
    if (auto* s = world().FindService<InputService>()) s->touch().Release(buttonName);
}

void OnScreenButton::Describe(TypeBuilder<OnScreenButton>& t) { CF_FIELD(t, buttonName); }

void OnScreenStick::Write(const Vec2& offset) {
    auto& touch = world().Service<InputService>().touch();
    // A zero or negative range would divide by zero or flip the axis. With range 100, an offset of
    // 50 writes 0.5.
    const float range = movementRange > 0 ? movementRange : 1;
    if (useX) touch.SetAxis(horizontalAxis, offset.x / range);
    if (useY) touch.SetAxis(verticalAxis, offset.y / range);
}

void OnScreenStick::OnPointer(PointerEventKind k, const PointerEvent& e) {
    switch (k) {
        case PointerEventKind::Down:
            active_ = true;
            origin_ = e.position;
            Write(Vec2(0));
            break;
        case PointerEventKind::BeginDrag:
        case PointerEventKind::Drag:
            if (active_) Write(e.position - origin_);
            break;
        case PointerEventKind::Up:
        case PointerEventKind::EndDrag:
            // When Up and EndDrag both arrive, the first clears active_ and the second writes
            // nothing.
            if (active_) Write(Vec2(0));
            active_ = false;
            break;
        default: break;
    }
}

void OnScreenStick::OnDisable() {
    if (!active_) return;
    active_ = false;
    if (world().FindService<InputService>()) Write(Vec2(0));
}

void OnScreenStick::Describe(TypeBuilder<OnScreenStick>& t) {
    CF_FIELD(t, horizontalAxis);
    CF_FIELD(t, verticalAxis);
    CF_FIELD(t, movementRange);
    CF_FIELD(t, useX);
    CF_FIELD(t, useY);
}

void TouchPad::OnPointer(PointerEventKind k, const PointerEvent& e) {
    if (k != PointerEventKind::Drag) return;
    auto& touch = world().Service<InputService>().touch();
    // With sensitivity 0.05, a movement of 20 pixels adds an impulse of 1.
    touch.AddImpulse(horizontalAxis, e.delta.x * sensitivity);
    touch.AddImpulse(verticalAxis, e.delta.y * sensitivity);
}

void TouchPad::Describe(TypeBuilder<TouchPad>& t) {
    CF_FIELD(t, horizontalAxis);
    CF_FIELD(t, verticalAxis);
    CF_FIELD(t, sensitivity);
}

void RegisterInputTypes(World& world) {
    world.content().RegisterType<OnScreenButton>();
    world.content().RegisterType<OnScreenStick>();
    world.content().RegisterType<TouchPad>();
}

}  // namespace cf
