#pragma once
// Random human-looking names for bots, the fake kill-feed lines and a player who leaves the
// name field empty. Four name lists (one name per line) feed small active pools; names are
// handed out from the pool of the stored interface language and not repeated until the
// pools are refilled.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/fields.h"
#include "engine/core/world.h"

namespace game {

// A text file of the data folder, named by its path under it ("names/ChinaNameLibrary.txt").
struct NameListAsset {
    static constexpr std::string_view kind = "text";
};

enum class NameLanguage : std::int32_t { China = 0, English = 1, Korea = 2, Japan = 3 };
enum class LanHomeType : std::int32_t { China = 0, English = 1 };

class NameLibrarySystem : public cf::Component, public cf::SingleInstance<NameLibrarySystem> {
public:
    // The four name lists (scene content).
    cf::AssetRef<NameListAsset> chinaNameLibrary, englishNameLibrary, koreaNameLibrary, jaPanNameLibrary;

    // Names left in the active pool of the language in use, and the size of each fresh fill.
    std::int32_t nameActiveCount = 50;
    // The range of the random line number drawn for each name of a fill.
    std::int32_t nameLibraryMaxCount = 3000;
    LanHomeType lanHomeType = LanHomeType::English;

    std::vector<std::string> chinaNameActiveList, englishNameActiveList, koreaNameActiveList, jaPanNameActiveList;
    // Pool positions excluded from the draw; emptied at each refill.
    std::vector<std::int32_t> usedIndexList;

    // A random name from the pool of the stored language that no participant of the match
    // uses, after at most kMaxDraws draws (then the last draw).
    std::string GetNameBySystemLanguage();
    // A free name of a language's pool (GetUnUsedName); empty for a value outside 0..3.
    std::string GetName(std::int32_t language);
    std::string GetUnUsedName(std::vector<std::string>& UseNameList);
    void InitActiveNameList();
    void Release();
    std::int32_t GetUnUsedIndex();
    void SetLanHomeType();

    static constexpr int kMaxDraws = 50;

    void OnCreate();
    static void Describe(cf::TypeBuilder<NameLibrarySystem>& t);

private:
    std::string Draw(std::string_view language);
    const std::vector<std::string>& Lines(int list);

    // Each list cut at its line feeds, read once per object.
    std::vector<std::string> lines_[4];
    bool read_[4] = {};
};

// The pieces of a name list between line feeds, each kept whole: a carriage return before a
// line feed and an empty piece after a final line feed stay part of the list.
std::vector<std::string> SplitNameList(std::string_view text);

}  // namespace game

template <>
struct cf::EnumNames<game::LanHomeType> {
    static constexpr std::pair<game::LanHomeType, std::string_view> values[] = {{game::LanHomeType::China, "China"},
                                                                                {game::LanHomeType::English, "English"}};
};
