#pragma once
// The offline bot's animation driver: turns the bot's weapon family and weapon state into
// the parameters of its body's animator (child "SA_Character"). The bot adds it at run time
// and calls it from its state steps; it has no step of its own.

#include <cstdint>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/world.h"

namespace game {

// A weapon family; 0 (no member) is a bot without a weapon.
enum class WeaponIndex : std::int32_t {
    MiniGun = 10, RPG = 11, HandGun = 9, Auto = 4, Auto0 = 5, Shotgun = 6, Rifle = 7, Rifle0 = 8, SubMachineGun = 3
};

// An animation state within a family.
enum class WeaponType : std::int32_t {
    MiniGun_Idle = 0, MiniGun, RPG_Idle, RPG_Shoot, HandGun_Shoot, HandGun_Idle, HandGun_Reload, Auto_Idle,
    Auto_SingleShot, Auto_FullAuto_Shoot, Auto_Reload, Auto_Idle_0, Auto_SingleShot_0, Auto_FullAuto_Shoot_0,
    Auto_Reload_0, Shotgun_Idle, Shotgun_Shoot, Shotgun_Reload, Rifle_Idle, Rifle_Shoot_Reload, Rifle_Shoot_Reload_0,
    Rifle_Idle_0, SubMachineGun_Reload, SubMachineGun_FullAuto_Shoot, SubMachineGun_SingleShot, SubMachineGun_Idle
};

class EnemyBehaviorState : public cf::Component {
public:
    cf::Ref<cf::Animator> m_Animator;
    WeaponType m_WeaponType = WeaponType::MiniGun_Idle;  // the last state passed in
    WeaponIndex m_WeaponIndex{};
    std::string m_GunName;

    // The animator's "WeaponType_int" of a family; 0 outside the families.
    static std::int32_t FamilyNumber(WeaponIndex weaponIndex);

    // Stores the state, then sets the family number and the state's bools; outside the
    // families (no weapon) only the state is stored.
    void SetGunAnimation(WeaponIndex weaponIndex, WeaponType type);
    void SetNoWeapon();
    void SetRun(bool B);
    void SetWallk(bool B);
    void WallkRunToIdle();
    void SetIdleAnimation(std::int32_t number);
    // One of the eight idles at random.
    void SetIdleAnimation();
    void ArmedAnimation(WeaponIndex weaponIndex);
    void SetShoot(bool B);
    void SetReload(bool B);
    void SetFullAuto(bool B);
    void SetJump(bool B);
    void SetFall(bool B);
    void SetCrouch(bool B);
    // The death clip's number is kept to 1 or 2.
    void SetDeath(bool B, std::int32_t index);

    static void Describe(cf::TypeBuilder<EnemyBehaviorState>& t);

private:
    void Bool(const char* name, bool value);
    void HandGunStates();
    void AutoStates();
    void ShotgunStates();
};

}  // namespace game

template <>
struct cf::EnumNames<game::WeaponIndex> {
    static constexpr std::pair<game::WeaponIndex, std::string_view> values[] = {
        {game::WeaponIndex::MiniGun, "MiniGun"}, {game::WeaponIndex::RPG, "RPG"},
        {game::WeaponIndex::HandGun, "HandGun"}, {game::WeaponIndex::Auto, "Auto"},
        {game::WeaponIndex::Auto0, "Auto0"},     {game::WeaponIndex::Shotgun, "Shotgun"},
        {game::WeaponIndex::Rifle, "Rifle"},     {game::WeaponIndex::Rifle0, "Rifle0"},
        {game::WeaponIndex::SubMachineGun, "SubMachineGun"}};
};

template <>
struct cf::EnumNames<game::WeaponType> {
    static constexpr std::pair<game::WeaponType, std::string_view> values[] = {
        {game::WeaponType::MiniGun_Idle, "MiniGun_Idle"},
        {game::WeaponType::MiniGun, "MiniGun"},
        {game::WeaponType::RPG_Idle, "RPG_Idle"},
        {game::WeaponType::RPG_Shoot, "RPG_Shoot"},
        {game::WeaponType::HandGun_Shoot, "HandGun_Shoot"},
        {game::WeaponType::HandGun_Idle, "HandGun_Idle"},
        {game::WeaponType::HandGun_Reload, "HandGun_Reload"},
        {game::WeaponType::Auto_Idle, "Auto_Idle"},
        {game::WeaponType::Auto_SingleShot, "Auto_SingleShot"},
        {game::WeaponType::Auto_FullAuto_Shoot, "Auto_FullAuto_Shoot"},
        {game::WeaponType::Auto_Reload, "Auto_Reload"},
        {game::WeaponType::Auto_Idle_0, "Auto_Idle_0"},
        {game::WeaponType::Auto_SingleShot_0, "Auto_SingleShot_0"},
        {game::WeaponType::Auto_FullAuto_Shoot_0, "Auto_FullAuto_Shoot_0"},
        {game::WeaponType::Auto_Reload_0, "Auto_Reload_0"},
        {game::WeaponType::Shotgun_Idle, "Shotgun_Idle"},
        {game::WeaponType::Shotgun_Shoot, "Shotgun_Shoot"},
        {game::WeaponType::Shotgun_Reload, "Shotgun_Reload"},
        {game::WeaponType::Rifle_Idle, "Rifle_Idle"},
        {game::WeaponType::Rifle_Shoot_Reload, "Rifle_Shoot_Reload"},
        {game::WeaponType::Rifle_Shoot_Reload_0, "Rifle_Shoot_Reload_0"},
        {game::WeaponType::Rifle_Idle_0, "Rifle_Idle_0"},
        {game::WeaponType::SubMachineGun_Reload, "SubMachineGun_Reload"},
        {game::WeaponType::SubMachineGun_FullAuto_Shoot, "SubMachineGun_FullAuto_Shoot"},
        {game::WeaponType::SubMachineGun_SingleShot, "SubMachineGun_SingleShot"},
        {game::WeaponType::SubMachineGun_Idle, "SubMachineGun_Idle"}};
};
