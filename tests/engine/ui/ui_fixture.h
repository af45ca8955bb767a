/*
 * Gives the UI tests a prepared world and a component that writes down each call it receives.
 * PrepareUi registers the types and sets the screen, LoadUi wraps a test's elements in a scene
 * with a canvas, and Bind produces the event entries that lead from an element to Handler. Tests
 * then compare the recorded strings in order.
 */
#pragma once
// A 1024 x 576 screen with a canvas of the same reference size, so canvas units are pixels
// and the canvas's centre is the screen point (512, 288).

#include <gtest/gtest.h>

#include <sstream>

#include "engine/presentation/presentation.h"
#include "engine/render/display.h"
#include "engine/ui/ui_service.h"
#include "tests/support/test_world.h"

namespace cf::test {

class Handler : public Component {
public:
    std::vector<std::string> got;
    void Clicked(std::string s) { got.push_back(s); }
    void Value(float v) {
        std::ostringstream o;
        o << "v" << v;
        got.push_back(o.str());
    }
    void Flag(bool b) { got.push_back(b ? "on" : "off"); }
    void Typed(std::string s) { got.push_back("typed " + s); }
    void Ended(std::string s) { got.push_back("ended " + s); }
    void Scrolled(glm::vec3 p) {
        std::ostringstream o;
        o << "scroll " << p.x;
        got.push_back(o.str());
    }
    void OnShowPasswordToggle(UiSender s) {
        // A sender that isn't a Toggle gives null here and is recorded as "masked", the same as a
        // toggle that is off.
        auto* t = s.As<Toggle>();
        got.push_back(t && t->isOn ? "shown" : "masked");
    }
    static void Describe(TypeBuilder<Handler>& t) {
        CF_METHOD(t, Clicked);
        CF_METHOD(t, Value);
        CF_METHOD(t, Flag);
        CF_METHOD(t, Typed);
        CF_METHOD(t, Ended);
        CF_METHOD(t, Scrolled);
        CF_METHOD(t, OnShowPasswordToggle);
    }
};

inline void PrepareUi(TestWorld& w) {
    RegisterPresentationTypes(w.world());
    // Must precede LoadUi, whose scene names the Handler type.
    w.Register<Handler>();
    w->Service<Display>().SetResolution(1024, 576, true);
}

// The elements go under "Canvas"; "Handler" receives the bound calls.
inline void LoadUi(TestWorld& w, const std::string& children) {
    w.Load(R"({"objects": [{"name": "Handler", "components": [{"type": "Handler"}]},
                           {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" + children + "]}]}");
}

class UiTest : public ::testing::Test {
protected:
    void SetUp() override { PrepareUi(w); }
    // The member hides the free function of the same name, so the call has to be qualified.
    void LoadUi(const std::string& children) { cf::test::LoadUi(w, children); }
    UiService& ui() { return w->Service<UiService>(); }
    std::vector<std::string>& got() { return w.Get<Handler>("Handler").got; }
    void Frame() { w.RunFrames(1); }
    TestWorld w;
};

// The extra text is pasted in right after the method's closing quote, so it must start with a
// comma: passing , "arg": "ok" adds an argument to the entry.
inline std::string Bind(const std::string& method, const std::string& extra = "") {
    return R"([{"target": {"ref": "Handler"}, "method": ")" + method + "\"" + extra + "}]";
}

}  // namespace cf::test
