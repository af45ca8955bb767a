/*
 * Turns touches, typed text and calls from code into state changes on buttons, toggles, sliders,
 * input fields and scroll views, then redraws them and fires their change handlers. Press state
 * and interactability live in Selectable; the derived controls take the events they care about and
 * hand it the rest. Setters follow one order: clean the value, stop if nothing changed, store it,
 * redraw, and only then call handlers, so a handler sees the finished state. Toggles and their
 * group call each other, and the input field shares focus with UiService, so both depend on state
 * being written before the other side is called. Sliders and scroll views convert touch positions
 * through ScreenToLocal.
 */
#include "engine/ui/widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/render/render_service.h"
#include "engine/render/view.h"
#include "engine/text/utf8.h"
#include "engine/ui/ui_service.h"

namespace cf {

// The strings are the exact game method names that receive these events, so renaming one breaks
// scripts that define it. A value outside the enum gives an empty view.
std::string_view PointerMethodName(PointerEventKind k) {
    switch (k) {
        case PointerEventKind::Down: return "OnPointerDown";
        case PointerEventKind::Up: return "OnPointerUp";
        case PointerEventKind::Click: return "OnPointerClick";
        case PointerEventKind::BeginDrag: return "OnBeginDrag";
        case PointerEventKind::Drag: return "OnDrag";
        case PointerEventKind::EndDrag: return "OnEndDrag";
    }
    return {};
}

// ---------------------------------------------------------------- selectable

void Selectable::SetInteractable(bool on) {
    // Dropping the press here keeps a control that is disabled under a finger from coming back as
    // Pressed when it is enabled again.
    interactable = on;
    if (!on) pressed_ = false;
    RefreshState();
}

bool Selectable::IsInteractable() const { return interactable && GroupsInteractable(gameObject()); }

// Disabled wins over Pressed, so a canvas group that blocks input hides a press without clearing
// pressed_.
Selectable::State Selectable::state() const {
    if (!IsInteractable()) return State::Disabled;
    return pressed_ ? State::Pressed : State::Normal;
}

// Redraws from the current state and keeps none of its own, so it can be called repeatedly. It
// does nothing without a target graphic, and with SpriteSwap it needs that graphic to be an Image.
void Selectable::RefreshState() {
    Graphic* g = targetGraphic.get();
    if (!g) return;
    const State s = state();
    if (transition == SelectionTransition::ColorTint) {
        const Color c = s == State::Disabled ? disabledColor : s == State::Pressed ? pressedColor : normalColor;
        // The multiplier scales alpha too: the default disabled alpha of 0.5 with a multiplier of
        // 2 gives 1.0.
        g->SetTint({c.r * colorMultiplier, c.g * colorMultiplier, c.b * colorMultiplier, c.a * colorMultiplier});
    } else if (transition == SelectionTransition::SpriteSwap) {
        auto* img = dynamic_cast<Image*>(g);
        if (!img) return;
        // Normal has no sprite of its own. It leaves ref null, which clears the override, as does
        // a pressed or disabled sprite that was left empty.
        const AssetRef<SpriteAsset>* ref = s == State::Disabled ? &disabledSprite : s == State::Pressed ? &pressedSprite : nullptr;
        img->SetOverrideSprite(ref && !ref->empty() ? world().Service<RenderService>().FindSprite(ref->name) : nullptr);
    }
}

void Selectable::OnPointer(PointerEventKind k, const PointerEvent&) {
    // A press needs an interactable control, but a release is taken regardless, so a control
    // disabled in mid-touch cannot stay pressed.
    if (k == PointerEventKind::Down && IsInteractable()) pressed_ = true;
    else if (k == PointerEventKind::Up) pressed_ = false;
    RefreshState();
}

void Selectable::OnEnable() {
    // An explicitly assigned graphic is kept; the one on the same object is only a fallback.
    if (!targetGraphic) targetGraphic = Ref<Graphic>(GetComponent<Graphic>());
    RefreshState();
}

// Nothing is redrawn here; OnEnable refreshes the look when the control returns.
void Selectable::OnDisable() { pressed_ = false; }

// pressed_ is not listed because it is live touch state, not a setting.
void Selectable::Describe(TypeBuilder<Selectable>& t) {
    CF_FIELD(t, interactable);
    CF_FIELD(t, transition);
    CF_FIELD(t, targetGraphic);
    CF_FIELD(t, normalColor);
    CF_FIELD(t, highlightedColor);
    CF_FIELD(t, pressedColor);
    CF_FIELD(t, disabledColor);
    CF_FIELD(t, colorMultiplier);
    CF_FIELD(t, highlightedSprite);
    CF_FIELD(t, pressedSprite);
    CF_FIELD(t, disabledSprite);
}

// ---------------------------------------------------------------- button

void Button::Press() {
    // Checked again here because Press is also called from code, without passing through a touch.
    if (isActiveAndEnabled() && IsInteractable()) onClick.Invoke(*this);
}

// A click goes to Press alone; Down and Up still reach Selectable, which draws the pressed look.
void Button::OnPointer(PointerEventKind k, const PointerEvent& e) {
    if (k == PointerEventKind::Click) Press();
    else Selectable::OnPointer(k, e);
}

void Button::Describe(TypeBuilder<Button>& t) {
    t.Base<Selectable>();
    CF_FIELD(t, onClick);
}

// ---------------------------------------------------------------- toggles

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Toggle* t) { return t->isOn; });
}

