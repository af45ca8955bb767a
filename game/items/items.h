#pragma once
// What loot on the ground carries: the weapon data of guns and melee weapons, the
// ammunition box, the scope level, the level of an armour or helmet item, and the network
// side of every ground item (its outline, its life across loads and its removal).

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <string_view>

#include "engine/core/fields.h"
#include "engine/core/world.h"
#include "engine/render/material.h"

namespace game {

// Ammunition families of the boxes.
enum class BulletBoxType : std::int32_t { Pistol = 0, Sniper = 1, Shotgun = 2, Rifle = 3 };
// The family a gun's ammunition belongs to; guns 1 and 2 (and anything not a gun) none.
std::optional<BulletBoxType> AmmoFamilyOf(std::int32_t weaponId);
}  // namespace game

template <>
struct cf::EnumNames<game::BulletBoxType> {
    static constexpr std::pair<game::BulletBoxType, std::string_view> values[] = {
        {game::BulletBoxType::Pistol, "Pistol"}, {game::BulletBoxType::Sniper, "Sniper"},
        {game::BulletBoxType::Shotgun, "Shotgun"}, {game::BulletBoxType::Rifle, "Rifle"}};
};

namespace game {

// Armour and helmet values by level 1..3; 0 outside.
float ArmourValue(std::int32_t level);
float HelmetValue(std::int32_t level);

class WeaponData : public cf::Component {
public:
    std::int32_t weaponID = 0;
    float weaponDamage = 0;
    float HeadShotDamage = 0;
    float fireTime = 0;
    float useBullet = 0;
    float bulletCount = 0;  // reserve that comes with the item
    std::int32_t fireRange = 50;
    float FireOffset = 0;
    float realUseBullet = 0;  // magazine that comes with the item

    // Remote-call receiver: the counts of a dropped gun, the same on every client.
    void SetDataValue(float _bulletCount, float _realUseBullet);
    static void Describe(cf::TypeBuilder<WeaponData>& t);
};

class BulletBox : public cf::Component {
public:
    BulletBoxType boxType = BulletBoxType::Pistol;
    float bulletCount = 0;
    static void Describe(cf::TypeBuilder<BulletBox>& t);
};

class AimPoint : public cf::Component {
public:
    std::int32_t Level = 1;
    static void Describe(cf::TypeBuilder<AimPoint>& t) { CF_FIELD(t, Level); }
};

class EqiupmemtLevel : public cf::Component {
public:
    std::int32_t eqiupmemtLevel = 1;
    cf::Ref<cf::GameObject> Level1, Level2, Level3;
    bool highLevel = false;

    // Remote-call receiver: the level the master chose; the look stays as first chosen.
    void SeteqiupmemtLevel(std::int32_t value);
    void OnStart();
    static void Describe(cf::TypeBuilder<EqiupmemtLevel>& t);
};

inline constexpr std::string_view kOutlineShader = "Objectify/Outline_Fresnel_Pulse_Cheap";

class NetItemData : public cf::Component {
public:
    std::shared_ptr<cf::Shader> s_BeattackShader;

    std::shared_ptr<cf::Shader> getBeAttackShader();
    // Remote-call receiver: the item's owner destroys it for the room; others do nothing.
    void DestroyThisThing();

    void OnStart();
    void OnSceneLoaded();
    static void Describe(cf::TypeBuilder<NetItemData>& t);
};

}  // namespace game
