/*
 * Fills four pools with names drawn at random from text lists and hands them out, removing each
 * name it gives. Creation makes the first fill; Lines reads each list once, so later fills need no
 * file access. There are two ways to take a name: GetNameBySystemLanguage draws by random position
 * and counts down nameActiveCount, while GetName takes the first free name of a chosen pool and
 * leaves that count alone. Both ask the match, through InUse, whether a name is taken.
 */
#include "game/core/name_library_system.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/content.h"
#include "engine/host/host.h"
#include "game/core/character_settings.h"
#include "game/core/localization.h"
#include "game/online/game_control_receiver.h"

namespace game {

namespace {

// Without a receiver no name counts as used, so the first draw or the first pool entry is
// accepted.
bool InUse(std::string_view name) {
    const auto* relay = GameControlReceiver::_instance();
    return relay && relay->IsCurNameRepeat(std::string(name));
}

}  // namespace

// The result always has at least one piece, which InitActiveNameList relies on when it computes
// size() - 1. Empty text gives one empty string, and "a\nb\n" gives "a", "b" and "".
std::vector<std::string> SplitNameList(std::string_view text) {
    std::vector<std::string> out;
    std::size_t from = 0;
    for (;;) {
        const auto at = text.find('\n', from);
        if (at == std::string_view::npos) {
            out.emplace_back(text.substr(from));
            return out;
        }
        out.emplace_back(text.substr(from, at - from));
        from = at + 1;
    }
}

void NameLibrarySystem::OnCreate() {
    SetLanHomeType();
    InitActiveNameList();
}

void NameLibrarySystem::SetLanHomeType() {
    using cf::SystemLanguage;
    const auto* device = world().FindService<cf::Device>();
    // English stands in when there is no device service to ask.
    const SystemLanguage l = device ? device->systemLanguage() : SystemLanguage::English;
    const bool chinese =
        l == SystemLanguage::Chinese || l == SystemLanguage::ChineseSimplified || l == SystemLanguage::ChineseTraditional;
    lanHomeType = chinese ? LanHomeType::China : LanHomeType::English;
}

// `list` is 0 China, 1 English, 2 Korea, 3 Japan; the array of references here and the array of
// pools in InitActiveNameList must keep the same order.
const std::vector<std::string>& NameLibrarySystem::Lines(int list) {
    if (!read_[list]) {
        // Set before the file is opened, so a list that cannot be read is reported once and not
        // tried again.
        read_[list] = true;
        const cf::AssetRef<NameListAsset>* refs[] = {&chinaNameLibrary, &englishNameLibrary, &koreaNameLibrary,
                                                     &jaPanNameLibrary};
        std::string text;
        if (!refs[list]->empty()) {
            std::ifstream in(world().content().Resolve(refs[list]->name), std::ios::binary);
            if (in) {
                std::stringstream ss;
                ss << in.rdbuf();
                text = ss.str();
            } else {
                world().Log("names").error("name list {} cannot be read; its names are empty", refs[list]->name);
            }
        }
        lines_[list] = SplitNameList(text);
    }
    return lines_[list];
}

// Appends nameActiveCount names to each of the four pools and removes nothing, so a caller that
// wants a fresh pool clears it first. The same line can be drawn twice, so a pool may hold a name
// more than once.
void NameLibrarySystem::InitActiveNameList() {
    std::vector<std::string>* pools[] = {&chinaNameActiveList, &englishNameActiveList, &koreaNameActiveList,
                                         &jaPanNameActiveList};
    for (std::int32_t i = 0; i < nameActiveCount; ++i) {
        // One line number for all four lists; a short list repeats its last line.
        const std::int32_t d = world().random().Range(0, nameLibraryMaxCount);
        for (int list = 0; list < 4; ++list) {
            const auto& lines = Lines(list);
            // For a list of 1000 lines a draw of 2500 becomes index 999. The lower bound of 0
            // comes before the cast, since a negative number would turn into a huge index.
            const std::size_t at = std::min<std::size_t>(static_cast<std::size_t>(std::max(d, 0)), lines.size() - 1);
            pools[list]->push_back(lines[at]);
        }
    }
}

// Empties the active pools but keeps the lines already read, from which the next fill draws.
void NameLibrarySystem::Release() {
    chinaNameActiveList.clear();
    englishNameActiveList.clear();
    koreaNameActiveList.clear();
    jaPanNameActiveList.clear();
}

std::int32_t NameLibrarySystem::GetUnUsedIndex() {
    // usedIndexList is never added to, so every position of the count is open; the bound
    // keeps the loop finite should it ever cover them all.
    for (int tries = 0; tries < 1000; ++tries) {
        const std::int32_t p = world().random().Range(0, nameActiveCount);
        if (std::find(usedIndexList.begin(), usedIndexList.end(), p) == usedIndexList.end()) return p;
    }
    return 0;
}

std::string NameLibrarySystem::Draw(std::string_view language) {
    // Refilling starts while 5 names are still counted: from 50, 45 draws bring the count to 5 and
    // the 46th refills. The count must be reset before InitActiveNameList, which uses it as the
    // size of the fill, and Release must come first or the old names would remain among the new
    // ones.
    if (nameActiveCount <= 5) {
        nameActiveCount = 50;
        usedIndexList.clear();
        Release();
        InitActiveNameList();
    }
    const std::int32_t p = GetUnUsedIndex();
    // Any stored language other than Chinese or Japanese draws from the English pool; the Korean
    // one is reached through GetName.
    std::vector<std::string>& pool = language == "Chinese"    ? chinaNameActiveList
                                     : language == "Japanese" ? jaPanNameActiveList
                                                              : englishNameActiveList;
    // GetUnUsedName can empty a pool without lowering the count, so the count alone does not prove
    // that a name is left.
    if (pool.empty()) return {};
    // The pool of the language in use shrinks with the count; another pool is never smaller.
    const auto at = std::min<std::size_t>(static_cast<std::size_t>(p), pool.size() - 1);
    std::string name = std::move(pool[at]);
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(at));
    --nameActiveCount;
    return name;
}