// Switching off is allowed for the length of the loop, since Toggle::Set would otherwise turn the
// last toggle straight back on. The group's own setting is restored afterwards, so a group that
// forbids switch-off can be left with nothing on until EnsureValidState runs or a toggle is set.
void ToggleGroup::SetAllTogglesOff(bool notify) {
    const bool keep = allowSwitchOff;
    allowSwitchOff = true;
    // Iterates over a copy because change handlers may enable, disable or regroup toggles, which
    // edits toggles_.
    for (auto* t : std::vector<Toggle*>(toggles_)) notify ? t->SetIsOn(false) : t->SetIsOnWithoutNotify(false);
    allowSwitchOff = keep;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (auto* t : toggles_)
        if (t->isOn) out.push_back(t);
    return out;
}

// Turns the other members off. The caller must have set on.isOn first: each toggle switched off
// here asks the group whether something is still on, and would turn itself back on if the answer
// were no.
void ToggleGroup::NotifyToggleOn(Toggle& on, bool notify) {
    for (auto* t : std::vector<Toggle*>(toggles_)) {
        if (t == &on) continue;
        notify ? t->SetIsOn(false) : t->SetIsOnWithoutNotify(false);
    }
}

void ToggleGroup::EnsureValidState() {
    if (!allowSwitchOff && !AnyTogglesOn() && !toggles_.empty()) {
        toggles_.front()->SetIsOn(true);
        NotifyToggleOn(*toggles_.front(), true);
    }
}

// A toggle enters the list once however often it registers. The list holds plain pointers that the
// group does not own, so toggles take themselves out in OnDisable or SetGroup.
void ToggleGroup::Register(Toggle& t) {
    if (std::find(toggles_.begin(), toggles_.end(), &t) == toggles_.end()) toggles_.push_back(&t);
}

void ToggleGroup::Unregister(Toggle& t) { toggles_.erase(std::remove(toggles_.begin(), toggles_.end(), &t), toggles_.end()); }

void ToggleGroup::Describe(TypeBuilder<ToggleGroup>& t) { CF_FIELD(t, allowSwitchOff); }

// The group rule applies only while both the toggle and its group are active and enabled. Take a
// group with A on and B off that forbids switch-off: SetIsOn(false) on A clears isOn, finds
// nothing on and sets it back to true, while SetIsOn(true) on B stores true and then has the group
// turn A off.
void Toggle::Set(bool on, bool notify) {
    if (isOn == on) return;
    // Stored before the group is asked, because AnyTogglesOn and the nested calls from
    // NotifyToggleOn read this flag.
    isOn = on;
    ToggleGroup* g = group.get();
    if (g && g->isActiveAndEnabled() && isActiveAndEnabled()) {
        // The group keeps one toggle on unless it may switch them all off.
        if (isOn || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
            isOn = true;
            g->NotifyToggleOn(*this, notify);
        }
    }
    ShowGraphic();
    if (notify) onValueChanged.Invoke(*this, isOn);
}

void Toggle::ShowGraphic() {
    // Hides the check mark through its canvas alpha, leaving the graphic enabled and its own
    // colour alone.
    if (Graphic* g = graphic.get()) g->SetCanvasAlpha(isOn ? 1.0f : 0.0f);
}

