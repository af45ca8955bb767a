#pragma once
// The stored settings the player core reads, each named once with its type and default.

#include <string>

#include "engine/settings/setting_key.h"

namespace game::keys {

inline constexpr cf::SettingKey<float> kTurnSpeed{"TurnSpeed", 2.0f};
inline constexpr cf::SettingKey<std::string> kPlayerName{"PlayerName", ""};
inline constexpr cf::SettingKey<std::int32_t> kSkin{"Skin", 0};
inline constexpr cf::IndexedSettingKey<std::int32_t> kRoleHp{"RoleHp", 100};

// Characters 0 to 11 exist; a stored index outside them reads as character 0 (the store
// may have been edited), and the stored value is left as it is.
inline constexpr int kCharacterCount = 12;
inline int ChosenCharacter(const cf::StoredSettings& s) {
    const int skin = cf::Get(s, kSkin);
    return skin >= 0 && skin < kCharacterCount ? skin : 0;
}

}  // namespace game::keys
