#pragma once
// Typed keys, so a catalogue states each key's name, type and default once and every reader
// and writer goes through it:
//
//   inline constexpr SettingKey<float> kVolum{"Volum", 1.0f};
//   inline constexpr IndexedSettingKey<int> kUnlockHelmet{"UnlockHelmet", 0};
//   float volume = Get(settings, kVolum);
//   Set(settings, kUnlockHelmet, 3, 1);  // key "UnlockHelmet3"
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/settings/stored_settings.h"

namespace cf {

template <class T>
concept SettingType = std::is_same_v<T, std::int32_t> || std::is_same_v<T, float> || std::is_same_v<T, std::string>;

// String defaults are held as views so that keys can be constexpr.
template <SettingType T>
using SettingDefault = std::conditional_t<std::is_same_v<T, std::string>, std::string_view, T>;

template <SettingType T>
struct SettingKey {
    std::string_view name;
    SettingDefault<T> fallback{};
};

// A family of keys named by a prefix followed directly by a decimal index, with no separator
// and no leading zeros: "UnlockHelmet" and 3 give "UnlockHelmet3". An empty prefix gives the
// bare index ("6").
template <SettingType T>
struct IndexedSettingKey {
    std::string_view prefix;
    SettingDefault<T> fallback{};

    std::string NameAt(int index) const { return std::string(prefix) + std::to_string(index); }
};

namespace settings_detail {

template <SettingType T>
T Read(const StoredSettings& settings, std::string_view name, SettingDefault<T> fallback) {
    if constexpr (std::is_same_v<T, std::int32_t>) {
        return settings.GetInt(name, fallback);
    } else if constexpr (std::is_same_v<T, float>) {
        return settings.GetFloat(name, fallback);
    } else {
        return settings.GetString(name, fallback);
    }
}

template <SettingType T>
bool Write(StoredSettings& settings, std::string_view name, const SettingDefault<T>& value) {
    if constexpr (std::is_same_v<T, std::int32_t>) {
        return settings.SetInt(name, value);
    } else if constexpr (std::is_same_v<T, float>) {
        return settings.SetFloat(name, value);
    } else {
        return settings.SetString(name, value);
    }
}

}  // namespace settings_detail

template <SettingType T>
T Get(const StoredSettings& settings, const SettingKey<T>& key) {
    return settings_detail::Read<T>(settings, key.name, key.fallback);
}

template <SettingType T>
T Get(const StoredSettings& settings, const IndexedSettingKey<T>& key, int index) {
    return settings_detail::Read<T>(settings, key.NameAt(index), key.fallback);
}

// The value is taken as the key's own type, so Set(settings, kFloatKey, 1) stores a float.
template <SettingType T>
bool Set(StoredSettings& settings, const SettingKey<T>& key, const std::type_identity_t<SettingDefault<T>>& value) {
    return settings_detail::Write<T>(settings, key.name, value);
}

template <SettingType T>
bool Set(StoredSettings& settings, const IndexedSettingKey<T>& key, int index,
         const std::type_identity_t<SettingDefault<T>>& value) {
    return settings_detail::Write<T>(settings, key.NameAt(index), value);
}

template <SettingType T>
bool Has(const StoredSettings& settings, const SettingKey<T>& key) {
    return settings.HasKey(key.name);
}

template <SettingType T>
bool Has(const StoredSettings& settings, const IndexedSettingKey<T>& key, int index) {
    return settings.HasKey(key.NameAt(index));
}

}  // namespace cf
