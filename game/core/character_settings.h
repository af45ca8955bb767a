#pragma once
// The stored choice of character and of parachute mount, the player's chosen name and the
// two currencies.

#include <cstdint>
#include <string>

#include "engine/settings/setting_key.h"
#include "game/core/characters.h"

namespace game::keys {

inline constexpr cf::SettingKey<std::int32_t> kSkin{"Skin", 0};
inline constexpr cf::SettingKey<std::string> kPlayerName{"PlayerName", ""};
inline constexpr cf::SettingKey<std::int32_t> kParachute{"Parachute", 0};
inline constexpr cf::SettingKey<float> kMoney{"Money", 0};
inline constexpr cf::SettingKey<float> kCrystel{"Crystel", 0};

// A stored index outside the characters reads as character 0 (the store may have been
// edited), and the stored value is left as it is.
inline int ChosenCharacter(const cf::StoredSettings& s) {
    const int skin = cf::Get(s, kSkin);
    return skin >= 0 && skin < kCharacterCount ? skin : 0;
}

// The chosen parachute as an index into `count` mount templates: outside them it reads as
// mount 0, and the stored value is left as it is.
inline int ChosenParachute(const cf::StoredSettings& s, int count) {
    const int parachute = cf::Get(s, kParachute);
    return parachute >= 0 && parachute < count ? parachute : 0;
}

}  // namespace game::keys
