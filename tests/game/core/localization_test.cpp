// The first-start language choice, the table files and the lookups of a text element.
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/host/host.h"
#include "engine/presentation/presentation.h"
#include "engine/settings/stored_settings.h"
#include "game/core/localization.h"
#include "game/types/game_types.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_world.h"

namespace game::test {
namespace {

// Caption has a key of its own, while Free has a Localization without one. Free can thus be driven
// by hand through GetText and SetText, and shows what an element without a key does at start.
constexpr const char* kScene = R"({"objects": [
    {"name": "Language", "components": [{"type": "GameLanguageController", "_font": ["General", "Chinese"]}]},
    {"name": "Caption", "components": [{"type": "Text", "text": "scene"}, {"type": "Localization", "Key": "Loading"}]},
    {"name": "Free", "components": [{"type": "Text", "text": "scene"}, {"type": "Localization"}]}]})";

// A world started in a given language. Every test object runs the controller's start-up once,
// inside the constructor, so language choice, table loading and the first setting of the texts are
// done when the test body begins.
class LanguageWorld {
public:
    // The phone's system language, and a stored language when the start is not the first.
    explicit LanguageWorld(cf::SystemLanguage system, std::optional<std::string> stored = std::nullopt,
                           std::string dataDir = cf::test::DataDir())
        : world_(Options(std::move(dataDir))), scope_(world_) {
        // The types must be registered before the scene text names them, and the device language
        // and stored setting must be in place before the frame in which the controller starts.
        cf::RegisterPresentationTypes(world_);
        RegisterGameTypes(world_.content());
        cf::DeviceOptions o;
        o.language = system;
        world_.Service<cf::Device>().Configure(o);
        if (stored) world_.settings().SetString("LanguageType", *stored);
        world_.AddSceneText(kScene);
        world_.RunFrames(1, 0.02f);
    }
    cf::World& world() { return world_; }
    Localization& element(const char* name) { return *world_.Find(name)->GetComponent<Localization>(); }
    cf::Text& text(const char* name) { return *world_.Find(name)->GetComponent<cf::Text>(); }
    // The fallback "(none)" keeps a setting that was never written apart from a stored language.
    std::string stored() { return world_.settings().GetString("LanguageType", "(none)"); }

private:
    // Static, since it is called from the initializer list while no member exists yet.
    static cf::World::Options Options(std::string dataDir) {
        cf::World::Options o;
        o.dataDir = std::move(dataDir);
        return o;
    }
    // The declaration order matters: scope_ is built on world_, so world_ has to come first and be
    // destroyed last.
    cf::World world_;
    cf::World::Scope scope_;
};

// Each case starts without a stored language. The three Chinese variants fold into one, and
// Portuguese ends up as English although the controller also has a LanguagePort table.
TEST(FirstStart, TheSystemLanguageChoosesTheStoredLanguageOnceAndForAll) {
    struct Case {
        cf::SystemLanguage system;
        const char* stored;
    };
    const Case cases[] = {
        {cf::SystemLanguage::ChineseTraditional, "Chinese"}, {cf::SystemLanguage::ChineseSimplified, "Chinese"},
        {cf::SystemLanguage::Chinese, "Chinese"},            {cf::SystemLanguage::Japanese, "Japanese"},
        {cf::SystemLanguage::Russian, "Russian"},            {cf::SystemLanguage::Vietnamese, "Vietnamese"},
        {cf::SystemLanguage::Portuguese, "English"},         {cf::SystemLanguage::Other, "English"},
    };
    for (const auto& c : cases) {
        LanguageWorld w(c.system);
        EXPECT_EQ(w.stored(), c.stored) << cf::LanguageName(c.system);
    }
    // A later start keeps the stored choice whatever the phone says now.
    LanguageWorld later(cf::SystemLanguage::Japanese, "Russian");
    // Phone and setting disagree on purpose: Japanese would win if the choice were made again.
    EXPECT_EQ(later.stored(), "Russian");
}

