#pragma once
// The stored interface language, chosen once at the first start.

#include <string>

#include "engine/settings/setting_key.h"

namespace game::keys {

inline constexpr cf::SettingKey<std::string> kLanguageType{"LanguageType", "English"};

}  // namespace game::keys
