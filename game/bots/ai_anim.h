#pragma once
// The online bot's animation driver: writes the body's animator parameters (weapon
// family, running, shooting, reloading, death). The animator animates also off screen, so
// the clips' events (shots, reload end, footsteps) fire for bots that no camera sees.

#include <cstdint>

#include "engine/anim/animator.h"
#include "engine/core/world.h"

namespace game {

class AIAnim : public cf::Component {
public:
    cf::Ref<cf::Animator> animator;

    // The animator's weapon family of a weapon id: 1 for 5, 10, 11; 4 for 13, 14; 7 otherwise.
    static std::int32_t WeaponFamily(std::int32_t WeaponType);

    void Init(std::int32_t WeaponType, bool FullAuto);
    void SetWeaponType(std::int32_t WeaponType);
    void OnGroundAnim(bool GroundValue);
    void OnRunAnim(float SpeedValue);
    void OnShootAnim(bool ShootValue);
    void OnReloadAnim(bool ReloadValue);
    void OnDeathAnim();
    void SetWeaponFullAuto(bool FullAuto);
    bool GetShootStatus() const;
    bool GetGroundStatus() const;

    void OnCreate();
    static void Describe(cf::TypeBuilder<AIAnim>& t);

private:
    cf::Animator* Body();
};

}  // namespace game
