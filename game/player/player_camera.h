#pragma once
// The third-person player camera and the overhead name marker: the fields the movement
// and the match controllers set.

#include "engine/core/world.h"

namespace game {

class PlayerCamera : public cf::Component {
public:
    static PlayerCamera* Instance() { return cf::InstanceOf<PlayerCamera>(); }

    cf::Ref<cf::GameObject> target;  // the look point the camera orbits
    float distance = 6;
    float distanceMax = 6;
    float turnSpeed = 2;
    float x = 0;  // orbit angles, degrees
    float y = 0;
    bool Begin = false;

    void OnCreate() { world().SetInstance(this); }
    // The far clip for the view from the ground.
    void SetClippingPlanesFar() {}

    static void Describe(cf::TypeBuilder<PlayerCamera>& t) {
        CF_FIELD(t, target);
        CF_FIELD(t, distance);
        CF_FIELD(t, distanceMax);
        CF_FIELD(t, turnSpeed);
    }
};

class PlayerConvas : public cf::Component {
public:
    static PlayerConvas* Instance() { return cf::InstanceOf<PlayerConvas>(); }
    cf::Ref<cf::GameObject> target;
    void OnCreate() { world().SetInstance(this); }
};

}  // namespace game
