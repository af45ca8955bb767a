/*
 * Turns keys into texts of the stored language and puts them on screen. The controller stores a
 * language if none is stored yet, then fills its tables from JSON files. Each text element finds
 * its cf::Text when created; on start it registers with the controller, picks a font and shows its
 * own key. Lookups go from the element through Table to the controller's TableFor, so without a
 * controller no key can be resolved. RaiseLanguageChange makes the registered elements show their
 * keys again.
 */
#include "game/core/localization.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/content.h"

namespace game {

namespace {

// The first-start choice, the table selection and the font selection all compare or store this
// spelling, so they have to share it.
constexpr std::string_view kChinese = "Chinese";

// The resource paths name files of the data folder: "data/LanguageEN" is <data>/LanguageEN.
std::optional<std::string> ReadTextResource(cf::World& world, std::string_view path) {
    constexpr std::string_view kFolder = "data/";
    if (path.starts_with(kFolder)) path.remove_prefix(kFolder.size());
    // An empty file still yields an empty string rather than nothing, so LoadTables reports it as
    // "not a JSON object" and not as unreadable.
    std::ifstream in(world.content().Resolve(std::string(path)), std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// The names returned here are stored in the settings and later compared in TableFor, so a new
// language needs the same spelling in both.
std::string_view LanguageForSystem(cf::SystemLanguage system) {
    switch (system) {
    case cf::SystemLanguage::Chinese:
    case cf::SystemLanguage::ChineseSimplified:
    case cf::SystemLanguage::ChineseTraditional: return kChinese;
    case cf::SystemLanguage::Japanese: return "Japanese";
    case cf::SystemLanguage::Russian: return "Russian";
    case cf::SystemLanguage::Vietnamese: return "Vietnamese";
    default: return "English";
    }
}

// ---------------------------------------------------------------- controller

void GameLanguageController::OnCreate() {
    ChooseLanguageOnFirstStart();
    LoadTables();
}

void GameLanguageController::ChooseLanguageOnFirstStart() {
    auto& settings = world().settings();
    // A stored value is never replaced here, so changing the phone's language later does not
    // change the game's.
    if (cf::Has(settings, keys::kLanguageType)) return;
    const auto language = LanguageForSystem(world().Service<cf::Device>().systemLanguage());
    cf::Set(settings, keys::kLanguageType, language);
    world().Log("language").info("first start: the interface language is {}", language);
}

// JSON forbids a raw line feed inside a quoted string, so removing them lets a text broken over
// several lines parse. An escaped line feed, written as a backslash and an n, is two other
// characters and survives. The last argument of parse turns exceptions off; bad input gives a
// discarded value, for which is_object() is false.
nlohmann::json GameLanguageController::GetJsonData(std::string_view text) {
    std::string joined(text);
    joined.erase(std::remove(joined.begin(), joined.end(), '\n'), joined.end());
    return nlohmann::json::parse(joined, nullptr, false);
}

void GameLanguageController::LoadTables() {
    // The order matters because loading ends at the first unusable file: if the Japanese one
    // fails, English and Chinese are filled while Japanese, Russian and Vietnamese stay empty.
    const std::array<std::pair<std::string_view, LanguageTable*>, 5> files = {{
        {addressLanguageEN, &LanguageEN},
        {addressLanguageCH, &LanguageCH},
        {addressLanguageJP, &LanguageJP},
        {addressLanguageRussian, &LanguageRussian},
        {addressLanguageViet, &LanguageViet},
    }};
    for (const auto& [path, table] : files) {
        const auto text = ReadTextResource(world(), path);
        const auto json = text ? GetJsonData(*text) : nlohmann::json();
        // A table that cannot be used stops the loading there; the later tables stay empty.
        if (!json.is_object()) {
            world().Log("language").error("{}: {}; the language tables from here on stay empty", path,
                                          text ? "not a JSON object" : "cannot be read");
            return;
        }
        for (const auto& [key, value] : json.items()) {
            // A value that is no string is skipped, so looking up its key later fails as if the
            // key were absent.
            if (value.is_string()) (*table)[key] = value.get<std::string>();
            else world().Log("language").warn("{}: the text of \"{}\" is not a string", path, key);
        }
    }
}

const LanguageTable& GameLanguageController::TableFor(std::string_view language) const {
    if (language == kChinese) return LanguageCH;
    if (language == "Japanese") return LanguageJP;
    if (language == "Russian") return LanguageRussian;
    if (language == "Vietnamese") return LanguageViet;
    // English and every name not listed above end here, so the result is always a table, though it
    // may be empty.
    return LanguageEN;
}

void GameLanguageController::AddLanguageChangeHandler(Localization& l) { languageChangeEvent_.emplace_back(&l); }

void GameLanguageController::RaiseLanguageChange() {
    std::erase_if(languageChangeEvent_, [](const cf::Ref<Localization>& l) { return !l; });
    // The loop runs over a copy, so a handler added meanwhile cannot invalidate the iteration. The
    // test inside covers an element destroyed by an earlier handler.
    const auto handlers = languageChangeEvent_;
    for (const auto& l : handlers)
        if (l) l->SetText();
}

void GameLanguageController::Describe(cf::TypeBuilder<GameLanguageController>& t) {
    CF_FIELD(t, _font);
    CF_METHOD(t, RaiseLanguageChange);
}

// ---------------------------------------------------------------- text element

void Localization::OnCreate() { text = GetComponent<cf::Text>(); }

void Localization::OnStart() {
    auto* controller = GameLanguageController::Instance();
    if (controller) controller->AddLanguageChangeHandler(*this);
    languageType = cf::Get(world().settings(), keys::kLanguageType);
    if (text && controller) {
        const auto& fonts = controller->_font;
        const std::size_t entry = languageType == kChinese ? 1 : 0;
        // With a single font in the list a Chinese element has no entry 1 and keeps the font it
        // had.
        if (entry < fonts.size()) text->font = fonts[entry];
        text->fontStyle = cf::FontStyle::Normal;
    }
    SetText();
}

const LanguageTable* Localization::Table() {
    // GetText may be called before OnStart has read the language, so it is fetched here on demand.
    if (languageType.empty()) languageType = cf::Get(world().settings(), keys::kLanguageType);
    auto* controller = GameLanguageController::Instance();
    return controller ? &controller->TableFor(languageType) : nullptr;
}

std::optional<std::string> Localization::GetText(std::string_view TextKey) {
    // Answered before the table is needed, so clearing a text works even without a controller.
    if (TextKey.empty()) return std::string();
    const LanguageTable* table = Table();
    if (!table) return std::nullopt;
    // The table's std::less<> comparator lets find take the string_view without building a string.
    const auto it = table->find(TextKey);
    if (it == table->end()) {
        world().Log("language").warn("no text for \"{}\" in the {} table", TextKey, languageType);
        return std::nullopt;
    }
    return it->second;
}

void Localization::SetText(std::string_view TextKey) {
    if (!text) return;
    if (auto found = GetText(TextKey)) text->SetText(std::move(*found));
}

void Localization::SetText() {
    if (Key.empty() || !text) return;
    auto found = GetText(Key);
    if (!found) return;
    // The dots belong to the element's own key alone: SetText("Loading") with an argument shows
    // the table's text unchanged.
    if (Key == "Loading") *found += "...";
    text->SetText(std::move(*found));
}

void Localization::Describe(cf::TypeBuilder<Localization>& t) {
    CF_FIELD(t, Key);
    CF_FIELD(t, text);
    CF_FIELD(t, languageType);
    // SetText is overloaded, so the signature selects the one without arguments.
    CF_METHOD_SIG(t, SetText, void());
}

}  // namespace game
