#pragma once
// The joystick kit: axes in [-1, 1] and buttons by name, fed by input sources. The names are
// whatever the game asks for; an unknown name reads as released, axis 0.
//
// Edges: a press or release is seen by per-frame code (frame steps, after-frame steps) for
// the whole frame it arrived in, and by the first physics step after it arrived; a frame with
// no physics step hands the edge on to the next frame's first step, and a frame with two
// steps shows it to the first only. So no edge is lost or doubled.
//
// Sources are polled at the start of every frame, in this order: the scripts and the
// autopilot (which may also touch the interface), then the interface's touches (on-screen
// buttons and sticks), then the direct source tests use. A button is held while any source
// holds it; an axis takes the value of largest size among the sources.

#include <array>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/world.h"
#include "engine/math/types.h"

namespace cf {

class InputSink {
public:
    virtual ~InputSink() = default;
    virtual void Press(std::string_view button) = 0;
    virtual void Release(std::string_view button) = 0;
    // A press and release between two polls: both edges, never held.
    virtual void Tap(std::string_view button) = 0;
    virtual void SetAxis(std::string_view axis, float value) = 0;
};

class InputSource {
public:
    virtual ~InputSource() = default;
    virtual void Poll(World& world, InputSink& sink) = 0;
    virtual bool finished() const { return false; }
};

// Plays a player headless: game code implements Drive, called once per frame.
class Autopilot : public InputSource {
public:
    virtual void Drive(World& world, InputSink& sink) = 0;
    void Poll(World& world, InputSink& sink) final { Drive(world, sink); }
};

// Events queued by code and handed over at the next poll (tests, the interface's touches).
class QueuedSource : public InputSource {
public:
    void Press(std::string_view button);
    void Release(std::string_view button);
    void Tap(std::string_view button);
    void SetAxis(std::string_view axis, float value);
    // An axis value that lasts one poll (a touch pad's movement in a frame).
    void AddImpulse(std::string_view axis, float value);
    void Poll(World& world, InputSink& sink) override;

private:
    struct Event {
        enum class Kind { Press, Release, Tap, Axis } kind;
        std::string name;
        float value = 0;
    };
    std::vector<Event> events_;
    std::unordered_map<std::string, int> holds_;
    std::vector<std::pair<std::string, float>> impulses_;
    std::vector<std::string> lastImpulses_;
};

// A timeline of inputs, from a file or built in a test:
//   {"events": [{"time": 0.5, "press": "Jump"}, {"time": 0.7, "release": "Jump"},
//               {"time": 1.0, "tap": "Fire"}, {"frame": 40, "axis": "Horizontal", "value": -1},
//               {"time": 2.0, "click": "Canvas/Panel/Start"}, {"time": 2.5, "clickAt": [512, 288]},
//               {"time": 3.0, "touchDown": [100, 200], "pointer": 1}, {"time": 3.1, "touchMove": [160, 200], "pointer": 1},
//               {"time": 3.2, "touchUp": [160, 200], "pointer": 1},
//               {"time": 4.0, "type": "Canvas/NamePanel/NameInput", "text": "Rider"}]}
// A "type" event types into the input field at that path as a person would: the field takes
// the focus, each character goes through its limit and content type, then the edit ends.
// "time" is in seconds of real time since the script started, "frame" in frames since then;
// an event happens at the start of the first frame at or after it.
struct ScriptTimeline {
    struct Event {
        enum class Kind { Press, Release, Tap, Axis, Click, ClickAt, TouchDown, TouchMove, TouchUp, Type };
        Kind kind = Kind::Press;
        double time = 0;
        long frame = -1;  // when >= 0, the event is due by frame count instead of time
        std::string name;  // button, axis or element path
        float value = 0;
        Vec2 point{0.0f};
        int pointer = 0;
        std::string text;  // what a "type" event types
    };
    std::vector<Event> events;

    // Throws LoadError naming the file and the entry.
    static ScriptTimeline Load(const std::filesystem::path& file);
    static ScriptTimeline Parse(const nlohmann::json& j, const std::string& origin);

