/*
 * Fills a bot's weapon record from a fixed table. Both Init forms set the id first and then call
 * RefreshWeaponData, which looks that id up and passes its row to WriteGunData.
 */
#include "game/bots/ai_weapon.h"

namespace game {

namespace {

struct WeaponStats {
    std::int32_t id, ammo, ammoMax, damage, range;
    float interval;
    bool fullAuto;
};

// The automatic rifles start with 30 cartridges and refill 10 at a time.
constexpr std::array<WeaponStats, 8> kTable = {{
    {5, 12, 12, 105, 40, 0.3f, false},
    {10, 30, 30, 19, 80, 0.08f, true},
    {11, 7, 7, 46, 40, 0.5f, false},
    {13, 1, 1, 225, 60, 3.0f, false},
    {14, 30, 10, 225, 60, 0.08f, true},
    {16, 30, 10, 38, 60, 0.08f, true},
    {17, 30, 10, 35, 65, 0.08f, true},
    {18, 30, 10, 23, 55, 0.08f, true},
}};

}  // namespace

void AIWeapon::Init(cf::Random& random) {
    // The exclusive upper bound gives positions 0 to 7. Each id in weaponTypes also has a row in
    // kTable, so a random pick finds its stats; an id added to one needs adding to the other.
    weaponType = weaponTypes[static_cast<std::size_t>(random.Range(0, static_cast<std::int32_t>(weaponTypes.size())))];
    RefreshWeaponData();
}

void AIWeapon::Init(std::int32_t WeaponType) {
    weaponType = WeaponType;
    RefreshWeaponData();
}

void AIWeapon::RefreshWeaponData() {
    for (const WeaponStats& s : kTable) {
        if (s.id != weaponType) continue;
        // For id 5 this writes 12 rounds, damage 105 and range 40.
        WriteGunData(s.ammo, s.ammoMax, s.damage, s.range, s.interval, s.fullAuto);
        return;
    }
}

void AIWeapon::WriteGunData(std::int32_t Ammo, std::int32_t AmmoMax, std::int32_t WeaponDamage,
                            std::int32_t ShootRange, float ShootTime, bool FullAuto) {
    ammo = Ammo;
    ammoMax = AmmoMax;
    weaponDamage = WeaponDamage;
    shootRange = ShootRange;
    shootTime = ShootTime;
    fullAuto = FullAuto;
}

}  // namespace game
