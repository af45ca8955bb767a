#pragma once
// The stored settings the player core reads, each named once with its type and default.

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/settings/setting_key.h"
#include "game/core/character_settings.h"

namespace game::keys {

inline constexpr cf::SettingKey<float> kTurnSpeed{"TurnSpeed", 2.0f};
inline constexpr cf::IndexedSettingKey<std::int32_t> kRoleHp{"RoleHp", 100};

// The shop's one-match purchases (1 = bought for the next match), the chosen shop helmet
// (-1 none) and the equipment points of shop helmets and hero characters.
inline constexpr cf::SettingKey<std::int32_t> kBuyHelmet{"BuyHelmet", 0};
inline constexpr cf::SettingKey<std::int32_t> kBuyArmour{"BuyArmour", 0};
inline constexpr cf::SettingKey<std::int32_t> kBuyMedical{"BuyMedical", 0};
inline constexpr cf::SettingKey<std::int32_t> kHelmet{"Helmet", -1};
inline constexpr cf::IndexedSettingKey<std::int32_t> kHelmetHp{"HelmetHp", 0};
inline constexpr cf::IndexedSettingKey<std::int32_t> kHelmetProperties{"HelmetProperties", 0};
inline constexpr cf::IndexedSettingKey<std::int32_t> kArmourProperties{"ArmourProperties", 0};
inline constexpr int kShopHelmetModels = 39;  // helmet models under a shop helmet view

// The chosen shop helmet, or -1: a stored index outside the shop's helmets reads as none
// (the store may have been edited), and the stored value is left as it is.
inline std::int32_t ChosenShopHelmet(const cf::StoredSettings& s) {
    const std::int32_t h = cf::Get(s, kHelmet);
    return h >= 0 && h < kShopHelmetModels ? h : -1;
}

// The chosen character's maximum health. A stored maximum below 1 reads as the default, so
// an edited store neither starts the player dead nor divides its health bar by zero.
inline std::int32_t ChosenCharacterMaxHp(const cf::StoredSettings& s) {
    const std::int32_t hp = cf::Get(s, kRoleHp, ChosenCharacter(s));
    return hp > 0 ? hp : kRoleHp.fallback;
}

// A stored turn speed that is not a number reads as the default: the camera would never
// come back from it.
inline float CameraTurnSpeed(const cf::StoredSettings& s) {
    const float speed = cf::Get(s, kTurnSpeed);
    return std::isfinite(speed) ? speed : kTurnSpeed.fallback;
}

}  // namespace game::keys
