// Random names: the pools of the four lists, the stored language's pool, the player's own
// name, and names already in use in the match.
#include <fstream>
#include <memory>
#include <set>

#include <gtest/gtest.h>

#include "engine/all/engine.h"
#include "engine/host/host.h"
#include "engine/settings/stored_settings.h"
#include "game/core/name_library_system.h"
#include "game/online/game_control_receiver.h"
#include "game/types/game_types.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_world.h"

namespace game {
namespace {

// Tests the random name service on small lists written to a temporary data folder, one distinct
// name for each language by default, so a returned name shows which pool it came from. At start
// the service fills four pools of fifty names; each draw takes one from the pool of the chosen
// language, and a low pool brings a refill. The relay in the same scene supplies the names in use,
// and the stored settings supply the language and the player's own name.
struct Lists {
    std::string china = "Zhang", english = "Ann", korea = "Kim", japan = "Sato";
};

// A world whose data folder holds the given name lists and a scene of the relay and the
// name service.
class NameWorld {
public:
    // The order matters: the lists are on disk and the data folder is set before the scene text is
    // read, and the device language is set before the service starts and derives its home type
    // from it.
    explicit NameWorld(const Lists& lists, int maxCount = 3000, cf::SystemLanguage system = cf::SystemLanguage::English) {
        std::filesystem::create_directories(dir_ / "names");
        for (auto [file, text] : {std::pair{"c.txt", &lists.china}, {"e.txt", &lists.english}, {"k.txt", &lists.korea},
                                  {"j.txt", &lists.japan}})
            std::ofstream(dir_ / "names" / file, std::ios::binary) << *text;
        cf::World::Options o;
        o.dataDir = dir_.path();
        world_ = std::make_unique<cf::World>(o);
        cf::RegisterEngineTypes(*world_);
        RegisterGameTypes(world_->content());
        cf::DeviceOptions device;
        device.language = system;
        world_->Service<cf::Device>().Configure(device);
        // Stays in force for the life of the fixture, so tests call the service without opening a
        // scope of their own.
        scope_ = std::make_unique<cf::World::Scope>(*world_);
        world_->AddSceneText(R"({"objects": [
            {"name": "Relay", "components": [{"type": "GameControlReceiver"}]},
            {"name": "Names", "components": [{"type": "NameLibrarySystem",
                "chinaNameLibrary": "names/c.txt", "englishNameLibrary": "names/e.txt",
                "koreaNameLibrary": "names/k.txt", "jaPanNameLibrary": "names/j.txt",
                "nameLibraryMaxCount": )" + std::to_string(maxCount) + "}]}]}");
        // The first frame starts the service; the pools are full after it.
        world_->RunFrames(1, 0.02f);
    }
    NameLibrarySystem& names() { return *world_->Find("Names")->GetComponent<NameLibrarySystem>(); }
    GameControlReceiver& relay() { return *world_->Find("Relay")->GetComponent<GameControlReceiver>(); }
    cf::StoredSettings& settings() { return world_->settings(); }
    cf::World& world() { return *world_; }

private:
    // Members are destroyed in reverse: the scope ends first, then the world goes, and the folder
    // is deleted last.
    cf::test::TempDir dir_;
    std::unique_ptr<cf::World> world_;
    std::unique_ptr<cf::World::Scope> scope_;
};

TEST(NameLists, APieceBetweenLineFeedsIsANameCarriageReturnsAndAnEmptyLastPieceIncluded) {
    const struct {
        const char* text;
        std::vector<std::string> names;
    } cases[] = {{"Ann\nBob", {"Ann", "Bob"}}, {"Ann\r\nBob\n", {"Ann\r", "Bob", ""}}, {"", {""}}, {"\n\n", {"", "", ""}}};
    // Two line feeds give three pieces, and empty text still gives one, the empty name.
    for (const auto& c : cases) EXPECT_EQ(SplitNameList(c.text), c.names) << c.text;
}