// Leaves the old group before joining the new one, so a toggle is listed in at most one. While the
// toggle is inactive only the reference is stored, and OnEnable calls this again to register. A
// toggle that joins while on turns the others off: if A is on and B is enabled with isOn set, B
// stays on and A goes off.
void Toggle::SetGroup(ToggleGroup* g) {
    if (registeredIn_) registeredIn_->Unregister(*this);
    registeredIn_ = nullptr;
    group = Ref<ToggleGroup>(g);
    if (g && isActiveAndEnabled()) {
        g->Register(*this);
        registeredIn_ = g;
        if (isOn) g->NotifyToggleOn(*this, true);
    }
}

void Toggle::OnPointer(PointerEventKind k, const PointerEvent& e) {
    if (k == PointerEventKind::Click) {
        if (isActiveAndEnabled() && IsInteractable()) SetIsOn(!isOn);
    } else {
        Selectable::OnPointer(k, e);
    }
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    // Passing the toggle's own group back in performs the registration that was put off while it
    // was disabled.
    SetGroup(group.get());
    ShowGraphic();
}

// registeredIn_ is used instead of group because it names the group that really lists this toggle,
// even if the group field was changed directly.
void Toggle::OnDisable() {
    if (registeredIn_) registeredIn_->Unregister(*this);
    registeredIn_ = nullptr;
    Selectable::OnDisable();
}

void Toggle::Describe(TypeBuilder<Toggle>& t) {
    t.Base<Selectable>();
    CF_FIELD(t, isOn);
    CF_FIELD(t, graphic);
    CF_FIELD(t, group);
    CF_FIELD(t, onValueChanged);
}

// ---------------------------------------------------------------- slider

float Slider::Clamp(float v) const {
    // NaN and infinities become minValue, since a NaN would pass through the clamp and never
    // compare equal to the stored value.
    if (!std::isfinite(v)) v = minValue;
    // The ends are sorted because std::clamp requires lo <= hi, and a slider may be set up with
    // minValue above maxValue.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::Set(float v, bool notify) {
    // Compared after clamping, so pushing further past an end fires nothing: with a range of 0 to
    // 1 and value 1, setting 5 gives 1 again and returns.
    const float n = Clamp(v);
    if (n == value) return;
    value = n;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(*this, value);
}

// Equal ends give 0 instead of a division by zero. A reversed range works as well: min 10, max 0
// and value 2.5 give -7.5 / -10 = 0.75.
float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) { SetValue(minValue + (maxValue - minValue) * std::clamp(n, 0.0f, 1.0f)); }

// Places the fill and the handle by their anchors, which are fractions of the parent, so they
// follow when the parent is resized. At n = 0.25, LeftToRight fills x from 0 to 0.25 with the
// handle at 0.25; RightToLeft fills 0.75 to 1 with the handle at 0.75.
void Slider::UpdateVisuals() {
    float n = normalizedValue();
    const bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const bool reverse = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    if (RectTransform* f = fillRect.get()) {
        Vec2 mn(0, 0), mx(1, 1);
        if (reverse) (vertical ? mn.y : mn.x) = 1 - n;
        else (vertical ? mx.y : mx.x) = n;
        f->SetAnchors(mn, mx);
    }
    if (RectTransform* h = handleRect.get()) {
        const float at = reverse ? 1 - n : n;
        h->SetAnchors(vertical ? Vec2(0, at) : Vec2(at, 0), vertical ? Vec2(1, at) : Vec2(at, 1));
    }
}

