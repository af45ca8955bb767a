#pragma once
// A world with the physics types registered, a recorder of trigger and contact
// callbacks, and helpers that build the small scenes the physics tests need.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "tests/support/test_world.h"

namespace cf::test {

// Writes "<object>.<event>:<other object>" for every trigger and contact callback.
class PhysicsRecorder : public Component {
public:
    std::vector<std::string> events;
    std::vector<Contact> contacts;
    void OnTriggerEnter(Collider& c) { Add("enter", c); }
    void OnTriggerExit(Collider& c) { Add("exit", c); }
    void OnTriggerStay(Collider&) { ++stays; }
    void OnContactBegin(const Contact& c) {
        Add("begin", *c.collider);
        contacts.push_back(c);
    }
    void OnContactEnd(const Contact& c) { Add("end", *c.collider); }
    int stays = 0;

private:
    void Add(const char* what, Collider& other) {
        events.push_back(gameObject().name() + "." + what + ":" + other.gameObject().name());
    }
};

// Walks its character controller at `speed` (units per second) every physics step.
class Walker : public Component {
public:
    glm::vec3 speed{0.0f};
    int steps = 0;
    void OnPhysicsStep() {
        ++steps;
        if (auto* cc = GetComponent<CharacterController>()) cc->SimpleMove(speed);
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() {
        RegisterPhysicsTypes(w->content());
        w.Register<PhysicsRecorder, Walker>();
        w->content().SetLayerName(8, "Items");
        w->content().SetLayerName(15, "Environment");
    }
    PhysicsWorld& physics() { return Physics(w.world()); }
    // A static box; its top face at y = 0 when placed at (0, -0.5, 0) with size (s, 1, s).
    GameObject& Box(const std::string& name, glm::vec3 pos, glm::vec3 size, int layer = 0, bool trigger = false) {
        GameObject& o = w->CreateObject(name);
        o.transform().SetPosition(pos);
        o.SetLayer(layer);
        auto& b = o.AddComponent<BoxCollider>();
        b.SetSize(size);
        b.SetTrigger(trigger);
        return o;
    }
    GameObject& Ground(float size = 100) { return Box("Ground", {0, -0.5f, 0}, {size, 1, size}, 15); }
    // A walking character: capsule of height 2 and radius 0.5 with its feet at `feet`.
    CharacterController& Character(const std::string& name, glm::vec3 feet, glm::vec3 speed = glm::vec3(0.0f)) {
        GameObject& o = w->CreateObject(name);
        o.transform().SetPosition(feet);
        auto& cc = o.AddComponent<CharacterController>();
        cc.SetCenter({0, 1, 0});
        o.AddComponent<Walker>().speed = speed;
        return cc;
    }
    void Step(int steps = 1) { w.RunFrames(steps, w->time().fixedDeltaTime); }
    std::vector<std::string> Events(const std::string& path) { return w.Get<PhysicsRecorder>(path).events; }

    TestWorld w;
};

}  // namespace cf::test
