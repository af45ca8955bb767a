// Checks of the installed content under data/: the tables load the way the game reads them and
// hold what the game looks up.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tools/mapgen/generate.h"
#include "tools/mapgen/output.h"
#include "tools/mapgen/validate.h"
#include "tools/namegen/names.h"

namespace {

namespace fs = std::filesystem;

fs::path dataDir() {
    const char* env = std::getenv("CF_DATA_DIR");
    return env && *env ? fs::path(env) : fs::path(CF_SOURCE_DATA_DIR);
}

// A file that cannot be opened records a failure but does not stop the test: the caller gets an
// empty string, which a parse then turns into a discarded value. Binary mode leaves carriage
// returns in the text, so the name list test can look for them.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) ADD_FAILURE() << p << " cannot be opened";
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The game cuts a table at line feeds and joins the pieces with nothing between them.
nlohmann::json readTable(const fs::path& p) {
    std::string text = readAll(p);
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    // With exceptions off, malformed text gives a discarded value instead of throwing, and
    // is_object() is false for it.
    return nlohmann::json::parse(text, nullptr, false);
}

const char* const kTables[] = {"LanguageEN", "LanguageCH", "LanguageJP", "LanguagRussian", "LanguagViet"};

// Keys the game's code and scenes look up by name.
std::vector<std::string> requiredKeys() {
    std::vector<std::string> keys = {"Loading", "SearchRoom", "KillReport", "KillReportYouStr", "Smog", "Sorry", "isFirst",
                                     "Agentia", "Medical", "Armour", "Helmet", "Aimpoint", "Using", "AlreadyObtained",
                                     "NotObtained", "UseSuccess", "LackOfMoney", "HeroSkinA", "HeroSkinB", "HeroSkinC",
                                     "HeroSkinD", "NameTipTooLong", "NameTipWrong", "NameTipPleaseEnter", "NameTipSuccess",
                                     "NotEnoughtMoney", "NoRepeatPurchase", "PurchaseSucceeded", "ToUse", "PLEASE ENTER"};
    // Both ranges are inclusive and the numbers are not padded: WeaponID0 to WeaponID23 makes 24
    // keys, BulletBox0 to BulletBox3 makes four.
    for (int i = 0; i <= 23; ++i) keys.push_back("WeaponID" + std::to_string(i));
    for (int i = 0; i <= 3; ++i) keys.push_back("BulletBox" + std::to_string(i));
    return keys;
}

// Expects an object, since it.key() throws on an iterator over anything else. Returning a set
// makes later comparisons independent of key order.
std::set<std::string> keysOf(const nlohmann::json& j) {
    std::set<std::string> out;
    for (auto it = j.begin(); it != j.end(); ++it) out.insert(it.key());
    return out;
}

TEST(LanguageTables, AllFiveLoadWithTheSameKeysAndEveryLookedUpKey) {
    nlohmann::json en = readTable(dataDir() / "LanguageEN");
    ASSERT_TRUE(en.is_object());
    std::set<std::string> enKeys = keysOf(en);
    for (const auto& key : requiredKeys()) EXPECT_TRUE(enKeys.count(key)) << "LanguageEN lacks " << key;
    for (const char* name : kTables) {
        nlohmann::json t = readTable(dataDir() / name);
        ASSERT_TRUE(t.is_object()) << name << " is not a JSON object once its line feeds are removed";
        // Set equality fails on extra keys as well as missing ones, so a key added to one table
        // has to be added to all five.
        EXPECT_EQ(keysOf(t), enKeys) << name;
        for (auto it = t.begin(); it != t.end(); ++it) {
            // The conversion on the next line throws for a value that is not a string, so this has
            // to stop the test first.
            ASSERT_TRUE(it->is_string()) << name << ": " << it.key();
            EXPECT_FALSE(it->get<std::string>().empty()) << name << ": " << it.key();
        }
    }
}

// Every key a text element of a generated scene or template shows by itself.
void sceneKeys(const nlohmann::json& j, std::set<std::string>& out) {
    // The walk goes on below a matched object too, so nested elements are still found. A file that
    // failed to parse is neither object nor array and adds nothing.
    if (j.is_object()) {
        // An object such as {"type": "Localization", "Key": "Smog"} adds Smog. A missing type
        // reads as an empty string, but a type that is present and not a string makes value()
        // throw.
        if (j.value("type", "") == "Localization" && j.contains("Key") && j["Key"].is_string()) out.insert(j["Key"].get<std::string>());
        for (const auto& [k, v] : j.items()) sceneKeys(v, out);
    } else if (j.is_array()) {
        for (const auto& v : j) sceneKeys(v, out);
    }
}

TEST(LanguageTables, EveryKeyTheScenesShowIsInAllFiveTables) {
    std::set<std::string> keys;
    for (const char* folder : {"scenes", "templates"})
        for (const auto& e : fs::recursive_directory_iterator(dataDir() / folder))
            if (e.is_regular_file() && e.path().extension() == ".json")
                sceneKeys(nlohmann::json::parse(readAll(e.path()), nullptr, false), keys);
    // With no keys collected, the loops below would pass without checking anything.
    EXPECT_FALSE(keys.empty()) << "no scene text carries a key";
    for (const char* name : kTables) {
        const std::set<std::string> table = keysOf(readTable(dataDir() / name));
        for (const auto& key : keys) EXPECT_TRUE(table.count(key)) << name << " lacks the scene key " << key;
    }
}

TEST(LanguageTables, LineBreaksSurviveAsEscapes) {
    // A raw line break would vanish when the file is joined; the escape stays a break.
    for (const char* name : kTables) {
        nlohmann::json t = readTable(dataDir() / name);
        // A table without DisconnectNotice yields the empty default, which holds no break, so it
        // fails here as well.
        EXPECT_NE(t.value("DisconnectNotice", "").find('\n'), std::string::npos) << name;
    }
}

TEST(NameLists, FourListsOfDistinctNamesExactlyAsTheToolMakesThem) {
    for (auto list : cf::namegen::kAllLists) {
        std::string file = cf::namegen::fileName(list);
        std::string text = readAll(dataDir() / "names" / file);
        // back() on an empty string is undefined, so an empty file must end the test here.
        ASSERT_FALSE(text.empty()) << file;
        EXPECT_NE(text.back(), '\n') << file << " ends with a line feed, which reads as an empty name";
        EXPECT_EQ(text.find('\r'), std::string::npos) << file;
        std::vector<std::string> names;
        std::size_t start = 0;
        // Each pass takes the piece before a line feed; the last name has none after it and is
        // added by the next statement.
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) names.push_back(text.substr(start, end - start));
        names.push_back(text.substr(start));
        std::set<std::string> distinct(names.begin(), names.end());
        EXPECT_GE(distinct.size(), cf::namegen::kNamesPerList) << file;
        EXPECT_EQ(distinct.size(), names.size()) << file << " repeats names";
        EXPECT_FALSE(distinct.count("")) << file << " holds an empty name";
        // This holds only while makeNames gives the same names in the same order on every run.
        EXPECT_EQ(text, cf::namegen::joinNames(cf::namegen::makeNames(list))) << file << " differs from circlefall-namegen's output";
    }
}

