#pragma once
// The transport plane and the jump areas. The plane does not move itself: the match
// controllers fly it. It offers them its route ends, its exit point and its engine sound;
// the jump areas over the land open the jump while the plane is above them and push the
// local player out when the plane leaves the land on the far side of its route.

#include <glm/vec3.hpp>

#include "engine/core/world.h"

namespace cf {
class Collider;
}

namespace game {

class Airship : public cf::Component, public cf::SingleInstance<Airship> {
public:
    glm::vec3 left{0};   // route start, world coordinates (online)
    glm::vec3 right{0};  // route end

    // Remote-call receiver: the master's route, buffered for clients that join later.
    void SetFlyPointa(glm::vec3 _left, glm::vec3 _right);
    // The match scene's controller takes the plane over: volume, followers and camera on the
    // plane, the plane at its route start, and the controller's exit point.
    void Init();

    void OnCreate();
    void OnStart();
    void OnSceneLoaded();
    static void Describe(cf::TypeBuilder<Airship>& t);

private:
    void SetVolume();
};

// The propeller: a fixed 30 degrees of roll each rendered frame.
class PlaneAnim : public cf::Component {
public:
    float z = 0;
    void OnFrame();
    static void Describe(cf::TypeBuilder<PlaneAnim>& t) { CF_FIELD(t, z); }
};

class LandTrigger : public cf::Component {
public:
    void OnTriggerEnter(cf::Collider& other);
    void OnTriggerExit(cf::Collider& other);
    static void Describe(cf::TypeBuilder<LandTrigger>&) {}
};

class LandTriggerOffline : public cf::Component {
public:
    void OnTriggerEnter(cf::Collider& other);
    void OnTriggerExit(cf::Collider& other);
    static void Describe(cf::TypeBuilder<LandTriggerOffline>&) {}
};

}  // namespace game