void Slider::OnPointer(PointerEventKind k, const PointerEvent& e) {
    Selectable::OnPointer(k, e);
    // The release only ends the press. The value was already set by Down and the drag events.
    if (k == PointerEventKind::Up || !isActiveAndEnabled() || !IsInteractable()) return;
    // The value follows the touch along the area the fill or the handle moves in.
    RectTransform* area = nullptr;
    // The parent is measured, not the handle itself, because the handle's anchors are fractions of
    // the parent and the handle moves as the value changes.
    if (RectTransform* h = handleRect.get()) area = h->gameObject().parent() ? h->gameObject().parent()->GetComponent<RectTransform>() : nullptr;
    if (!area)
        if (RectTransform* f = fillRect.get()) area = f->gameObject().parent() ? f->gameObject().parent()->GetComponent<RectTransform>() : nullptr;
    if (!area) area = GetComponent<RectTransform>();
    if (!area) return;
    Vec2 local;
    if (!ScreenToLocal(*area, e.position, local)) return;
    const UiRect r = area->rect();
    const bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const bool reverse = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const float span = vertical ? r.size.y : r.size.x;
    // An area without length has no position to read, and dividing by it would be meaningless.
    if (span <= 0) return;
    // With r.min.x = -50 and a width of 200, a touch at local x 0 gives 50 / 200 = 0.25, or 0.75
    // when reversed. Touches beyond the ends fall outside 0 to 1 and are clamped by
    // SetNormalizedValue.
    float n = ((vertical ? local.y - r.min.y : local.x - r.min.x)) / span;
    if (reverse) n = 1 - n;
    SetNormalizedValue(n);
}

void Slider::OnCreate() {
    // Brings a configured value into range without calling handlers.
    value = Clamp(value);
    UpdateVisuals();
}

void Slider::Describe(TypeBuilder<Slider>& t) {
    t.Base<Selectable>();
    CF_FIELD(t, minValue);
    CF_FIELD(t, maxValue);
    CF_FIELD(t, wholeNumbers);
    CF_FIELD(t, value);
    CF_FIELD(t, direction);
    CF_FIELD(t, fillRect);
    CF_FIELD(t, handleRect);
    CF_FIELD(t, onValueChanged);
}

// ---------------------------------------------------------------- input field

namespace {

// The UTF-8 characters of a text, one view each (a malformed byte is one character).
std::vector<std::string_view> Characters(std::string_view s) {
    std::vector<std::string_view> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
        // A sequence cut short by the end of the text is taken byte by byte, so no view runs past
        // the end.
        if (i + n > s.size()) n = 1;
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

bool IsDigit(std::string_view c) { return c.size() == 1 && c[0] >= '0' && c[0] <= '9'; }
// The cast matters: std::isalpha is undefined for negative values, which a plain char can hold for
// bytes from 0x80 up.
bool IsAsciiLetter(std::string_view c) { return c.size() == 1 && std::isalpha(static_cast<unsigned char>(c[0])); }

}  // namespace

// Judges one character as if appended to current; input is only ever added at the end, so looking
// at the last character is enough to refuse doubled separators.
bool InputField::Accepts(std::string_view current, std::string_view ch) const {
    // The explicit length is needed because a view built from "\0" alone would be empty.
    if (ch == std::string_view("\0", 1)) return false;
    switch (contentType) {
        case InputContentType::Standard:
        case InputContentType::Autocorrected:
        case InputContentType::Password: return true;
        case InputContentType::IntegerNumber:
        case InputContentType::Pin:
            return IsDigit(ch) || (ch == "-" && current.empty());
        case InputContentType::DecimalNumber:
            return IsDigit(ch) || (ch == "-" && current.empty()) || (ch == "." && current.find('.') == std::string_view::npos);
        case InputContentType::Alphanumeric: return IsDigit(ch) || IsAsciiLetter(ch);
        case InputContentType::Name:
            // Letters of any script, single spaces and apostrophes.
            if (ch == " " || ch == "'") return !current.empty() && current.back() != ' ' && current.back() != '\'';
            // A lead byte of 0x80 or more means a non-ASCII character, and these are all let
            // through without checking that they are letters.
            return IsAsciiLetter(ch) || static_cast<unsigned char>(ch[0]) >= 0x80;
        case InputContentType::EmailAddress: {
            static constexpr std::string_view extra = "!#$%&'*+-/=?^_`{|}~";
            if (ch == "@") return current.find('@') == std::string_view::npos;
            // The dot may not come first or follow another dot: after "a." a second one is
            // refused.
            if (ch == ".") return !current.empty() && current.back() != '.';
            return IsDigit(ch) || IsAsciiLetter(ch) || (ch.size() == 1 && extra.find(ch[0]) != std::string_view::npos);
        }
    }
    return false;
}

// Takes text set from code: drops NUL characters and cuts to the limit, but does not consult
// Accepts, so code can store text that could not be typed. A limit of zero or less means no cut.
void InputField::Apply(std::string_view t, bool notify) {
    std::string v;
    v.reserve(t.size());
    for (char c : t)
        if (c != '\0') v.push_back(c);
    if (characterLimit > 0) v = std::string(CutToUtf16Units(v, static_cast<std::size_t>(characterLimit)));
    if (v == text) return;
    text = std::move(v);
    // The label is redrawn before the handlers run, so they find it matching the text.
    ForceLabelUpdate();
    if (notify) onValueChanged.Invoke(*this, text);
}

// Overwrites any input type set earlier, so call SetInputType after this one to combine them
// differently. Text already in the field is kept as it is.
void InputField::SetContentType(InputContentType t) {
    contentType = t;
    inputType = t == InputContentType::Password || t == InputContentType::Pin ? InputType::Password
                : t == InputContentType::Autocorrected                        ? InputType::AutoCorrect
                                                                              : InputType::Standard;
    ForceLabelUpdate();
}

void InputField::SetInputType(InputType t) {
    inputType = t;
    ForceLabelUpdate();
}

std::string InputField::DisplayedText() const {
    if (inputType != InputType::Password) return text;
    std::string out;
    // The mask is counted in UTF-16 units, the same measure as characterLimit. An empty
    // asteriskChar falls back to "*", so masked text still shows its length.
    const std::size_t n = Utf16Length(text);
    for (std::size_t i = 0; i < n; ++i) out += asteriskChar.empty() ? "*" : asteriskChar;
    return out;
}

void InputField::ForceLabelUpdate() {
    if (Text* label = textComponent.get()) label->text = DisplayedText();
    // The placeholder shows only while the text itself is empty, whatever the label displays.
    if (Graphic* p = placeholder.get()) p->SetEnabled(text.empty());
}

void InputField::ActivateInputField() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    // Set before SetFocus, so the field already counts as focused while the service handles the
    // change.
    focused_ = true;
    world().Service<UiService>().SetFocus(this);
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the service is told: should SetFocus call back into this method, the check
    // above returns at once and the end-of-edit handlers run a single time.
    focused_ = false;
    // Focus is released only if this field still holds it, so a field that has since taken over
    // keeps it.
    if (auto* s = world().FindService<UiService>(); s && s->focused() == this) s->SetFocus(nullptr);
    onEndEdit.Invoke(*this, text);
}