TEST(ClipTable, EveryReferencedClipExistsAndArraysCoverTheirIndices) {
    nlohmann::json j = nlohmann::json::parse(readAll(dataDir() / "clips.json"), nullptr, false);
    ASSERT_TRUE(j.is_object());
    // Indexing a missing member of a non-const object inserts null, so without clips the loop does
    // nothing and every non-empty name checked later counts as unknown.
    const auto& clips = j["clips"];
    for (auto it = clips.begin(); it != clips.end(); ++it) {
        EXPECT_GT(it->value("length", 0.0), 0.0) << it.key();
        EXPECT_TRUE(it->contains("tone") || it->contains("file")) << it.key() << " has neither a file nor a tone";
    }
    // An empty name passes as no clip, so fields that must have one are checked for that
    // separately. ASSERT_TRUE in here leaves only the lambda, not the test.
    auto known = [&](const nlohmann::json& name, const std::string& where) {
        ASSERT_TRUE(name.is_string()) << where;
        std::string n = name.get<std::string>();
        EXPECT_TRUE(n.empty() || clips.contains(n)) << where << " names unknown clip " << n;
    };
    const auto& holder = j["AudioClipManager"];
    for (const char* field : {"buttonClick", "meleeAttack", "playerJump", "playerStep", "death", "hurt", "summonJump", "summonCall", "windSound"}) {
        ASSERT_TRUE(holder.contains(field)) << field;
        known(holder[field], field);
        EXPECT_FALSE(holder[field].get<std::string>().empty()) << field;
    }
    // Lengths must match exactly: 24 entries serve indices 0 to 23, and 31 serve 0 to 30.
    struct Arr {
        const char* field;
        std::size_t size;
    } arrays[] = {{"gunShoot", 24}, {"gunReload", 24}, {"callSound", 31}};
    for (const auto& a : arrays) {
        ASSERT_TRUE(holder[a.field].is_array()) << a.field;
        EXPECT_EQ(holder[a.field].size(), a.size) << a.field;
        for (std::size_t i = 0; i < holder[a.field].size(); ++i) known(holder[a.field][i], std::string(a.field) + "[" + std::to_string(i) + "]");
    }
    for (auto it = j["sources"].begin(); it != j["sources"].end(); ++it) known(*it, it.key());
}

