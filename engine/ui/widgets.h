#pragma once
// The interactive elements. Touches reach them through the interface service: a touch hits
// the top-most graphic that catches touches, and the event goes to the nearest element at or
// above it that takes that kind of event (a button takes clicks, a scroll view drags). An
// element that is not interactable still takes the event, and does nothing with it.
//
// Values set from code: setting a slider's value or a toggle's state fires its change
// handlers when the value changes; the ...WithoutNotify forms do not. An input field's text
// set from code is cut to its character limit and fires its change handlers when it
// changes; typed text is also checked against the field's content type.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/color_field.h"
#include "engine/render/renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_event.h"

namespace cf {

enum class PointerEventKind { Down, Up, Click, BeginDrag, Drag, EndDrag };

// Handed to handlers (also, as a record, to game methods named OnPointerDown, OnPointerUp,
// OnPointerClick, OnBeginDrag, OnDrag, OnEndDrag).
struct PointerEvent {
    int pointerId = 0;
    Vec2 position{0.0f};
    Vec2 pressPosition{0.0f};
    Vec2 delta{0.0f};
    Ref<GameObject> hit;  // the graphic the touch is on
};

std::string_view PointerMethodName(PointerEventKind k);

class UiBehaviour : public Component {
public:
    virtual bool Handles(PointerEventKind) const { return false; }
    virtual void OnPointer(PointerEventKind, const PointerEvent&) {}
};

enum class SelectionTransition { None, ColorTint, SpriteSwap };

class Selectable : public UiBehaviour {
public:
    bool interactable = true;  // change it through SetInteractable, which redraws the state
    SelectionTransition transition = SelectionTransition::ColorTint;
    Ref<Graphic> targetGraphic;
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
    AssetRef<SpriteAsset> highlightedSprite;
    AssetRef<SpriteAsset> pressedSprite;
    AssetRef<SpriteAsset> disabledSprite;

    void SetInteractable(bool on);
    // Own flag and every canvas group above.
    bool IsInteractable() const;
    enum class State { Normal, Pressed, Disabled };
    State state() const;
    // Applies the state's colour or sprite to the target graphic.
    void RefreshState();

    bool Handles(PointerEventKind k) const override { return k == PointerEventKind::Down || k == PointerEventKind::Up; }
    void OnPointer(PointerEventKind k, const PointerEvent& e) override;

    void OnEnable();
    void OnDisable();

    static void Describe(TypeBuilder<Selectable>& t);

protected:
    bool pressed_ = false;
};

class Button : public Selectable {
public:
    UiEvent<> onClick;

    // A click as a touch would make it (nothing when not interactable).
    void Press();

    bool Handles(PointerEventKind k) const override { return k == PointerEventKind::Click || Selectable::Handles(k); }
    void OnPointer(PointerEventKind k, const PointerEvent& e) override;

    static void Describe(TypeBuilder<Button>& t);
};

class Toggle;

class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;

    bool AnyTogglesOn() const;
    void SetAllTogglesOff(bool notify = true);
    std::vector<Toggle*> ActiveToggles() const;
    void NotifyToggleOn(Toggle& on, bool notify);
    // With switch-off not allowed and nothing on, turns the first toggle on.
    void EnsureValidState();

    void Register(Toggle& t);
    void Unregister(Toggle& t);
    void OnEnable() { EnsureValidState(); }

    static void Describe(TypeBuilder<ToggleGroup>& t);

private:
    std::vector<Toggle*> toggles_;
};

class Toggle : public Selectable {
public:
    bool isOn = true;  // change it through SetIsOn
    Ref<Graphic> graphic;  // the check mark, shown while on
    Ref<ToggleGroup> group;
    UiEvent<bool> onValueChanged;

    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }
    void SetGroup(ToggleGroup* g);

    bool Handles(PointerEventKind k) const override { return k == PointerEventKind::Click || Selectable::Handles(k); }
    void OnPointer(PointerEventKind k, const PointerEvent& e) override;

    void OnEnable();
    void OnDisable();

    static void Describe(TypeBuilder<Toggle>& t);

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void ShowGraphic();
    ToggleGroup* registeredIn_ = nullptr;
};

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    float value = 0;  // change it through SetValue
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    UiEvent<float> onValueChanged;

    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    void SetNormalizedValue(float n);

    bool Handles(PointerEventKind k) const override {
        return k == PointerEventKind::Drag || k == PointerEventKind::BeginDrag || Selectable::Handles(k);
    }
    void OnPointer(PointerEventKind k, const PointerEvent& e) override;

    void OnCreate();

    static void Describe(TypeBuilder<Slider>& t);

private:
    float Clamp(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
};

enum class InputContentType { Standard, Autocorrected, IntegerNumber, DecimalNumber, Alphanumeric, Name, EmailAddress, Password, Pin };
enum class InputType { Standard, AutoCorrect, Password };

class InputField : public Selectable {
public:
    std::string text;  // change it through SetText
    int characterLimit = 0;  // in UTF-16 units; 0: none
    InputContentType contentType = InputContentType::Standard;
    InputType inputType = InputType::Standard;
    std::string asteriskChar = "*";
    bool readOnly = false;
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    UiEvent<std::string> onValueChanged;
    UiEvent<std::string> onEndEdit;