    ScriptTimeline& Press(double t, std::string button);
    ScriptTimeline& Release(double t, std::string button);
    ScriptTimeline& Tap(double t, std::string button);
    ScriptTimeline& Axis(double t, std::string axis, float value);
    ScriptTimeline& Click(double t, std::string elementPath);
    ScriptTimeline& ClickAt(double t, Vec2 point);
    ScriptTimeline& Touch(double t, Event::Kind kind, Vec2 point, int pointer = 0);
    ScriptTimeline& Type(double t, std::string fieldPath, std::string text);
};

class ScriptSource : public InputSource {
public:
    explicit ScriptSource(ScriptTimeline timeline);
    void Poll(World& world, InputSink& sink) override;
    bool finished() const override { return left_ == 0; }

private:
    ScriptTimeline timeline_;
    std::vector<bool> done_;
    std::size_t left_ = 0;
    bool started_ = false;
    double startTime_ = 0;
    std::uint64_t startFrame_ = 0;
};

class InputService : public WorldService {
public:
    explicit InputService(World& world);
    ~InputService() override;

    float GetAxis(std::string_view axis) const;
    float GetAxisRaw(std::string_view axis) const { return GetAxis(axis); }
    bool GetButton(std::string_view button) const;
    bool GetButtonDown(std::string_view button) const;
    bool GetButtonUp(std::string_view button) const;
    // Keys share the buttons' table ("Escape" is the Back key).
    bool GetKeyDown(std::string_view key) const { return GetButtonDown(key); }

    // The interface's on-screen controls write here.
    QueuedSource& touch() { return *touch_; }
    // For tests and tools: inputs handed over at the next frame's start.
    QueuedSource& direct() { return *direct_; }
    ScriptSource& RunScript(ScriptTimeline timeline);
    bool scriptsFinished() const;
    void SetAutopilot(std::unique_ptr<Autopilot> pilot);
    Autopilot* autopilot() const { return autopilot_; }
    // The autopilots the game offers by name (the program's --autopilot picks one).
    using AutopilotFactory = std::function<std::unique_ptr<Autopilot>()>;
    void RegisterAutopilot(std::string name, AutopilotFactory make);
    std::vector<std::string> autopilotNames() const;
    // Puts the named autopilot in charge; false, and nothing changed, when none has that name.
    bool StartAutopilot(std::string_view name);
    void AddSource(std::unique_ptr<InputSource> source);

    void OnFrameBegin() override;
    void OnPhysicsStep(float dt) override;

    static constexpr std::size_t kMaxSources = 32;

private:
    struct Button {
        std::uint32_t heldBy = 0;
        bool downFrame = false, upFrame = false;
        bool downStep = false, upStep = false;  // waiting for the next physics step
    };
    struct Axis {
        std::array<float, kMaxSources> bySource{};
        float value = 0;
    };
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    class Sink;
    const Button* FindButton(std::string_view name) const;
    void PollSource(InputSource& s, std::size_t slot);

    World& world_;
    std::vector<std::unique_ptr<InputSource>> sources_;  // scripts, the autopilot, added sources
    std::vector<std::size_t> slots_;
    QueuedSource* touch_ = nullptr;
    QueuedSource* direct_ = nullptr;
    Autopilot* autopilot_ = nullptr;
    std::map<std::string, AutopilotFactory, std::less<>> autopilots_;
    std::unique_ptr<InputSource> touchOwned_, directOwned_;
    std::unordered_map<std::string, Button, Hash, std::equal_to<>> buttons_;
    std::unordered_map<std::string, Axis, Hash, std::equal_to<>> axes_;
    std::vector<Button*> stepPending_;
    std::vector<Button*> frameEdges_;
    std::vector<std::pair<std::size_t, std::string>> pendingReleases_;
    std::size_t nextSlot_ = 2;
};

void RegisterInputTypes(World& world);

}  // namespace cf
