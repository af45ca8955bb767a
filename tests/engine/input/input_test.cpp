/*
 * Runs the input service against real frames and compares what game code sees with expected
 * traces. Buttons and axes can come from a direct source, an autopilot, on-screen controls or a
 * timed script, and they are read through the same named queries. A recording component turns each
 * frame into a short string that covers physics steps, the frame callback and the after-frame
 * callback, so a lost or doubled edge shows up as a text difference. Frame lengths are chosen to
 * control how many physics steps fall into a frame.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/content.h"
#include "engine/input/input.h"
#include "engine/input/touch_controls.h"
#include "engine/presentation/presentation.h"
#include "engine/render/display.h"
#include "engine/ui/ui_service.h"
#include "engine/ui/widgets.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_world.h"

namespace cf::test {
namespace {

// What the game's steps see of the "Jump" button, frame by frame.
class Reader : public Component {
public:
    // One entry per frame: D for pressed, U for released, H for held, then after "s" the number of
    // physics steps that saw a press and a release. "D-H s10" is a button that went down, is still
    // held, and whose press was seen by one step.
    std::vector<std::string> frames;
    int stepDowns = 0, stepUps = 0;
    void OnPhysicsStep() {
        auto& in = world().Service<InputService>();
        // The bool adds 0 or 1, so an edge seen by two steps in one frame would show as 2.
        stepDowns += in.GetButtonDown("Jump");
        stepUps += in.GetButtonUp("Jump");
    }
    void OnFrame() {
        auto& in = world().Service<InputService>();
        line_ = std::string(in.GetButtonDown("Jump") ? "D" : "-") + (in.GetButtonUp("Jump") ? "U" : "-") + (in.GetButton("Jump") ? "H" : "-");
    }
    void OnAfterFrame() {
        auto& in = world().Service<InputService>();
        // Read again after the frame callbacks. If the two views differ, the entry becomes
        // "before/after" without step counts, which matches no expected trace.
        const std::string after = std::string(in.GetButtonDown("Jump") ? "D" : "-") + (in.GetButtonUp("Jump") ? "U" : "-") +
                                  (in.GetButton("Jump") ? "H" : "-");
        // Per-frame and after-frame code see the same edges.
        frames.push_back(line_ == after ? line_ + " s" + std::to_string(stepDowns) + std::to_string(stepUps)
                                        : line_ + "/" + after);
        // Cleared after the entry is built, so the counts belong to one frame; steps run earlier
        // in the frame than this callback.
        stepDowns = stepUps = 0;
    }

private:
    std::string line_;
};

class Input : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterPresentationTypes(w.world());
        w.Register<Reader>();
        // The scripted touches further down are in pixels, so their positions depend on this size:
        // the middle of the screen is (512, 288).
        w->Service<Display>().SetResolution(1024, 576, true);
        w.Load(R"({"objects": [{"name": "Player", "components": [{"type": "Reader"}]}]})");
    }
    InputService& input() { return w->Service<InputService>(); }
    std::vector<std::string>& frames() { return w.Get<Reader>("Player").frames; }
    TestWorld w;
};

TEST_F(Input, EdgesHoldForTheWholeFrameAndReachExactlyOnePhysicsStep) {
    // The physics step is 0.02 s: a 0.05 s frame runs two of them, a 0.01 s frame zero or one.
    const struct {
        const char* name;
        std::vector<float> dts;
        std::function<void(QueuedSource&)> before;
        std::vector<std::string> expected;
    } cases[] = {
        {"two steps in the frame", {0.05f, 0.05f}, [](QueuedSource& s) { s.Press("Jump"); }, {"D-H s10", "--H s00"}},
        {"no step in the frame hands the edge on", {0.01f, 0.01f, 0.01f}, [](QueuedSource& s) { s.Press("Jump"); },
         {"D-H s00", "--H s10", "--H s00"}},
        {"a tap between frames", {0.05f, 0.05f}, [](QueuedSource& s) { s.Tap("Jump"); }, {"DU- s11", "--- s00"}},
        {"press and release in one poll", {0.01f, 0.01f}, [](QueuedSource& s) { s.Press("Jump"), s.Release("Jump"); },
         {"DU- s00", "--- s11"}},
    };
    for (const auto& c : cases) {
        // A new world for each case, so neither leftover physics time nor a held button carries
        // over into the next.
        TestWorld t;
        RegisterPresentationTypes(t.world());
        t.Register<Reader>();
        t.Load(R"({"objects": [{"name": "Player", "components": [{"type": "Reader"}]}]})");
        // Input is queued before the first frame and picked up when that frame polls.
        c.before(t->Service<InputService>().direct());
        for (float dt : c.dts) t.RunFrames(1, dt);
        EXPECT_EQ(t.Get<Reader>("Player").frames, c.expected) << c.name;
    }
}

TEST_F(Input, UnknownNamesReadAsReleasedAndZero) {
    w.RunFrames(1);
    // A name no source has written yet is not an error; it becomes known with the first write, as
    // Pick3 does below.
    EXPECT_FALSE(input().GetButton("Pick17"));
    EXPECT_FALSE(input().GetButtonDown("Pick17"));
    EXPECT_EQ(input().GetAxis("SummonHorizontal"), 0);
    input().direct().Press("Pick3");
    input().direct().SetAxis("SummonHorizontal", -4);
    w.RunFrames(1);
    EXPECT_TRUE(input().GetButtonDown("Pick3"));
    // Axes are limited to -1..1, so the -4 written above reads as -1.
    EXPECT_EQ(input().GetAxis("SummonHorizontal"), -1);
}

// Presses once, in frame 2, and never releases, which leaves the button held when the autopilot is
// taken away.
class Pilot : public Autopilot {
public:
    void Drive(World& w, InputSink& sink) override {
        if (w.time().frameCount == 2) sink.Press("Jump");
        sink.SetAxis("Vertical", 0.5f);
    }
};

TEST_F(Input, AutopilotDrivesButtonsAndHandsThemBackWhenReplaced) {
    input().SetAutopilot(std::make_unique<Pilot>());
    w.RunFrames(3, 0.05f);
    EXPECT_EQ(frames(), (std::vector<std::string>{"--- s00", "D-H s10", "--H s00"}));
    EXPECT_FLOAT_EQ(input().GetAxis("Vertical"), 0.5f);
    input().SetAutopilot(nullptr);
    w.RunFrames(1, 0.05f);
    // Removing the autopilot releases what it held, so the game sees a proper release edge in the
    // next frame and in one physics step instead of a button stuck down.
    EXPECT_EQ(frames().back(), "-U- s01");
}

TEST_F(Input, ScriptedRunPressesButtonsMovesAxesAndTouchesTheScreen) {
    w.Register<Reader>();
    // Loading adds the canvas beside the Player from SetUp, whose Reader goes on recording.
    // Measured from the middle of the screen, the stick sits at (512 - 300, 288 - 100) = (212,
    // 188), which is where the touch begins.
    w.Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Fire", "components": [{"type": "RectTransform", "anchoredPosition": [300, -100], "sizeDelta": [120, 120]},
                                        {"type": "Image"}, {"type": "OnScreenButton", "buttonName": "Jump"}]},
        {"name": "Stick", "components": [{"type": "RectTransform", "anchoredPosition": [-300, -100], "sizeDelta": [200, 200]},
                                         {"type": "Image"}, {"type": "OnScreenStick", "movementRange": 100}]}]}]})");
    TempDir dir;
    // Frame numbers count from 0, so an event at frame n shows in the trace at index n. The last
    // event uses time instead: at 0.05 s a frame, 0.45 s is frame 9.
    std::ofstream(dir / "run.json") << R"({"events": [
        {"frame": 1, "press": "Jump"}, {"frame": 2, "release": "Jump"},
        {"frame": 3, "axis": "SummonHorizontal", "value": 0.75},
        {"frame": 4, "click": "Canvas/Fire"},
        {"frame": 6, "touchDown": [212, 188]}, {"frame": 7, "touchMove": [242, 188]}, {"frame": 8, "touchMove": [262, 168]},
        {"time": 0.45, "touchUp": [262, 168]}]})";
    input().RunScript(ScriptTimeline::Load(dir / "run.json"));
    std::vector<Vec2> stick;
    for (int i = 0; i < 10; ++i) {
        w.RunFrames(1, 0.05f);
        stick.emplace_back(input().GetAxis("Horizontal"), input().GetAxis("Vertical"));
    }
    // The click on Fire at frame 4 goes down and up within one frame, which gives "DU-" and one
    // press and one release for the physics steps.
    EXPECT_EQ(frames(), (std::vector<std::string>{"--- s00", "D-H s10", "-U- s01", "--- s00", "DU- s11", "--- s00",
                                                  "--- s00", "--- s00", "--- s00", "--- s00"}));
    EXPECT_FLOAT_EQ(input().GetAxis("SummonHorizontal"), 0.75f);
    // Frame counts and times run from the script's first frame.
    EXPECT_EQ(stick[6], Vec2(0.0f, 0.0f)) << "touched, not yet moved";
    // Deflection is the finger's offset divided by movementRange: (242 - 212) / 100 = 0.3, and in
    // the next frame (50, -20) / 100 = (0.5, -0.2).
    EXPECT_EQ(stick[7], Vec2(0.3f, 0.0f));
    EXPECT_EQ(stick[8], Vec2(0.5f, -0.2f));
    EXPECT_EQ(stick[9], Vec2(0.0f, 0.0f)) << "let go at 0.45 s";
    EXPECT_TRUE(input().scriptsFinished());
}

TEST_F(Input, ATypeEventFillsTheFieldThroughItsLimitAndContentTypeThenEndsTheEdit) {
    w.Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Code", "components": [{"type": "RectTransform", "sizeDelta": [200, 40]}, {"type": "Image"},
                                        {"type": "InputField", "characterLimit": 4, "contentType": "IntegerNumber"}]}]}]})");
    auto& field = w.Get<InputField>("Canvas/Code");
    std::vector<std::string> changes, ends;
    // The listeners are attached before the script runs, since the whole text is typed within a
    // single frame.
    field.onValueChanged.AddListener([&](const std::string& t) { changes.push_back(t); });
    field.onEndEdit.AddListener([&](const std::string& t) { ends.push_back(t); });
    TempDir dir;
    std::ofstream(dir / "run.json") << R"({"events": [{"frame": 1, "type": "Canvas/Code", "text": "1a2-34567"},
        {"frame": 2, "type": "Canvas/Nothing", "text": "1"}]})";
    input().RunScript(ScriptTimeline::Load(dir / "run.json"));
    w.RunFrames(3, 0.05f);
    EXPECT_EQ(field.text, "1234") << "letters refused, cut at the limit";
    // Characters go in one at a time and only accepted ones raise a change: "a" and the inner "-"
    // are refused, and 5, 6 and 7 no longer fit after four digits.
    EXPECT_EQ(changes, (std::vector<std::string>{"1", "12", "123", "1234"}));
    EXPECT_EQ(ends, (std::vector<std::string>{"1234"}));
    EXPECT_FALSE(field.isFocused());
    // A missing target is logged and the run goes on; unlike a malformed script, it does not
    // throw.
    EXPECT_TRUE(w.LogContains("no input field Canvas/Nothing"));
}

TEST(InputScript, BrokenScriptsFailNamingTheEntry) {
    // Each text is well-formed JSON, so the failure has to come from the timeline's own checks.
    // The expected messages are fragments, and entries are counted from 0, so a bad second event
    // is events[1].
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {R"([])", "an object with an \"events\" list"},
        {R"({"events": [{"press": "Jump"}]})", "events[0]: give exactly one of \"time\" and \"frame\""},
        {R"({"events": [{"time": 1, "frame": 2, "press": "Jump"}]})", "events[0]"},
        {R"({"events": [{"time": 1}]})", "exactly one action"},
        {R"({"events": [{"time": 1, "press": "A"}, {"time": 2, "axis": "H", "value": 3}]})", "events[1]: \"value\""},
        {R"({"events": [{"time": 1, "axis": "H"}]})", "needs a \"value\""},
        {R"({"events": [{"time": -1, "tap": "A"}]})", "not negative"},
        {R"({"events": [{"time": 1, "clickAt": [1]}]})", "[x, y]"},
        {R"({"events": [{"time": 1, "jump": "A"}]})", "unknown entry \"jump\""},
        {R"({"events": [{"time": 1, "type": "Canvas/Name"}]})", "\"text\" goes with a \"type\" event"},
        {R"({"events": [{"time": 1, "tap": "A", "text": "x"}]})", "\"text\" goes with a \"type\" event"},
    };
    for (const auto& c : cases) {
        try {
            // The name passed here is only a label for messages; no file is read.
            ScriptTimeline::Parse(nlohmann::json::parse(c.text), "run.json");
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find("run.json"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // An unreadable file raises the same error type as a bad script, so callers need a single
    // handler.
    EXPECT_THROW(ScriptTimeline::Load("/no/such/script.json"), LoadError);
}

}  // namespace
}  // namespace cf::test
