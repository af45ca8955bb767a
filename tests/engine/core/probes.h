/*
 * Lets a test check the order of callbacks across several objects with one vector comparison,
 * since each entry joins the component's label to the callback's name.
 */
#pragma once
// Small components that write what happens to them into one shared event list.

#include <string>
#include <vector>

#include "engine/core/world.h"

namespace cf::test {

// The static inside an inline function is one object for the whole program, so all including files
// share it.
inline std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}

class Probe : public Component {
public:
    std::string label = "p";
    int frames = 0;
    int physicsSteps = 0;
    void OnCreate() { Events().push_back(label + ".create"); }
    void OnEnable() { Events().push_back(label + ".enable"); }
    void OnStart() { Events().push_back(label + ".start"); }
    void OnFrame() {
        ++frames;
        Events().push_back(label + ".frame");
    }
    // Leaves no event, so exact list comparisons do not depend on how many physics steps a frame
    // held.
    void OnPhysicsStep() { ++physicsSteps; }
    void OnAfterFrame() { Events().push_back(label + ".after"); }
    void OnDisable() { Events().push_back(label + ".disable"); }
    void OnDestroy() { Events().push_back(label + ".destroy"); }
    static void Describe(TypeBuilder<Probe>& t) { CF_FIELD(t, label); }
};

}  // namespace cf::test