std::string NameLibrarySystem::GetNameBySystemLanguage() {
    const std::string language = cf::Get(world().settings(), keys::kLanguageType);
    std::string name = Draw(language);
    // The callers ask for a name nobody in the match has; a full match takes the last draw.
    for (int draws = 1; draws < kMaxDraws && InUse(name); ++draws) name = Draw(language);
    // A name equal to the player's own gets a number appended: "Sky" may become "Sky17".
    if (name == cf::Get(world().settings(), keys::kPlayerName)) name += std::to_string(world().random().Range(0, 50));
    return name;
}

std::string NameLibrarySystem::GetName(std::int32_t language) {
    // The enum has a fixed underlying type, so casting any number is defined; one outside the four
    // cases falls through to the empty string.
    switch (static_cast<NameLanguage>(language)) {
        case NameLanguage::China: return GetUnUsedName(chinaNameActiveList);
        case NameLanguage::English: return GetUnUsedName(englishNameActiveList);
        case NameLanguage::Korea: return GetUnUsedName(koreaNameActiveList);
        case NameLanguage::Japan: return GetUnUsedName(jaPanNameActiveList);
    }
    return {};
}

std::string NameLibrarySystem::GetUnUsedName(std::vector<std::string>& UseNameList) {
    // One free name is taken out and returned. A pool whose every name is in use is refilled,
    // at most a few times, since a refill may draw only names in use as well.
    for (int refills = 0; refills < 4; ++refills) {
        for (auto it = UseNameList.begin(); it != UseNameList.end(); ++it) {
            if (InUse(*it)) continue;
            // The name is moved out before erase, which destroys the element and invalidates the
            // iterator; returning at once means the iterator is not used again.
            std::string name = std::move(*it);
            UseNameList.erase(it);
            return name;
        }
        // This pool alone is cleared, but the fill that follows adds names to the other three as
        // well.
        UseNameList.clear();
        InitActiveNameList();
    }
    return {};
}

void NameLibrarySystem::Describe(cf::TypeBuilder<NameLibrarySystem>& t) {
    CF_FIELD(t, chinaNameLibrary);
    CF_FIELD(t, englishNameLibrary);
    CF_FIELD(t, koreaNameLibrary);
    CF_FIELD(t, jaPanNameLibrary);
    CF_FIELD(t, nameActiveCount);
    CF_FIELD(t, nameLibraryMaxCount);
    CF_FIELD(t, lanHomeType);
    CF_FIELD(t, chinaNameActiveList);
    CF_FIELD(t, englishNameActiveList);
    CF_FIELD(t, koreaNameActiveList);
    CF_FIELD(t, jaPanNameActiveList);
    CF_FIELD(t, usedIndexList);
}

}  // namespace game
