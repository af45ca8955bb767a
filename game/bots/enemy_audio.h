#pragma once
// The receiver of the animation events of both bot bodies (online and offline): footsteps,
// jump, death, shot and reload sounds, and the two events that drive the online bot's
// shooting. It sits on the animated child of the bot and settles its owner once, when it
// is created: the online bot when a room is joined, else the offline bot.

#include "engine/core/world.h"
#include "engine/sound/sound.h"

namespace game {

class AIMotor;
class Enemy;

class EnemyAudio : public cf::Component {
public:
    cf::Ref<cf::AudioSource> enemyAudio;
    float volum = 1;
    cf::Ref<AIMotor> enemy;
    cf::Ref<Enemy> enemyOffline;

    void StepAudio();
    void JumpAudio();
    void DeathAudio();
    void ShootAudio();
    void ReloadAudio();
    void ReloadOver();
    void AttackMotion();

    void OnCreate();
    static void Describe(cf::TypeBuilder<EnemyAudio>& t);

private:
    // The weapon model in hand of whichever owner this body has, and its sound index.
    cf::GameObject* WeaponInHand(std::int32_t& index) const;
    void PlayWeapon(bool shot);
};

}  // namespace game
