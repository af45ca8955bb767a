#pragma once
// Texts by key in five language tables. The language is chosen once, at the very first
// start, from the phone's system language and stored; every scene that shows texts has one
// `GameLanguageController`, which loads the five tables when it is created, and every text
// element carries a `Localization` that shows its own key and looks up others for the code
// that fills it at run time.
//
// A key the chosen table lacks fails the lookup: `SetText` leaves the text as it was and
// `GetText` returns nothing, so the caller's step ends there. There is no fallback to another
// language and the key itself is never shown.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/fields.h"
#include "engine/core/world.h"
#include "engine/host/host.h"
#include "engine/settings/setting_key.h"
#include "engine/ui/graphic.h"

namespace game {

namespace keys {
inline constexpr cf::SettingKey<std::string> kLanguageType{"LanguageType", "English"};
}

// The first-start choice: the stored language name for a system language.
std::string_view LanguageForSystem(cf::SystemLanguage system);

class Localization;

using LanguageTable = std::map<std::string, std::string, std::less<>>;

class GameLanguageController : public cf::Component, public cf::SingleInstance<GameLanguageController> {
public:

    // The table files, spelled as the content names them.
    static constexpr std::string_view addressLanguageEN = "data/LanguageEN";
    static constexpr std::string_view addressLanguageCH = "data/LanguageCH";
    static constexpr std::string_view addressLanguageJP = "data/LanguageJP";
    static constexpr std::string_view addressLanguageRussian = "data/LanguagRussian";
    static constexpr std::string_view addressLanguageViet = "data/LanguagViet";

    // Entry 0: every language but Chinese; entry 1: Chinese.
    std::vector<cf::AssetRef<cf::FontAsset>> _font;
    LanguageTable LanguageEN, LanguageCH, LanguageJP, LanguagePort, LanguageRussian, LanguageViet;

    // The language-change event: every `Localization` that has run. Destroyed ones drop out.
    void AddLanguageChangeHandler(Localization& l);
    void RaiseLanguageChange();
    std::size_t languageChangeHandlers() const { return languageChangeEvent_.size(); }

    // Line feeds removed, then parsed; a discarded value when the text is no JSON.
    static nlohmann::json GetJsonData(std::string_view text);
    // The table a stored language name selects.
    const LanguageTable& TableFor(std::string_view language) const;

    void OnCreate();
    static void Describe(cf::TypeBuilder<GameLanguageController>& t);

private:
    void ChooseLanguageOnFirstStart();
    void LoadTables();
    std::vector<cf::Ref<Localization>> languageChangeEvent_;
};

class Localization : public cf::Component {
public:
    std::string Key;  // empty: the element keeps its scene text
    cf::Ref<cf::Text> text;
    std::string languageType;  // read once, on first need

    // The text of a key in this element's language; "" for an empty key; nothing when the
    // table lacks the key (or no controller exists).
    std::optional<std::string> GetText(std::string_view TextKey);
    // Sets the element's text to the key's text ("" clears it); `Key` is not changed.
    void SetText(std::string_view TextKey);
    // Shows the text of the own `Key` ("Loading" gets "..." appended).
    void SetText();

    void OnCreate();
    void OnStart();
    static void Describe(cf::TypeBuilder<Localization>& t);

private:
    const LanguageTable* Table();
};

}  // namespace game
