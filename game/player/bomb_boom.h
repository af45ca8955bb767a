#pragma once
// The airstrike shell: whatever touches its volume is hurt. Online it hits bots and players
// in nobody's name, on every client where its copy touches them; offline only the player.
// How long the shell lives and how far it reaches belong to its template.

#include "engine/core/fields.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"

namespace game {

class BombBoom : public cf::Component {
public:
    static constexpr float kDamage = 10000;

    void OnTriggerEnter(cf::Collider& other);
    static void Describe(cf::TypeBuilder<BombBoom>&) {}
};

class BombBoomOffline : public cf::Component {
public:
    static constexpr float kDamage = 100;

    void OnTriggerEnter(cf::Collider& other);
    static void Describe(cf::TypeBuilder<BombBoomOffline>&) {}
};

// Removes its object a set time after its creation: the shells' templates carry it, since
// the blasts themselves never time or remove themselves.
class TimedRemoval : public cf::Component {
public:
    float lifeTime = 3;  // seconds

    void OnStart() { world().Destroy(gameObject(), lifeTime); }
    static void Describe(cf::TypeBuilder<TimedRemoval>& t) { CF_FIELD(t, lifeTime); }
};

}  // namespace game
