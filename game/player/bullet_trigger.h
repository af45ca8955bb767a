#pragma once
// The rocket: created where a rocket's ray hit, it blasts what it touches there (online a
// bot or another player, credited to the shooter; offline a bot) and is gone a moment later.

#include "engine/core/world.h"
#include "engine/physics/collider.h"

namespace game {

class PlayerMoveControl;

// What both rockets share.
class RocketBlast : public cf::Component {
public:
    static constexpr float kDamage = 1000;
    float lifeTime = 1;  // seconds from its creation to its removal

    void OnStart();
    static void Describe(cf::TypeBuilder<RocketBlast>& t);

protected:
    void ShowDamage(bool toLocalPlayer);
};

class BulletTrigger : public RocketBlast {
public:
    cf::Ref<PlayerMoveControl> curPlayer;  // the shooter, on every client

    void OnTriggerEnter(cf::Collider& other);
    static void Describe(cf::TypeBuilder<BulletTrigger>& t);
};

class BulletTriggerOffline : public RocketBlast {
public:
    void OnTriggerEnter(cf::Collider& other);
    static void Describe(cf::TypeBuilder<BulletTriggerOffline>& t) { t.Base<RocketBlast>(); }
};

}  // namespace game
