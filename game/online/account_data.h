#pragma once
// The account-data format: six keys of text values, the index lists of owned items, and the
// mirror that replaces the stored ownership flags, currencies and spending by the account's.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/accounts/account_client.h"
#include "engine/settings/setting_key.h"
#include "game/core/character_settings.h"

namespace game {

namespace keys {
inline constexpr cf::SettingKey<std::string> kParachuteIDList{"ParachuteID", "0"};
inline constexpr cf::SettingKey<std::string> kCharacterIDList{"CharacterID", "0"};
inline constexpr cf::IndexedSettingKey<std::int32_t> kUnlockParachute{"UnlockParachute", 0};
inline constexpr cf::IndexedSettingKey<std::int32_t> kCharacterOwned{"", 0};  // "0", "1", ...
inline constexpr cf::IndexedSettingKey<std::int32_t> kUnlockHelmet{"UnlockHelmet", 0};
inline constexpr cf::SettingKey<std::int32_t> kConsumption{"Consumption", 0};
// The account id of the last sign-in; the read-back after a login uses it.
inline constexpr cf::SettingKey<std::string> kAccountId{"AccountId", ""};
inline constexpr cf::SettingKey<std::string> kNickname{"Nickname", ""};
}  // namespace keys

// The six keys in their order, and the values of a fresh account.
inline constexpr std::string_view kAccountKeys[] = {"ParachuteID", "CharacterID", "PlayerMoney",
                                                    "Diamond",     "Consumption", "UnlockHelmet"};
inline constexpr std::string_view kInitialAccountValues[] = {"0", "0", "200", "0", "0", "0"};

// The flags the mirror clears before it applies a list, and the only indices a list may set:
// keys must not come from the account's text.
inline constexpr int kMirroredCharacters = 20;  // "0" .. "19"
inline constexpr int kMirroredParachutes = 31;  // "UnlockParachute0" .. 30
inline constexpr int kMirroredHelmets = 38;     // "UnlockHelmet0" .. 37

// A float as account text: C locale, 9 significant digits, so every 32-bit float reads back
// exactly (a balance above 9,999,999 included).
std::string FloatText(float value);
// Reads a float text in the C locale whatever the program's locale; nothing for other text.
std::optional<float> ParseFloatText(std::string_view text);
std::optional<std::int32_t> ParseIntText(std::string_view text);

// An index-list entry that names a flag: plain decimal digits, no sign, no leading zero but
// "0", below count.
std::optional<int> ListIndex(std::string_view entry, int count);
std::vector<std::string> SplitIndexList(std::string_view text);

// The six values built from the stored settings, in the order of kAccountKeys.
std::vector<std::string> CompleteAccountValues(const cf::StoredSettings& s);

// Applies an account read to the stored settings. A key the account lacks leaves its
// settings as they are. Entries that name no flag, and numbers that do not read, are skipped;
// the result says what was skipped, one line each.
std::vector<std::string> MirrorAccountData(const cf::PlayerDataMap& data, cf::StoredSettings& s);

}  // namespace game