// Refused characters are skipped and the rest still tried: typing "1-2" into an empty integer
// field leaves "12", because the minus is accepted only at the start. Handlers fire once per
// accepted character, and the next one is checked against the text as the handlers left it.
void InputField::Type(std::string_view typed) {
    if (!focused_ || readOnly || !IsInteractable()) return;
    for (auto ch : Characters(typed)) {
        if (!Accepts(text, ch)) continue;
        // Skips instead of stopping, so with one unit left a two-unit character is passed over and
        // a later one-unit character can still fit.
        if (characterLimit > 0 && Utf16Length(text) + Utf16Length(ch) > static_cast<std::size_t>(characterLimit)) continue;
        text += ch;
        ForceLabelUpdate();
        onValueChanged.Invoke(*this, text);
    }
}

void InputField::Backspace() {
    if (!focused_ || readOnly || text.empty()) return;
    const auto chars = Characters(text);
    // Removes the last whole UTF-8 character, not its last byte, so "é" goes in one step and no
    // broken sequence remains.
    text.resize(text.size() - chars.back().size());
    ForceLabelUpdate();
    onValueChanged.Invoke(*this, text);
}

void InputField::OnPointer(PointerEventKind k, const PointerEvent& e) {
    if (k == PointerEventKind::Click) ActivateInputField();
    else Selectable::OnPointer(k, e);
}

void InputField::OnCreate() {
    // Password and PIN fields are masked even when the configured input type says otherwise; for
    // other content types the configured input type stands.
    if (contentType == InputContentType::Password || contentType == InputContentType::Pin) inputType = InputType::Password;
    std::string initial = std::move(text);
    // A moved-from string has unspecified contents, so it is cleared to give Apply an empty text
    // to compare with.
    text.clear();
    Apply(initial, false);
    // Apply returns early when the initial text is empty, so this call is what sets up the label
    // and placeholder in that case.
    ForceLabelUpdate();
}