TEST(RandomNames, TheStoredLanguageChoosesThePoolAndKoreanIsNeverUsedHere) {
    // A stored language without a list of its own, or none stored, falls back to the English pool.
    const struct {
        const char* language;  // nullptr: nothing stored
        const char* name;
    } cases[] = {{"Chinese", "Zhang"}, {"Japanese", "Sato"}, {"English", "Ann"},
                 {"Russian", "Ann"},   {"Vietnamese", "Ann"}, {nullptr, "Ann"}};
    for (const auto& c : cases) {
        NameWorld w(Lists{});
        if (c.language) w.settings().SetString("LanguageType", c.language);
        EXPECT_EQ(w.names().GetNameBySystemLanguage(), c.name) << (c.language ? c.language : "(none)");
    }
}

TEST(RandomNames, EveryPoolIsFilledWithTheSameLineNumbersAndAShortListRepeatsItsLastLine) {
    // The count of 3 limits the drawn line number to 0, 1 or 2. Drawing 2 puts e2 and c2 in their
    // pools, while the shorter lists give their last lines, k0 and j1.
    NameWorld w({.china = "c0\nc1\nc2", .english = "e0\ne1\ne2", .korea = "k0", .japan = "j0\nj1"}, 3);
    auto& n = w.names();
    ASSERT_EQ(n.englishNameActiveList.size(), 50u);
    ASSERT_EQ(n.chinaNameActiveList.size(), 50u);
    for (std::size_t i = 0; i < 50; ++i) {
        // The second character of e0, e1 or e2 is the line number that was drawn for this slot.
        const char line = n.englishNameActiveList[i][1];
        EXPECT_EQ(n.chinaNameActiveList[i][1], line) << i;
        EXPECT_EQ(n.koreaNameActiveList[i], "k0") << i;
        EXPECT_EQ(n.jaPanNameActiveList[i], line == '0' ? "j0" : "j1") << i;
    }
    // All three lines must turn up, so a draw that stopped short of the last line would fail.
    EXPECT_EQ(std::set<std::string>(n.englishNameActiveList.begin(), n.englishNameActiveList.end()).size(), 3u);
}

TEST(RandomNames, FortyFiveCallsEmptyThePoolDownToFiveAndTheNextStartsAFreshFill) {
    NameWorld w(Lists{});
    auto& n = w.names();
    for (int i = 0; i < 45; ++i) n.GetNameBySystemLanguage();
    // 50 - 45 = 5, and the pool's size has to agree with the counter.
    EXPECT_EQ(n.nameActiveCount, 5);
    EXPECT_EQ(n.englishNameActiveList.size(), 5u);
    EXPECT_EQ(n.chinaNameActiveList.size(), 50u);  // only the pool in use gives names
    // This call refills to 50 and then takes one, leaving 49. The five leftovers are not added to
    // the new fill, which would give 54.
    n.GetNameBySystemLanguage();
    EXPECT_EQ(n.nameActiveCount, 49);
    EXPECT_EQ(n.englishNameActiveList.size(), 49u);
    EXPECT_EQ(n.chinaNameActiveList.size(), 50u);
}

TEST(RandomNames, AListNameEqualToThePlayersOwnComesBackWithANumberAppended) {
    NameWorld w(Lists{});
    // The same as the only English name, so every draw clashes with it.
    w.settings().SetString("PlayerName", "Ann");
    std::set<std::string> seen;
    for (int i = 0; i < 40; ++i) {
        const std::string name = w.names().GetNameBySystemLanguage();
        // Searching backwards from position 0 is a test for the prefix.
        ASSERT_EQ(name.rfind("Ann", 0), 0u) << name;
        // Skips the three letters of Ann, so Ann7 gives 7. A name with no number makes stoi throw,
        // which fails the test.
        const int number = std::stoi(name.substr(3));
        EXPECT_TRUE(number >= 0 && number < 50) << name;
        seen.insert(name);
    }
    // The number has to vary from call to call.
    EXPECT_GT(seen.size(), 1u);
}

TEST(RandomNames, ANameInUseInTheMatchIsDrawnAgainAtMostFiftyTimes) {
    {
        // With two of three names taken only Cid is free, and fifty draws are nearly certain to
        // meet it.
        NameWorld w({.english = "Ann\nBob\nCid"}, 3);
        w.relay().useNameList = {"Ann", "Bob"};
        for (int i = 0; i < 30; ++i) EXPECT_EQ(w.names().GetNameBySystemLanguage(), "Cid");
    }
    {
        // Here no name is free, so the draws run out and a name already in use is returned rather
        // than an empty one.
        NameWorld w({.english = "Ann\nBob"}, 2);
        w.relay().useNameList = {"Ann", "Bob"};
        const std::string name = w.names().GetNameBySystemLanguage();
        EXPECT_TRUE(name == "Ann" || name == "Bob") << name;
        // Fifty draws: 45 from the first fill, then a refill and 5 more.
        EXPECT_EQ(w.names().nameActiveCount, 45);
    }
}

