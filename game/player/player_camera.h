#pragma once
// The third-person player camera and the overhead name marker: the fields the movement
// and the match controllers set.

#include "engine/core/world.h"

namespace game {

class PlayerCamera : public cf::Component, public cf::SingleInstance<PlayerCamera> {
public:

    cf::Ref<cf::GameObject> target;  // the look point the camera orbits
    float distance = 6;
    float distanceMax = 6;
    float turnSpeed = 2;
    float x = 0;  // orbit angles, degrees
    float y = 0;
    bool Begin = false;

    // The far clip for the view from the ground.
    void SetClippingPlanesFar() {}

    static void Describe(cf::TypeBuilder<PlayerCamera>& t) {
        CF_FIELD(t, target);
        CF_FIELD(t, distance);
        CF_FIELD(t, distanceMax);
        CF_FIELD(t, turnSpeed);
    }
};

class PlayerConvas : public cf::Component, public cf::SingleInstance<PlayerConvas> {
public:
    cf::Ref<cf::GameObject> target;
};

}  // namespace game
