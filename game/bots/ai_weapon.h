#pragma once
// The weapon an online bot holds: its id and the magazine, damage, reach and fire interval
// of that weapon, filled from a fixed table by id. A plain record; the bot replaces it at
// every weapon change.

#include <array>
#include <cstdint>

#include "engine/math/random.h"

namespace game {

class AIWeapon {
public:
    std::int32_t weaponType = 0;
    std::int32_t ammo = 0;
    std::int32_t ammoMax = 0;
    std::int32_t weaponDamage = 0;
    std::int32_t shootRange = 5;
    float shootTime = 0.2f;
    bool fullAuto = true;
    // The weapon ids a bot may be given.
    static constexpr std::array<std::int32_t, 8> weaponTypes = {5, 10, 11, 13, 14, 16, 17, 18};

    // A random id of `weaponTypes`, each equally likely, and its stats.
    void Init(cf::Random& random);
    void Init(std::int32_t WeaponType);
    // The table's stats for `weaponType`; an id outside the table changes nothing.
    void RefreshWeaponData();
    void WriteGunData(std::int32_t Ammo, std::int32_t AmmoMax, std::int32_t WeaponDamage, std::int32_t ShootRange,
                      float ShootTime, bool FullAuto);
};

}  // namespace game
