/*
 * Translates a weapon family and state, and movement, idle and death requests, into animator
 * parameters. `SetGunAnimation` is the main entry: it stores the state, writes the family number
 * and lets the family's own method set the bools. The parameters keep their values between calls,
 * so what a state leaves unset carries over from the one before. Without an animator the calls
 * change no parameter.
 */
#include "game/bots/enemy_behavior_state.h"

#include <algorithm>

namespace game {

// The animator counts families differently from the enum: `HandGun` is 9 in the enum but 1 here,
// `Auto` is 4 but 2. Do not cast one into the other.
std::int32_t EnemyBehaviorState::FamilyNumber(WeaponIndex weaponIndex) {
    switch (weaponIndex) {
        case WeaponIndex::HandGun: return 1;
        case WeaponIndex::Auto: return 2;
        case WeaponIndex::Auto0: return 3;
        case WeaponIndex::Shotgun: return 4;
        case WeaponIndex::Rifle: return 5;
        case WeaponIndex::Rifle0: return 6;
        case WeaponIndex::SubMachineGun: return 7;
        case WeaponIndex::RPG: return 8;
        case WeaponIndex::MiniGun: return 9;
    }
    // Reached by a value with no enumerator, such as the 0 of an unarmed bot.
    return 0;
}

void EnemyBehaviorState::Bool(const char* name, bool value) {
    if (m_Animator) m_Animator->SetBool(name, value);
}

void EnemyBehaviorState::SetGunAnimation(WeaponIndex weaponIndex, WeaponType type) {
    // Must be stored before the dispatch, because the family methods read `m_WeaponType` and not
    // the argument.
    m_WeaponType = type;
    const std::int32_t family = FamilyNumber(weaponIndex);
    if (family == 0) return;
    if (m_Animator) m_Animator->SetInteger("WeaponType_int", family);
    // `HandGun` with `HandGun_Reload` ends as "WeaponType_int" 1, "Shoot_b" false and "Reload_b"
    // true. A state from another family still sets the number but matches no case, so the bools
    // stay as they were.
    switch (weaponIndex) {
        case WeaponIndex::HandGun: HandGunStates(); break;
        case WeaponIndex::Auto: AutoStates(); break;
        case WeaponIndex::Shotgun: ShotgunStates(); break;
        default: break;  // no bot carries the other families: their number alone
    }
}

void EnemyBehaviorState::HandGunStates() {
    switch (m_WeaponType) {
        case WeaponType::HandGun_Shoot: Bool("Shoot_b", true), Bool("Reload_b", false); break;
        case WeaponType::HandGun_Idle: Bool("Shoot_b", false), Bool("Reload_b", false); break;
        case WeaponType::HandGun_Reload: Bool("Shoot_b", false), Bool("Reload_b", true); break;
        default: break;
    }
}

void EnemyBehaviorState::AutoStates() {
    switch (m_WeaponType) {
        // Only the single shot clears "FullAuto_b"; idle and reload leave it alone, and reload
        // leaves "Shoot_b" alone too.
        case WeaponType::Auto_SingleShot: Bool("Shoot_b", true), Bool("Reload_b", false), Bool("FullAuto_b", false); break;
        case WeaponType::Auto_Idle: Bool("Shoot_b", false), Bool("Reload_b", false); break;
        case WeaponType::Auto_Reload: Bool("Reload_b", true); break;
        default: break;
    }
}

// The shotgun's shoot and idle leave "Reload_b" as the reload left it.
void EnemyBehaviorState::ShotgunStates() {
    switch (m_WeaponType) {
        case WeaponType::Shotgun_Shoot: Bool("Shoot_b", true); break;
        case WeaponType::Shotgun_Idle: Bool("Shoot_b", false), Bool("FullAuto_b", false); break;
        case WeaponType::Shotgun_Reload: Bool("Reload_b", true); break;
        default: break;
    }
}

void EnemyBehaviorState::SetNoWeapon() {
    if (m_Animator) m_Animator->SetInteger("WeaponType_int", 0);
}

// `B` goes only into "Static_b"; the speed is written either way. Running and walking differ just
// in that speed, 0.6 against 0.3, and `WallkRunToIdle` brings it back to 0.
void EnemyBehaviorState::SetRun(bool B) {
    Bool("Static_b", B);
    if (m_Animator) m_Animator->SetFloat("Speed_f", 0.6f);
}

void EnemyBehaviorState::SetWallk(bool B) {
    Bool("Static_b", B);
    if (m_Animator) m_Animator->SetFloat("Speed_f", 0.3f);
}

void EnemyBehaviorState::WallkRunToIdle() {
    if (m_Animator) m_Animator->SetFloat("Speed_f", 0);
}

// Zeroes the speed as well, so choosing an idle also ends a walk or run. The number is passed on
// unchecked; the bot itself uses -1.
void EnemyBehaviorState::SetIdleAnimation(std::int32_t number) {
    if (!m_Animator) return;
    m_Animator->SetFloat("Speed_f", 0);
    m_Animator->SetInteger("Animation_int", number);
}

// The upper bound is exclusive: the numbers drawn are 1 to 8.
void EnemyBehaviorState::SetIdleAnimation() { SetIdleAnimation(world().random().Range(1, 9)); }

// Writes the enum's own value rather than the family number, so `HandGun` gives 9 here and 1
// through `SetGunAnimation`. Values above 11, the highest enumerator, are ignored.
void EnemyBehaviorState::ArmedAnimation(WeaponIndex weaponIndex) {
    if (m_Animator && static_cast<std::int32_t>(weaponIndex) <= 11)
        m_Animator->SetInteger("WeaponType_int", static_cast<std::int32_t>(weaponIndex));
}

void EnemyBehaviorState::SetShoot(bool B) { Bool("Shoot_b", B); }
void EnemyBehaviorState::SetReload(bool B) { Bool("Reload_b", B); }
void EnemyBehaviorState::SetFullAuto(bool B) { Bool("FullAuto_b", B); }
void EnemyBehaviorState::SetJump(bool B) { Bool("Jumping", B); }
void EnemyBehaviorState::SetFall(bool B) { Bool("Grounded", B); }
void EnemyBehaviorState::SetCrouch(bool B) { Bool("Crouch_b", B); }

void EnemyBehaviorState::SetDeath(bool B, std::int32_t index) {
    Bool("Death_b", B);
    // An index of 0 becomes 1 and an index of 5 becomes 2. The number is written even when `B` is
    // false.
    if (m_Animator) m_Animator->SetInteger("DeathType_int", std::clamp(index, 1, 2));
}

void EnemyBehaviorState::Describe(cf::TypeBuilder<EnemyBehaviorState>& t) {
    CF_FIELD(t, m_Animator);
    CF_FIELD(t, m_WeaponType);
    CF_FIELD(t, m_WeaponIndex);
    CF_FIELD(t, m_GunName);
    CF_METHOD(t, SetNoWeapon);
    CF_METHOD(t, SetRun);
    CF_METHOD(t, SetWallk);
    CF_METHOD(t, WallkRunToIdle);
}

}  // namespace game