TEST(SpriteTable, HudIconsFollowTheirIndexLayout) {
    nlohmann::json j = nlohmann::json::parse(readAll(dataDir() / "sprites.json"), nullptr, false);
    ASSERT_TRUE(j.is_object());
    const auto& sprites = j["sprites"];
    for (auto t = j["tables"].begin(); t != j["tables"].end(); ++t)
        for (const auto& name : *t) EXPECT_TRUE(sprites.contains(name.get<std::string>())) << t.key() << " names unknown sprite " << name;
    const auto& w = j["tables"]["MatchHudPanel.Weapons"];
    // The highest index sampled below is 98, and reading a const JSON array past its end is
    // undefined.
    ASSERT_GE(w.size(), 99u);
    // The samples pin the layout at points along its runs: shop helmets start at 47, so number 38
    // sits at 47 + 38 = 85, and hero helmet 11 sits four places after number 07, at 94 + 4 = 98.
    struct Slot {
        std::size_t index;
        const char* sprite;
    } slots[] = {{0, "icon_weapon_00"},  {23, "icon_weapon_23"},       {24, "icon_helmet_worn_1"},   {29, "icon_armour_worn_3"},
                 {30, "icon_medical_kit"}, {31, "icon_drink"},          {33, "icon_armour_item_1"},   {38, "icon_helmet_item_3"},
                 {39, "icon_scope_1"},     {46, "icon_ammo_3"},         {47, "icon_shop_helmet_00"},  {85, "icon_shop_helmet_38"},
                 {88, "icon_hero_armour_07"}, {94, "icon_hero_helmet_07"}, {98, "icon_hero_helmet_11"}};
    for (const auto& s : slots) EXPECT_EQ(w[s.index], s.sprite) << "index " << s.index;
    struct Len {
        const char* table;
        std::size_t size;
    } lengths[] = {{"MatchHudPanel.PickBg", 5}, {"MatchHudPanel.aimPointImg", 4}, {"WardrobeShopPanel.background_sprite", 3},
                   {"HeroSkinPanel.HelmetIcon", 6}, {"HeroSkinPanel.ArmourIcon", 6}, {"HeroSkinPanel.ParachutePartIcon", 6}};
    // A table that is missing reads as null, whose size is 0, and so fails its length.
    for (const auto& l : lengths) EXPECT_EQ(j["tables"][l.table].size(), l.size) << l.table;
}

TEST(CommittedWorld, IsCurrentAndKeepsEveryRule) {
    std::string why;
    EXPECT_FALSE(cf::mapgen::isStale(dataDir(), cf::mapgen::Settings{}, why)) << "data/world is stale (" << why
                                                                                 << "): run circlefall-mapgen --data data";
    // A stale world does not stop the test; its rules are still checked, and each violation is
    // reported as a failure of its own.
    cf::mapgen::World w = cf::mapgen::readWorld(dataDir() / "world");
    auto violations = cf::mapgen::validate(w);
    for (const auto& v : violations) ADD_FAILURE() << v.message();
}

}  // namespace