void InputField::OnDisable() {
    // Runs first, so disabling a focused field ends its edit and the end-of-edit handlers get the
    // text.
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::Describe(TypeBuilder<InputField>& t) {
    t.Base<Selectable>();
    CF_FIELD(t, text);
    CF_FIELD(t, characterLimit);
    CF_FIELD(t, contentType);
    CF_FIELD(t, inputType);
    CF_FIELD(t, asteriskChar);
    CF_FIELD(t, readOnly);
    CF_FIELD(t, textComponent);
    CF_FIELD(t, placeholder);
    CF_FIELD(t, onValueChanged);
    CF_FIELD(t, onEndEdit);
}

// ---------------------------------------------------------------- scroll view

RectTransform* ScrollRect::View() const {
    if (RectTransform* v = viewport.get()) return v;
    return GetComponent<RectTransform>();
}

// Gives both rectangles in the view's local units. The content's corners go through world space
// and are boxed by minimum and maximum, so a scaled or rotated content is measured by its bounding
// box. False means the view or the content is absent, and out must not be used.
bool ScrollRect::Measure(Extent& out) const {
    RectTransform* view = View();
    RectTransform* c = content.get();
    if (!view || !c) return false;
    const UiRect vr = view->rect();
    out.viewMin = vr.min;
    out.viewMax = vr.max();
    Vec3 corners[4];
    c->GetWorldCorners(corners);
    out.contentMin = Vec2(1e30f);
    out.contentMax = Vec2(-1e30f);
    for (const auto& w : corners) {
        const Vec2 p(view->transform().InverseTransformPoint(w));
        out.contentMin = glm::min(out.contentMin, p);
        out.contentMax = glm::max(out.contentMax, p);
    }
    return true;
}

// The share of the hidden length that lies before the view's start. With a view of 0 to 100 and
// content from -50 to 250, hidden is 300 - 100 = 200 and the result is 50 / 200 = 0.25. It is not
// clamped, so content dragged past an end reads below 0 or above 1.
Vec2 ScrollRect::normalizedPosition() const {
    Extent e;
    if (!Measure(e)) return Vec2(0);
    Vec2 out;
    for (int a = 0; a < 2; ++a) {
        const float hidden = (e.contentMax[a] - e.contentMin[a]) - (e.viewMax[a] - e.viewMin[a]);
        // With content as long as the view there is nothing to divide by, so the answer is 1 if
        // the content starts before the view and 0 otherwise.
        if (std::abs(hidden) < 1e-4f) out[a] = e.viewMin[a] > e.contentMin[a] + 1e-4f ? 1.0f : 0.0f;
        else out[a] = (e.viewMin[a] - e.contentMin[a]) / hidden;
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(const Vec2& p) {
    Extent e;
    RectTransform* c = content.get();
    if (!Measure(e) || !c) return;
    Vec2 pos = c->GetAnchoredPosition();
    for (int a = 0; a < 2; ++a) {
        // A non-finite component leaves its axis alone; the single-axis setters pass NaN to use
        // this.
        if (!std::isfinite(p[a])) continue;
        const float hidden = (e.contentMax[a] - e.contentMin[a]) - (e.viewMax[a] - e.viewMin[a]);
        // The reverse of normalizedPosition: 0.25 with 200 hidden wants the content to start at 0
        // - 50 = -50, and the content moves by the difference from where it starts now.
        const float wantMin = e.viewMin[a] - p[a] * hidden;
        pos[a] += wantMin - e.contentMin[a];
    }
    c->SetAnchoredPosition(pos);
    ReportChange();
}

void ScrollRect::SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition(Vec2(v, std::nanf(""))); }
void ScrollRect::SetVerticalNormalizedPosition(float v) { SetNormalizedPosition(Vec2(std::nanf(""), v)); }

// Closes a gap between the content and the view's edge. For a view of 0 to 100, content at 10 to
// 310 moves by -10, and content at -250 to 50 moves by +50. Unrestricted views are left where they
// are.
void ScrollRect::ClampContent() {
    Extent e;
    RectTransform* c = content.get();
    if (!Measure(e) || !c || movementType == ScrollMovement::Unrestricted) return;
    Vec2 offset(0);
    for (int a = 0; a < 2; ++a) {
        if (e.contentMin[a] > e.viewMin[a]) offset[a] = e.viewMin[a] - e.contentMin[a];
        else if (e.contentMax[a] < e.viewMax[a]) offset[a] = e.viewMax[a] - e.contentMax[a];
    }
    if (offset != Vec2(0)) c->SetAnchoredPosition(c->GetAnchoredPosition() + offset);
}

void ScrollRect::OnPointer(PointerEventKind k, const PointerEvent& e) {
    RectTransform* c = content.get();
    RectTransform* view = View();
    if (!isActiveAndEnabled() || !c || !view) return;
    if (k == PointerEventKind::BeginDrag) {
        Vec2 local;
        if (!ScreenToLocal(*view, e.position, local)) return;
        dragging_ = true;
        // The touch is kept in the view's units, not the content's, because the content moves
        // under the finger during the drag.
        dragStartLocal_ = local;
        dragStartContent_ = c->GetAnchoredPosition();
    } else if (k == PointerEventKind::Drag && dragging_) {
        Vec2 local;
        if (!ScreenToLocal(*view, e.position, local)) return;
        // Computed from the start of the drag, not step by step, so rounding does not add up. A
        // drag begun at local x 80 with the content at 0 puts it at -30 when the touch reaches 50.
        Vec2 pos = dragStartContent_ + (local - dragStartLocal_);
        if (!horizontal) pos.x = c->GetAnchoredPosition().x;
        if (!vertical) pos.y = c->GetAnchoredPosition().y;
        c->SetAnchoredPosition(pos);
        // Only Clamped is held at the edges during the drag; an elastic view may pass them until
        // the drag ends.
        if (movementType == ScrollMovement::Clamped) ClampContent();
        ReportChange();
    } else if (k == PointerEventKind::EndDrag) {
        dragging_ = false;
        // Headless there is no spring to wait for: an elastic view settles at once.
        ClampContent();
        ReportChange();
    }
}

void ScrollRect::ReportChange() {
    const Vec2 now = normalizedPosition();
    if (std::abs(now.x - lastReported_.x) < 1e-6f && std::abs(now.y - lastReported_.y) < 1e-6f) return;
    // Stored before the handlers run, so a handler that causes another report at the same position
    // does not fire them again.
    lastReported_ = now;
    onValueChanged.Invoke(*this, now);
}

void ScrollRect::OnEnable() {
    // Takes the present position as already reported, so enabling the view does not count as a
    // scroll.
    lastReported_ = normalizedPosition();
    world().Service<UiService>().AddScrollRect(*this);
}

void ScrollRect::OnDisable() {
    // Further Drag events are ignored until a new BeginDrag records fresh start values.
    dragging_ = false;
    if (auto* s = world().FindService<UiService>()) s->RemoveScrollRect(*this);
}

void ScrollRect::Describe(TypeBuilder<ScrollRect>& t) {
    CF_FIELD(t, content);
    CF_FIELD(t, viewport);
    CF_FIELD(t, horizontal);
    CF_FIELD(t, vertical);
    CF_FIELD(t, movementType);
    CF_FIELD(t, scrollSensitivity);
    CF_FIELD(t, onValueChanged);
}

// ---------------------------------------------------------------- screen to element

bool ScreenToLocal(const RectTransform& rt, const Vec2& screen, Vec2& local) {
    const Canvas* canvas = nullptr;
    // The walk goes on to the top without stopping, so the outermost root canvas is the one used.
    for (const GameObject* o = &rt.gameObject(); o; o = o->parent())
        if (const auto* c = o->GetComponent<Canvas>(); c && c->isRootCanvas()) canvas = c;
    if (!canvas) return false;
    Ray ray;
    if (Camera* cam = canvas->eventCamera()) {
        ray = cam->ScreenPointToRay(Vec3(screen, 0));
    } else {
        // Without a camera, screen coordinates serve directly as world x and y, and the ray runs
        // straight along z from far in front. For an unrotated element at z = 0 the distance is
        // 10000 and the hit is the screen point itself.
        ray.origin = Vec3(screen, -1e4f);
        ray.direction = Vec3(0, 0, 1);
    }
    const Transform& t = rt.transform();
    const Vec3 n = t.rotation() * Vec3(0, 0, 1);
    const float denom = glm::dot(n, ray.direction);
    // The plane is seen edge-on, so the ray has no single meeting point with it and the division
    // below would blow up.
    if (std::abs(denom) < 1e-6f) return false;
    const float dist = glm::dot(n, t.position() - ray.origin) / denom;
    local = Vec2(t.InverseTransformPoint(ray.GetPoint(dist)));
    return true;
}

}  // namespace cf