    void SetText(std::string_view t) { Apply(t, true); }
    void SetTextWithoutNotify(std::string_view t) { Apply(t, false); }
    // Also sets the input type (a password or PIN field masks what it shows) and redraws.
    void SetContentType(InputContentType t);
    void SetInputType(InputType t);
    // What the field shows: the text, or one mask character per character of it.
    std::string DisplayedText() const;
    void ForceLabelUpdate();

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    // Leaves the field; its end-of-edit handlers get the text.
    void DeactivateInputField();
    // Typed input: each character is checked against the content type and the limit.
    void Type(std::string_view typed);
    void Backspace();

    bool Handles(PointerEventKind k) const override { return k == PointerEventKind::Click || Selectable::Handles(k); }
    void OnPointer(PointerEventKind k, const PointerEvent& e) override;

    void OnCreate();
    void OnDisable();

    static void Describe(TypeBuilder<InputField>& t);

private:
    void Apply(std::string_view t, bool notify);
    bool Accepts(std::string_view current, std::string_view ch) const;
    bool focused_ = false;
};

enum class ScrollMovement { Unrestricted, Elastic, Clamped };

class ScrollRect : public UiBehaviour {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // this object's own rectangle when unset
    bool horizontal = true;
    bool vertical = true;
    ScrollMovement movementType = ScrollMovement::Elastic;
    float scrollSensitivity = 1;
    UiEvent<glm::vec2> onValueChanged;

    // 0 shows the content's left (bottom) end, 1 its right (top) end.
    Vec2 normalizedPosition() const;
    void SetNormalizedPosition(const Vec2& p);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float v);
    void SetVerticalNormalizedPosition(float v);
    Vec2 velocity() const { return Vec2(0); }  // no inertia headless: a drag stops where it ends
    void StopMovement() {}
    bool dragging() const { return dragging_; }

    bool Handles(PointerEventKind k) const override {
        return k == PointerEventKind::BeginDrag || k == PointerEventKind::Drag || k == PointerEventKind::EndDrag;
    }
    void OnPointer(PointerEventKind k, const PointerEvent& e) override;
    // Fires the change handlers when the position moved since the last report.
    void ReportChange();

    void OnEnable();
    void OnDisable();

    static void Describe(TypeBuilder<ScrollRect>& t);

private:
    struct Extent {
        Vec2 viewMin, viewMax, contentMin, contentMax;
    };
    bool Measure(Extent& out) const;
    RectTransform* View() const;
    void ClampContent();
    bool dragging_ = false;
    Vec2 dragStartContent_{0.0f};
    Vec2 dragStartLocal_{0.0f};
    Vec2 lastReported_{-1.0f, -1.0f};
};

// Where a screen point falls in an element's own units; false when it cannot be known.
bool ScreenToLocal(const RectTransform& rt, const Vec2& screen, Vec2& local);

}  // namespace cf

template <>
struct cf::EnumNames<cf::SelectionTransition> {
    static constexpr std::pair<cf::SelectionTransition, std::string_view> values[] = {
        {cf::SelectionTransition::None, "None"}, {cf::SelectionTransition::ColorTint, "ColorTint"}, {cf::SelectionTransition::SpriteSwap, "SpriteSwap"}};
};
template <>
struct cf::EnumNames<cf::SliderDirection> {
    static constexpr std::pair<cf::SliderDirection, std::string_view> values[] = {{cf::SliderDirection::LeftToRight, "LeftToRight"},
                                                                                  {cf::SliderDirection::RightToLeft, "RightToLeft"},
                                                                                  {cf::SliderDirection::BottomToTop, "BottomToTop"},
                                                                                  {cf::SliderDirection::TopToBottom, "TopToBottom"}};
};
template <>
struct cf::EnumNames<cf::InputContentType> {
    static constexpr std::pair<cf::InputContentType, std::string_view> values[] = {
        {cf::InputContentType::Standard, "Standard"},         {cf::InputContentType::Autocorrected, "Autocorrected"},
        {cf::InputContentType::IntegerNumber, "IntegerNumber"}, {cf::InputContentType::DecimalNumber, "DecimalNumber"},
        {cf::InputContentType::Alphanumeric, "Alphanumeric"}, {cf::InputContentType::Name, "Name"},
        {cf::InputContentType::EmailAddress, "EmailAddress"}, {cf::InputContentType::Password, "Password"},
        {cf::InputContentType::Pin, "Pin"}};
};
template <>
struct cf::EnumNames<cf::InputType> {
    static constexpr std::pair<cf::InputType, std::string_view> values[] = {
        {cf::InputType::Standard, "Standard"}, {cf::InputType::AutoCorrect, "AutoCorrect"}, {cf::InputType::Password, "Password"}};
};
template <>
struct cf::EnumNames<cf::ScrollMovement> {
    static constexpr std::pair<cf::ScrollMovement, std::string_view> values[] = {
        {cf::ScrollMovement::Unrestricted, "Unrestricted"}, {cf::ScrollMovement::Elastic, "Elastic"}, {cf::ScrollMovement::Clamped, "Clamped"}};
};
