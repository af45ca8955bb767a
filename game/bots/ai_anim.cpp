/*
 * Passes the bot's state on to its animator as named parameters. The setters reach it through
 * Body(), which finds and caches it, and do nothing when there is none. Init turns a weapon id
 * into a family first, while SetWeaponType writes its argument unchanged.
 */
#include "game/bots/ai_anim.h"

namespace game {

std::int32_t AIAnim::WeaponFamily(std::int32_t WeaponType) {
    switch (WeaponType) {
        case 5: case 10: case 11: return 1;
        case 13: case 14: return 4;
        default: return 7;
    }
}

// Searches only while the reference is empty, so a failed search is tried again at the next call.
cf::Animator* AIAnim::Body() {
    if (!animator) animator = gameObject().GetComponentInChildren<cf::Animator>(true);
    return animator.get();
}

void AIAnim::OnCreate() {
    if (auto* a = Body()) a->cullingMode = cf::AnimatorCullingMode::AlwaysAnimate;
}

// Id 10, for example, is written as family 1; the second argument has no effect here.
void AIAnim::Init(std::int32_t WeaponType, bool) { SetWeaponType(WeaponFamily(WeaponType)); }

void AIAnim::SetWeaponType(std::int32_t WeaponType) {
    if (auto* a = Body()) a->SetInteger("WeaponType_int", WeaponType);
}

void AIAnim::OnGroundAnim(bool GroundValue) {
    if (auto* a = Body()) a->SetBool("Grounded", GroundValue);
}

void AIAnim::OnRunAnim(float SpeedValue) {
    if (auto* a = Body()) a->SetFloat("Speed_f", SpeedValue);
}

void AIAnim::OnShootAnim(bool ShootValue) {
    if (auto* a = Body()) a->SetBool("Shoot_b", ShootValue);
}

void AIAnim::OnReloadAnim(bool ReloadValue) {
    if (auto* a = Body()) a->SetBool("Reload_b", ReloadValue);
}

void AIAnim::OnDeathAnim() {
    // Drawn before the animator check, so the world's random source advances even for a bot
    // without one.
    const std::int32_t type = world().random().Range(1, 3);
    if (auto* a = Body()) {
        a->SetInteger("DeathType_int", type);
        a->SetBool("Death_b", true);
    }
}

void AIAnim::SetWeaponFullAuto(bool FullAuto) {
    if (auto* a = Body()) a->SetBool("FullAuto_b", FullAuto);
}

// Being const, this can't call Body(): it reads false until the reference is set.
bool AIAnim::GetShootStatus() const { return animator && animator->GetBool("Shoot_b"); }
bool AIAnim::GetGroundStatus() const { return animator && animator->GetBool("Grounded"); }

void AIAnim::Describe(cf::TypeBuilder<AIAnim>& t) {
    CF_FIELD(t, animator);
    CF_METHOD(t, Init);
    CF_METHOD(t, OnRunAnim);
    CF_METHOD(t, OnShootAnim);
    CF_METHOD(t, OnReloadAnim);
    CF_METHOD(t, OnDeathAnim);
}

}  // namespace game