TEST(RandomNames, ALanguageByNumberTakesAFreeNameOfItsPoolAndAnyOtherNumberGivesNothing) {
    NameWorld w(Lists{.english = "Ann\nBob"}, 2);
    w.relay().useNameList = {"Ann"};
    // Unlike the stored-language call, this one takes the pool by number and never settles for a
    // name in use, so Ann is passed over.
    EXPECT_EQ(w.names().GetName(static_cast<int>(NameLanguage::English)), "Bob");
    EXPECT_EQ(w.names().GetName(static_cast<int>(NameLanguage::Japan)), "Sato");
    // One past the last language; like -1 it gives empty text and does not index a pool.
    EXPECT_EQ(w.names().GetName(4), "");
    EXPECT_EQ(w.names().GetName(-1), "");
    // Every name in use: the pool is refilled a few times, then nothing.
    w.relay().useNameList = {"Zhang"};
    EXPECT_EQ(w.names().GetName(static_cast<int>(NameLanguage::China)), "");
}

TEST(RandomNames, TheHomeTypeFollowsTheSystemLanguage) {
    using L = cf::SystemLanguage;
    // All three Chinese settings lead to the China home type. Japanese goes to English although it
    // has a name pool of its own.
    for (auto [system, home] : {std::pair{L::Chinese, LanHomeType::China}, {L::ChineseSimplified, LanHomeType::China},
                                {L::ChineseTraditional, LanHomeType::China}, {L::Japanese, LanHomeType::English},
                                {L::English, LanHomeType::English}}) {
        // The count is the default, written out only to reach the language parameter.
        NameWorld w(Lists{}, 3000, system);
        EXPECT_EQ(w.names().lanHomeType, home) << cf::LanguageName(system);
    }
}

TEST(RandomNames, TheShippedListsFillEveryPoolWithNames) {
    // Uses the usual test world and its data folder instead of the temporary one, so the real
    // lists are read.
    cf::test::TestWorld w;
    cf::RegisterEngineTypes(w.world());
    RegisterGameTypes(w->content());
    cf::World::Scope scope(w.world());
    w.Load(R"({"objects": [{"name": "Names", "components": [{"type": "NameLibrarySystem",
        "chinaNameLibrary": "names/ChinaNameLibrary.txt", "englishNameLibrary": "names/EnglishNameLibrary.txt",
        "koreaNameLibrary": "names/KoreaNameLibrary.txt", "jaPanNameLibrary": "names/JapanNameLibrary.txt"}]}]})");
    w.RunFrames(1);
    auto& n = w.Get<NameLibrarySystem>("Names");
    for (const auto* pool : {&n.chinaNameActiveList, &n.englishNameActiveList, &n.koreaNameActiveList, &n.jaPanNameActiveList}) {
        ASSERT_EQ(pool->size(), 50u);
        // Splitting keeps an empty piece after a final line feed, so a draw that reached such a
        // line would show up here.
        for (const auto& name : *pool) EXPECT_FALSE(name.empty());
    }
}

TEST(RandomNames, AListOutsideTheDataFolderIsRefusedWhenTheSceneIsRead) {
    cf::test::TestWorld w;
    cf::RegisterEngineTypes(w.world());
    RegisterGameTypes(w->content());
    // One path climbs out of the folder, one is absolute, and one stays inside but names no file.
    for (const char* path : {"../data/names/ChinaNameLibrary.txt", "/etc/passwd", "names/none.txt"})
        EXPECT_ANY_THROW(w.Load(std::string(R"({"objects": [{"name": "Names", "components": [{"type": "NameLibrarySystem",
            "chinaNameLibrary": ")") + path + "\"}]}]}"))
            << path;
}

}  // namespace
}  // namespace game
