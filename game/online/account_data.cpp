/*
 * Converts between the stored settings and the account's text values. CompleteAccountValues goes
 * one way, turning flags and balances into six texts; MirrorAccountData goes the other, splitting
 * the lists with SplitIndexList, checking each entry with ListIndex and parsing the numbers
 * strictly. Text that does not fit is reported to the caller instead of stopping the rest. No
 * state is kept here: everything passes through the arguments and the settings object.
 */
#include "game/online/account_data.h"

#include <charconv>
#include <system_error>

#include "engine/settings/stored_settings.h"

namespace game {

std::string FloatText(float value) {
    char buf[32];
    // General format drops trailing zeros and turns to an exponent for large values: 200 gives
    // "200" and 1000000000 gives "1e+09", which ParseFloatText reads back. With 9 digits, sign,
    // point and exponent the text stays well within the 32 characters.
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 9);
    return std::string(buf, r.ptr);
}

std::optional<float> ParseFloatText(std::string_view text) {
    float v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    // The parse must use up the whole text, so "12x" is refused although from_chars reads 12 from
    // it. A leading space or plus sign and a value out of float's range are refused too.
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || text.empty()) return std::nullopt;
    return v;
}

std::optional<std::int32_t> ParseIntText(std::string_view text) {
    std::int32_t v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    // As for floats, the whole text must be a number: "1.5" stops at the point and "2147483648"
    // overflows, so both give nothing, while "-5" is accepted.
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || text.empty()) return std::nullopt;
    return v;
}

std::optional<int> ListIndex(std::string_view entry, int count) {
    // Three digits at most keep v at 999 or below, so the sum cannot overflow. Refusing "07"
    // leaves each index a single spelling.
    if (entry.empty() || entry.size() > 3 || (entry.size() > 1 && entry[0] == '0')) return std::nullopt;
    int v = 0;
    for (char c : entry) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    // With a count of 31, "30" gives 30 and "31" gives nothing.
    return v < count ? std::optional<int>(v) : std::nullopt;
}

// Keeps empty entries: "0:3" gives "0" and "3", "1:" gives "1" and an empty entry, and an empty
// text gives one empty entry, so the result never has zero elements.
std::vector<std::string> SplitIndexList(std::string_view text) {
    std::vector<std::string> out;
    std::size_t from = 0;
    for (;;) {
        const auto at = text.find(':', from);
        out.emplace_back(text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        if (at == std::string_view::npos) return out;
        from = at + 1;
    }
}

std::vector<std::string> CompleteAccountValues(const cf::StoredSettings& s) {
    // Index 0 of the parachutes and characters is listed without looking at its flag, so their
    // loops start at 1: flags 2 and 5 give "0:2:5". Helmets have no such default; their loop
    // starts at 0 and the text is empty when none is unlocked.
    std::string parachutes = "0", characters = "0", helmets;
    for (int i = 1; i <= 39; ++i)
        if (cf::Get(s, keys::kUnlockParachute, i) == 1) parachutes += ":" + std::to_string(i);
    for (int i = 1; i <= 23; ++i)
        if (cf::Get(s, keys::kCharacterOwned, i) == 1) characters += ":" + std::to_string(i);
    for (int i = 0; i <= 38; ++i)
        if (cf::Get(s, keys::kUnlockHelmet, i) == 1) helmets += (helmets.empty() ? "" : ":") + std::to_string(i);
    return {parachutes,
            characters,
            FloatText(cf::Get(s, keys::kMoney)),
            FloatText(cf::Get(s, keys::kCrystel)),
            std::to_string(cf::Get(s, keys::kConsumption)),
            helmets};
}

namespace {

// Null means the key is absent, which callers treat differently from an empty value. The pointer
// refers into data and is valid only while that map is unchanged.
const std::string* Find(const cf::PlayerDataMap& data, std::string_view key) {
    auto it = data.find(std::string(key));
    return it == data.end() ? nullptr : &it->second;
}

// Sets the flag of every entry of the list that names one. An empty entry names the bare
// prefix, as the list format has it; the characters have none, so theirs is skipped.
void ApplyList(const std::string& text, const cf::IndexedSettingKey<std::int32_t>& key, int count, std::string_view list,
               cf::StoredSettings& s, std::vector<std::string>& skipped) {
    for (const auto& entry : SplitIndexList(text)) {
        if (entry.empty() && !key.prefix.empty()) {
            s.SetInt(key.prefix, 1);
        } else if (auto i = ListIndex(entry, count)) {
            cf::Set(s, key, *i, 1);
        } else {
            skipped.push_back("account " + std::string(list) + ": entry \"" + entry + "\" names no flag; skipped");
        }
    }
}

}  // namespace

std::vector<std::string> MirrorAccountData(const cf::PlayerDataMap& data, cf::StoredSettings& s) {
    std::vector<std::string> skipped;
    const std::string* parachutes = Find(data, "ParachuteID");
    const std::string* characters = Find(data, "CharacterID");
    const std::string* helmets = Find(data, "UnlockHelmet");
    // Flags are cleared only for lists the account has, and before any list is applied, so an item
    // missing from the list ends up at 0. "0:3:40" for the parachutes clears 0 to 30, sets 0 and
    // 3, and reports "40".
    if (characters)
        for (int i = 0; i < kMirroredCharacters; ++i) cf::Set(s, keys::kCharacterOwned, i, 0);
    if (parachutes)
        for (int i = 0; i < kMirroredParachutes; ++i) cf::Set(s, keys::kUnlockParachute, i, 0);
    if (helmets)
        for (int i = 0; i < kMirroredHelmets; ++i) cf::Set(s, keys::kUnlockHelmet, i, 0);
    if (parachutes) {
        // The text is stored as received, including entries that ApplyList then skips.
        cf::Set(s, keys::kParachuteIDList, *parachutes);
        ApplyList(*parachutes, keys::kUnlockParachute, kMirroredParachutes, "ParachuteID", s, skipped);
    }
    if (characters) ApplyList(*characters, keys::kCharacterOwned, kMirroredCharacters, "CharacterID", s, skipped);
    // An absent key returns silently; only a text that is present but does not parse adds a line,
    // and store is then not called.
    const auto number = [&](std::string_view key, auto parse, auto store) {
        const std::string* text = Find(data, key);
        if (!text) return;
        if (auto v = parse(*text)) store(*v);
        else skipped.push_back("account " + std::string(key) + ": \"" + *text + "\" is no number; the stored value is kept");
    };
    number("PlayerMoney", ParseFloatText, [&](float v) { cf::Set(s, keys::kMoney, v); });
    number("Diamond", ParseFloatText, [&](float v) { cf::Set(s, keys::kCrystel, v); });
    number("Consumption", ParseIntText, [&](std::int32_t v) { cf::Set(s, keys::kConsumption, v); });
    if (helmets) ApplyList(*helmets, keys::kUnlockHelmet, kMirroredHelmets, "UnlockHelmet", s, skipped);
    return skipped;
}

}  // namespace game