TEST(Lookups, EachLanguageShowsItsOwnTableAndFont) {
    struct Case {
        const char* language;
        const char* loading;
        const char* font;
    };
    // Only Chinese uses the second font of the scene's list. "Klingon" stands for a stored name
    // without a table, which falls back to the English text and the General font.
    const Case cases[] = {
        {"English", "Loading...", "General"},   {"Chinese", "加载中...", "Chinese"},
        {"Japanese", "読み込み中...", "General"}, {"Russian", "Загрузка...", "General"},
        {"Vietnamese", "Đang tải...", "General"}, {"Klingon", "Loading...", "General"},
    };
    for (const auto& c : cases) {
        LanguageWorld w(cf::SystemLanguage::English, c.language);
        EXPECT_EQ(w.text("Caption").text, c.loading) << c.language;
        EXPECT_EQ(w.text("Caption").font.name, c.font) << c.language;
        EXPECT_EQ(w.text("Free").text, "scene") << c.language;  // no key: the scene's text stays
    }
}

TEST(Lookups, EmptyAndMissingKeysAndTheLoadingDots) {
    LanguageWorld w(cf::SystemLanguage::English, "English");
    auto& free = w.element("Free");
    // The lookup has three outcomes: an empty key gives an empty string, a known key its text, and
    // an unknown key no value at all. SetText below depends on the difference, clearing the text
    // in the first case and leaving it alone in the last.
    EXPECT_EQ(free.GetText(""), std::string());
    // The leading space belongs to the table text.
    EXPECT_EQ(free.GetText("KillReport"), std::string(" eliminated"));
    EXPECT_EQ(free.GetText("NoSuchKey"), std::nullopt);
    free.SetText("Loading");
    EXPECT_EQ(w.text("Free").text, "Loading");  // the dots belong to the own key only
    free.SetText("NoSuchKey");
    EXPECT_EQ(w.text("Free").text, "Loading");  // a failed lookup leaves the text
    free.SetText("");
    EXPECT_EQ(w.text("Free").text, "");
    // The change event sets every element again from its own key.
    w.text("Caption").SetText("changed");
    // Caption was overwritten just before, so "Loading..." can only come from the event.
    GameLanguageController::Instance()->RaiseLanguageChange();
    EXPECT_EQ(w.text("Caption").text, "Loading...");
}

// The first half parses text in memory; the second starts a whole world on a directory of
// hand-written tables, one of which is no table.
TEST(TableFiles, LineFeedsVanishEscapedBreaksStayAndABadFileStopsTheLoading) {
    // Spread over lines, with an escaped line break inside a text.
    const auto j = GameLanguageController::GetJsonData("{\n  \"A\": \"one\\ntwo\",\r\n  \"B\":\n \"x\"\n}\n");
    ASSERT_TRUE(j.is_object());
    // The source text has a backslash followed by n here, not a line feed. It therefore survives
    // the removal of line feeds, and the JSON parser turns it into a real break.
    EXPECT_EQ(j["A"], "one\ntwo");
    EXPECT_EQ(j["B"], "x");
    // The parser hands back an array as it is; being an object is a demand made later, when the
    // tables are loaded.
    EXPECT_TRUE(GameLanguageController::GetJsonData("[1, 2]").is_array());

    // Declared before the world, so the directory outlives everything that reads from it.
    cf::test::TempDir dir;
    // Binary mode writes the line feeds unchanged on every platform. The stream is a temporary,
    // closed at the end of the statement, so each file is complete before the world starts.
    auto write = [&](const char* file, const std::string& text) { std::ofstream(dir / file, std::ios::binary) << text; };
    write("fonts.json", "[\"General\", \"Chinese\"]");
    write("LanguageEN", "{\"Loading\": \"Loading\"}");
    write("LanguageCH", "{\n\"Loading\":\n\"CH\"\n}");
    // Valid JSON, but not an object. The Chinese table is loaded before this one and stays filled.
    write("LanguageJP", "[\"not an object\"]");
    // A valid object, so its content is not the reason why the Russian table stays empty.
    write("LanguagRussian", "{\"Loading\": \"RU\"}");
    LanguageWorld w(cf::SystemLanguage::English, "Russian", dir.path().string());
    auto* c = GameLanguageController::Instance();
    EXPECT_EQ(c->LanguageCH.at("Loading"), "CH");
    EXPECT_TRUE(c->LanguageJP.empty());
    EXPECT_TRUE(c->LanguageRussian.empty());  // after the bad file nothing more is loaded
    EXPECT_TRUE(c->LanguageViet.empty());
    EXPECT_TRUE(c->LanguagePort.empty());
    // The stored language is Russian, whose table is empty. The lookup of "Loading" fails, and a
    // failed lookup leaves the scene's text in place.
    EXPECT_EQ(w.text("Caption").text, "scene");  // the key is never shown
}

}  // namespace
}  // namespace game::test
