/*
 * Gathers button and axis input from several sources and merges it into one state that game code
 * queries by name. At each frame start InputService clears the old edges, then polls its sources,
 * pumps the UI and polls its own two queues. A source writes through a Sink bound to its slot, so
 * one source letting go does not cancel another's hold. Script events for clicks, touches and
 * typing go to the UI instead of the sink. Edges are kept twice, once for frame code and once for
 * physics steps, and the two sets are cleared at different moments.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/content.h"
#include "engine/core/json_text.h"
#include "engine/ui/ui_service.h"
#include "engine/ui/widgets.h"

namespace cf {

namespace {
// NaN would pass through std::clamp, so anything not finite becomes 0; an infinity gives 0 as
// well, not 1.
float ClampAxis(float v) { return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f; }
}  // namespace

// ---------------------------------------------------------------- queued source

void QueuedSource::Press(std::string_view button) {
    // holds_ counts nested presses, so only the first Press and the matching last Release queue an
    // event. Two presses and two releases give one of each.
    if (holds_[std::string(button)]++ == 0) events_.push_back({Event::Kind::Press, std::string(button), 0});
}

void QueuedSource::Release(std::string_view button) {
    auto it = holds_.find(std::string(button));
    if (it == holds_.end() || it->second == 0) return;
    if (--it->second == 0) events_.push_back({Event::Kind::Release, std::string(button), 0});
}

void QueuedSource::Tap(std::string_view button) { events_.push_back({Event::Kind::Tap, std::string(button), 0}); }

void QueuedSource::SetAxis(std::string_view axis, float value) {
    events_.push_back({Event::Kind::Axis, std::string(axis), ClampAxis(value)});
}

// Sums are kept raw and clamped in Poll, so 0.7 and 0.6 make 1.3 and end as 1. An impulse lasts
// for one poll.
void QueuedSource::AddImpulse(std::string_view axis, float value) {
    for (auto& [n, v] : impulses_)
        if (n == axis) {
            v += value;
            return;
        }
    impulses_.emplace_back(std::string(axis), value);
}

void QueuedSource::Poll(World&, InputSink& sink) {
    // Taken out before the loop, so an event queued while the sink runs waits for the next poll. A
    // moved-from vector has no promised contents, hence the clear.
    auto events = std::move(events_);
    events_.clear();
    for (const auto& e : events) {
        switch (e.kind) {
            case Event::Kind::Press: sink.Press(e.name); break;
            case Event::Kind::Release: sink.Release(e.name); break;
            case Event::Kind::Tap: sink.Tap(e.name); break;
            case Event::Kind::Axis: sink.SetAxis(e.name, e.value); break;
        }
    }
    std::vector<std::string> now;
    // Impulses go in after the events, so on the same axis they win over a queued SetAxis.
    for (const auto& [n, v] : impulses_) {
        sink.SetAxis(n, ClampAxis(v));
        now.push_back(n);
    }
    // An axis pushed in the last poll but not in this one goes back to 0; one pushed in both shows
    // no gap.
    for (const auto& n : lastImpulses_)
        if (std::find(now.begin(), now.end(), n) == now.end()) sink.SetAxis(n, 0);
    lastImpulses_ = std::move(now);
    impulses_.clear();
}

// ---------------------------------------------------------------- script

namespace {

using nlohmann::json;

Vec2 ReadPoint(const json& j, const std::string& where) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
        throw LoadError(where + ": a screen point is [x, y]");
    return Vec2(j[0].get<float>(), j[1].get<float>());
}

// The whole edit happens within one poll. A missing, inactive or disabled field gives a warning
// and the script goes on.
void TypeInto(World& world, const std::string& path, const std::string& text) {
    GameObject* obj = world.Service<UiService>().FindByPath(path);
    InputField* field = obj ? obj->GetComponent<InputField>() : nullptr;
    if (!field || !field->isActiveAndEnabled()) {
        world.Log("input").warn("input script: no input field {} on the screen to type into", path);
        return;
    }
    field->ActivateInputField();
    field->Type(text);
    field->DeactivateInputField();
}

}  // namespace

// Throws at the first bad event, so a returned timeline is complete. An event with "time" 1.5,
// "axis" and "value" -1 counts one when and one kind and passes; with a "tap" added, kinds is 2
// and it is refused. A "value" or "pointer" on an action that does not use it is accepted and has
// no effect.
ScriptTimeline ScriptTimeline::Parse(const json& j, const std::string& origin) {
    if (!j.is_object() || !j.contains("events") || !j["events"].is_array())
        throw LoadError(origin + ": an input script is an object with an \"events\" list");
    for (const auto& [k, v] : j.items())
        if (k != "events") throw LoadError(origin + ": unknown entry \"" + k + "\"");
    static const std::pair<std::string_view, Event::Kind> actions[] = {
        {"press", Event::Kind::Press},       {"release", Event::Kind::Release},   {"tap", Event::Kind::Tap},
        {"axis", Event::Kind::Axis},         {"click", Event::Kind::Click},       {"clickAt", Event::Kind::ClickAt},
        {"touchDown", Event::Kind::TouchDown}, {"touchMove", Event::Kind::TouchMove}, {"touchUp", Event::Kind::TouchUp},
        {"type", Event::Kind::Type}};
    ScriptTimeline out;
    for (std::size_t i = 0; i < j["events"].size(); ++i) {
        const auto& ej = j["events"][i];
        const std::string where = origin + ": events[" + std::to_string(i) + "]";
        if (!ej.is_object()) throw LoadError(where + ": an event is an object");
        Event e;
        int whens = 0, kinds = 0;
        for (const auto& [k, v] : ej.items()) {
            if (k == "time") {
                if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0)
                    throw LoadError(where + ": \"time\" is seconds, not negative");
                e.time = v.get<double>();
                ++whens;
            } else if (k == "frame") {
                // A negative frame has to be refused, because ScriptSource::Poll takes it to mean
                // a timed event.
                if (!v.is_number_integer() || v.get<long>() < 0) throw LoadError(where + ": \"frame\" is a frame count");
                e.frame = v.get<long>();
                ++whens;
            } else if (k == "value") {
                if (!v.is_number() || v.get<float>() < -1 || v.get<float>() > 1)
                    throw LoadError(where + ": \"value\" is a number from -1 to 1");
                e.value = v.get<float>();
            } else if (k == "pointer") {
                if (!v.is_number_integer() || v.get<int>() < 0 || v.get<int>() > 9)
                    throw LoadError(where + ": \"pointer\" is a touch number 0..9");
                e.pointer = v.get<int>();
            } else if (k == "text") {
                if (!v.is_string()) throw LoadError(where + ": \"text\" is the typed text");
                e.text = v.get<std::string>();
            } else {
                bool known = false;
                for (const auto& [name, kind] : actions) {
                    if (k != name) continue;
                    known = true;
                    ++kinds;
                    e.kind = kind;
                    if (kind == Event::Kind::ClickAt || kind == Event::Kind::TouchDown || kind == Event::Kind::TouchMove ||
                        kind == Event::Kind::TouchUp) {
                        e.point = ReadPoint(v, where);
                    } else {
                        if (!v.is_string() || v.get<std::string>().empty())
                            throw LoadError(where + ": \"" + k + "\" names a button, axis or element");
                        e.name = v.get<std::string>();
                    }
                }
                if (!known) throw LoadError(where + ": unknown entry \"" + k + "\"");
            }
        }
        if (whens != 1) throw LoadError(where + ": give exactly one of \"time\" and \"frame\"");
        if (kinds != 1) throw LoadError(where + ": give exactly one action (press, release, tap, axis, click, ...)");
        if (e.kind == Event::Kind::Axis && !ej.contains("value")) throw LoadError(where + ": an axis event needs a \"value\"");
        // Comparing the two truths catches a "type" without "text" as well as a "text" on some
        // other action.
        if ((e.kind == Event::Kind::Type) != ej.contains("text"))
            throw LoadError(where + ": a \"text\" goes with a \"type\" event, and only there");
        out.events.push_back(std::move(e));
    }
    return out;
}

ScriptTimeline ScriptTimeline::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw LoadError(file.string() + ": cannot be read");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Parse(ParseJsonText(text, file.string()), file.string());
}

// The builder methods append in call order and return the timeline for chaining. The -1 is the
// frame and marks the event as timed. Times are not checked as in Parse; a negative one is due at
// the first poll.
ScriptTimeline& ScriptTimeline::Press(double t, std::string b) {
    events.push_back({Event::Kind::Press, t, -1, std::move(b), 0, {}, 0, {}});
    return *this;
}
ScriptTimeline& ScriptTimeline::Release(double t, std::string b) {
    events.push_back({Event::Kind::Release, t, -1, std::move(b), 0, {}, 0, {}});
    return *this;
}
ScriptTimeline& ScriptTimeline::Tap(double t, std::string b) {
    events.push_back({Event::Kind::Tap, t, -1, std::move(b), 0, {}, 0, {}});
    return *this;
}
// Out-of-range values are clamped here, where Parse refuses them: 1.5 is stored as 1.
ScriptTimeline& ScriptTimeline::Axis(double t, std::string a, float v) {
    events.push_back({Event::Kind::Axis, t, -1, std::move(a), ClampAxis(v), {}, 0, {}});
    return *this;
}
ScriptTimeline& ScriptTimeline::Click(double t, std::string path) {
    events.push_back({Event::Kind::Click, t, -1, std::move(path), 0, {}, 0, {}});
    return *this;
}
ScriptTimeline& ScriptTimeline::ClickAt(double t, Vec2 p) {
    events.push_back({Event::Kind::ClickAt, t, -1, {}, 0, p, 0, {}});
    return *this;
}
ScriptTimeline& ScriptTimeline::Touch(double t, Event::Kind kind, Vec2 p, int pointer) {
    events.push_back({kind, t, -1, {}, 0, p, pointer, {}});
    return *this;
}

ScriptTimeline& ScriptTimeline::Type(double t, std::string path, std::string text) {
    Event e;
    e.kind = Event::Kind::Type;
    e.time = t;
    e.name = std::move(path);
    e.text = std::move(text);
    events.push_back(std::move(e));
    return *this;
}

// done_ and left_ read timeline_ because the parameter has been moved from by then. Members are
// initialised in declaration order, so timeline_ must stay declared before both.
ScriptSource::ScriptSource(ScriptTimeline timeline)
    : timeline_(std::move(timeline)), done_(timeline_.events.size(), false), left_(timeline_.events.size()) {}

void ScriptSource::Poll(World& world, InputSink& sink) {
    const Time& t = world.time();
    // The script's clocks start at the first poll, not at loading. If that poll is at 3.0 s, an
    // event at time 1.5 runs in the first poll at 4.5 s or later; time 0 and frame 0 run at once.
    if (!started_) {
        started_ = true;
        startTime_ = t.unscaledTime;
        startFrame_ = t.frameCount;
    }
    if (left_ == 0) return;
    const double now = t.unscaledTime - startTime_;
    const auto frames = static_cast<long>(t.frameCount - startFrame_);
    // Everything due by now happens in this poll, in the timeline's order; timed and
    // frame-counted events are each tested on their own clock.
    for (std::size_t i = 0; i < timeline_.events.size(); ++i) {
        // The list need not be sorted by time, so the scan cannot stop at the first event not yet
        // due.
        if (done_[i]) continue;
        const auto& e = timeline_.events[i];
        const bool due = e.frame >= 0 ? e.frame <= frames : e.time <= now + 1e-9;
        if (!due) continue;
        // Marked before the action, so an event is spent even if its element is not on the screen;
        // a click is not tried again in later frames.
        done_[i] = true;
        --left_;
        switch (e.kind) {
            case ScriptTimeline::Event::Kind::Press: sink.Press(e.name); break;
            case ScriptTimeline::Event::Kind::Release: sink.Release(e.name); break;
            case ScriptTimeline::Event::Kind::Tap: sink.Tap(e.name); break;
            case ScriptTimeline::Event::Kind::Axis: sink.SetAxis(e.name, e.value); break;
            case ScriptTimeline::Event::Kind::Click:
                if (!world.Service<UiService>().Click(e.name))
                    world.Log("input").warn("input script: no element {} on the screen to click", e.name);
                break;
            case ScriptTimeline::Event::Kind::ClickAt: world.Service<UiService>().ClickAt(e.point, e.pointer); break;
            case ScriptTimeline::Event::Kind::TouchDown: world.Service<UiService>().PointerDown(e.pointer, e.point); break;
            case ScriptTimeline::Event::Kind::TouchMove: world.Service<UiService>().PointerMove(e.pointer, e.point); break;
            case ScriptTimeline::Event::Kind::TouchUp: world.Service<UiService>().PointerUp(e.pointer, e.point); break;
            case ScriptTimeline::Event::Kind::Type: TypeInto(world, e.name, e.text); break;
        }
    }
}

// ---------------------------------------------------------------- service

class InputService::Sink final : public InputSink {
public:
    // A slot is one bit of heldBy, so it must stay below 32. Slots 2 and 3 are bits 4 and 8: if
    // both press and then slot 2 and slot 3 let go, heldBy runs 4, 12, 8, 0, with a down edge only
    // at the first change and an up edge only at the last.
    Sink(InputService& s, std::size_t slot) : s_(s), slot_(slot), bit_(1u << slot) {}
    void Press(std::string_view name) override {
        auto& b = Get(name);
        const bool was = b.heldBy != 0;
        b.heldBy |= bit_;
        if (!was) Edge(b, true);
    }
    void Release(std::string_view name) override {
        auto it = s_.buttons_.find(name);
        if (it == s_.buttons_.end()) return;
        auto& b = it->second;
        // Without this test, releasing a button that nobody holds would make an up edge.
        const bool was = b.heldBy != 0;
        b.heldBy &= ~bit_;
        if (was && b.heldBy == 0) Edge(b, false);
    }
    // Skipped while any source holds the button. Otherwise both edges are set and heldBy stays 0,
    // so the tap shows in GetButtonDown and GetButtonUp but not in GetButton.
    void Tap(std::string_view name) override {
        auto& b = Get(name);
        if (b.heldBy != 0) return;
        Edge(b, true);
        Edge(b, false);
    }
    // A source's value stays until it sets another, and the one farthest from 0 wins: -0.8 beats
    // 0.5. On a tie the lower slot wins, as the comparison is strict.
    void SetAxis(std::string_view name, float v) override {
        auto it = s_.axes_.find(name);
        if (it == s_.axes_.end()) it = s_.axes_.emplace(std::string(name), Axis{}).first;
        Axis& a = it->second;
        a.bySource[slot_] = ClampAxis(v);
        float best = 0;
        for (float x : a.bySource)
            if (std::abs(x) > std::abs(best)) best = x;
        a.value = best;
    }

private:
    Button& Get(std::string_view name) {
        auto it = s_.buttons_.find(name);
        if (it == s_.buttons_.end()) it = s_.buttons_.emplace(std::string(name), Button{}).first;
        return it->second;
    }
    // Both lists store Button pointers, so buttons_ must not move its elements when a name is
    // added. Testing the flags first keeps a button with both edges from being listed twice. The
    // step flags outlive the frame until OnPhysicsStep clears them, so a press in a frame without
    // a physics step is not lost.
    void Edge(Button& b, bool down) {
        if (!b.downFrame && !b.upFrame) s_.frameEdges_.push_back(&b);
        if (!b.downStep && !b.upStep) s_.stepPending_.push_back(&b);
        (down ? b.downFrame : b.upFrame) = true;
        (down ? b.downStep : b.upStep) = true;
    }
    InputService& s_;
    std::size_t slot_;
    std::uint32_t bit_;
};

InputService::InputService(World& world) : world_(world) {
    // These two queues are not in sources_. OnFrameBegin polls them as slots 0 and 1, so nextSlot_
    // has to start above those.
    touchOwned_ = std::make_unique<QueuedSource>();
    directOwned_ = std::make_unique<QueuedSource>();
    touch_ = static_cast<QueuedSource*>(touchOwned_.get());
    direct_ = static_cast<QueuedSource*>(directOwned_.get());
}

InputService::~InputService() = default;

const InputService::Button* InputService::FindButton(std::string_view name) const {
    auto it = buttons_.find(name);
    return it == buttons_.end() ? nullptr : &it->second;
}

float InputService::GetAxis(std::string_view axis) const {
    auto it = axes_.find(axis);
    return it == axes_.end() ? 0.0f : it->second.value;
}

bool InputService::GetButton(std::string_view button) const {
    const Button* b = FindButton(button);
    return b && b->heldBy != 0;
}

bool InputService::GetButtonDown(std::string_view button) const {
    const Button* b = FindButton(button);
    if (!b) return false;
    return world_.time().inPhysicsStep ? b->downStep : b->downFrame;
}

bool InputService::GetButtonUp(std::string_view button) const {
    const Button* b = FindButton(button);
    if (!b) return false;
    return world_.time().inPhysicsStep ? b->upStep : b->upFrame;
}

void InputService::AddSource(std::unique_ptr<InputSource> source) {
    if (!source) return;
    // Slot numbers only go up, and a removed source does not give its number back, so adding and
    // removing sources uses up the limit. A source over the limit is destroyed.
    if (nextSlot_ >= kMaxSources) {
        world_.Log("input").error("no more than {} input sources", kMaxSources);
        return;
    }
    slots_.push_back(nextSlot_++);
    sources_.push_back(std::move(source));
}

ScriptSource& InputService::RunScript(ScriptTimeline timeline) {
    auto s = std::make_unique<ScriptSource>(std::move(timeline));
    ScriptSource& ref = *s;
    AddSource(std::move(s));
    return ref;
}

// Sources other than scripts are ignored, and with no script at all the answer is true.
bool InputService::scriptsFinished() const {
    for (const auto& s : sources_)
        if (dynamic_cast<const ScriptSource*>(s.get()) && !s->finished()) return false;
    return true;
}

void InputService::RegisterAutopilot(std::string name, AutopilotFactory make) { autopilots_[std::move(name)] = std::move(make); }

std::vector<std::string> InputService::autopilotNames() const {
    std::vector<std::string> out;
    for (const auto& [name, make] : autopilots_) out.push_back(name);
    return out;
}

// An unknown name or an empty factory returns false and leaves the running pilot in place.
bool InputService::StartAutopilot(std::string_view name) {
    auto it = autopilots_.find(name);
    if (it == autopilots_.end() || !it->second) return false;
    SetAutopilot(it->second());
    return true;
}

// The new pilot takes over the old one's slot, and null stops the pilot. autopilot_ only points at
// an object that sources_ owns, so the two are changed together.
void InputService::SetAutopilot(std::unique_ptr<Autopilot> pilot) {
    if (autopilot_) {
        for (std::size_t i = 0; i < sources_.size(); ++i) {
            if (sources_[i].get() != autopilot_) continue;
            // The old pilot's held buttons are let go at the next frame's start, where edges belong.
            for (auto& [name, b] : buttons_)
                if (b.heldBy & (1u << slots_[i])) pendingReleases_.emplace_back(slots_[i], name);
            autopilot_ = pilot.get();
            sources_[i] = std::move(pilot);
            if (!sources_[i]) {
                // sources_ and slots_ are matched by index, so both must lose the same element.
                sources_.erase(sources_.begin() + static_cast<long>(i));
                slots_.erase(slots_.begin() + static_cast<long>(i));
            }
            return;
        }
    }
    autopilot_ = pilot.get();
    AddSource(std::move(pilot));
}

void InputService::PollSource(InputSource& s, std::size_t slot) {
    // The sink lives only for this call, so a source must not keep a reference to it.
    Sink sink(*this, slot);
    s.Poll(world_, sink);
}

void InputService::OnFrameBegin() {
    // Flags are cleared before anything is polled, so an edge lasts from one frame start to the
    // next. Pending releases follow, ahead of the polls: if a new pilot presses the same button at
    // once and nobody else holds it, this frame has both an up and a down edge.
    for (auto* b : frameEdges_) b->downFrame = b->upFrame = false;
    frameEdges_.clear();
    for (const auto& [slot, name] : pendingReleases_) Sink(*this, slot).Release(name);
    pendingReleases_.clear();
    for (std::size_t i = 0; i < sources_.size(); ++i) PollSource(*sources_[i], slots_[i]);
    // Touches the sources made reach the on-screen controls before those are read.
    if (auto* ui = world_.FindService<UiService>()) ui->Pump();
    PollSource(*touch_, 0);
    PollSource(*direct_, 1);
}

void InputService::OnPhysicsStep(float) {
    // Has to run after the step's code has read its edges. When a frame has several steps, the
    // first takes the edges and the later ones see none.
    for (auto* b : stepPending_) b->downStep = b->upStep = false;
    stepPending_.clear();
}

}  // namespace cf
