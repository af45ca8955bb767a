#pragma once
// The stored choice of character, the player's chosen name and the two currencies.

#include <cstdint>
#include <string>

#include "engine/settings/setting_key.h"
#include "game/core/characters.h"

namespace game::keys {

inline constexpr cf::SettingKey<std::int32_t> kSkin{"Skin", 0};
inline constexpr cf::SettingKey<std::string> kPlayerName{"PlayerName", ""};
inline constexpr cf::SettingKey<float> kMoney{"Money", 0};
inline constexpr cf::SettingKey<float> kCrystel{"Crystel", 0};

// A stored index outside the characters reads as character 0 (the store may have been
// edited), and the stored value is left as it is.
inline int ChosenCharacter(const cf::StoredSettings& s) {
    const int skin = cf::Get(s, kSkin);
    return skin >= 0 && skin < kCharacterCount ? skin : 0;
}

}  // namespace game::keys
