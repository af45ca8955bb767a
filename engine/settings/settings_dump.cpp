/*
 * Turns a snapshot of the store into one JSON object with an entry of key, type and value for each
 * setting the snapshot holds. The type held by the variant picks the type name and the form of the
 * value. Keys and string values go through the same helper, which checks the bytes as UTF-8 and
 * falls back to hex.
 */
#include "engine/settings/settings_dump.h"

#include <cmath>
#include <string>
#include <string_view>

#include "engine/settings/stored_settings.h"

namespace cf {

namespace {

bool IsUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        // Masks the length bits off the lead byte. For n = 2 the mask is 0x1F, so C3 A9 starts as
        // 3 and ends as (3 << 6) | 0x29 = 0xE9.
        std::uint32_t cp = n == 1 ? c : c & (0x7F >> n);
        for (std::size_t k = 1; k < n; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 0x2) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past the last code point are not UTF-8.
        static constexpr std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n;
    }
    return true;
}

std::string Hex(std::string_view s) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(s.size() * 2);
    for (char ch : s) {
        const auto b = static_cast<unsigned char>(ch);
        out += kDigits[b >> 4];
        out += kDigits[b & 0xF];
    }
    return out;
}

void PutText(nlohmann::json& entry, const char* name, const std::string& text) {
    // The JSON library throws when it serialises a string that is not UTF-8, so such bytes must
    // not go in raw.
    if (IsUtf8(text)) entry[name] = text;
    else entry[std::string(name) + "Hex"] = Hex(text);
}

}  // namespace

nlohmann::json SettingsToJson(const StoredSettings& settings) {
    auto list = nlohmann::json::array();
    for (const auto& [key, value] : settings.Snapshot()) {
        nlohmann::json e = nlohmann::json::object();
        PutText(e, "key", key);
        if (const auto* i = std::get_if<std::int32_t>(&value)) {
            e["type"] = "int";
            e["value"] = *i;
        } else if (const auto* f = std::get_if<float>(&value)) {
            e["type"] = "float";
            // JSON has no such numbers, and the library would write them as null.
            if (std::isfinite(*f)) e["value"] = *f;
            else e["value"] = std::isnan(*f) ? "NaN" : *f > 0 ? "Infinity" : "-Infinity";
        } else {
            e["type"] = "string";
            PutText(e, "value", std::get<std::string>(value));
        }
        list.push_back(std::move(e));
    }
    return {{"settings", std::move(list)}};
}

}  // namespace cf
