// Localization: the languages the game ships, the one current language, the
// translated phrases and the base of the components that show them (the
// pictures that follow the language are platform/ui/localized_image.h).
//
// Content (assets/Localization/):
//   Languages.json  the language entries, in the order the chooser lists them:
//                   [{"name": "Japanese", "cultures": ["ja", "ja-JP"],
//                     "icon": "UI/Flags/Japanese", "displayText": "日本語",
//                     "font": "fonts/NotoSansCJKjp-Subset", "groupSeparator": ","}, ...]
//                   The first entry is the language of last resort (English).
//   <name>.json     one phrase table per language: {"Term": "translation", ...}
//                   ("English.json", "Japanese.json", ...).
//
// How a caption names its phrase in scene data: the caption's text label
// carries the English text as authored, and a localised component on the
// same object names the phrase by its term:
//   {"type": "Text", "text": "LEVEL {0}", ...},
//   {"type": "UILocalizedText", "Term": "HUD/Level"}
// Terms are "Screen/Thing" ("Home/Play", "Settings/Music"). A term missing
// from the current language's table shows the caption's fallback (its
// authored text). Numbers enter through format items {0}, {1}, ... (see
// UILocalizedText::UpdateLocalizationFormat), never by editing the text.
//
// Token substitution: "{[NAME]}" in a translation is replaced by the value
// of the parameter NAME, taken from a LocalizationParams component on the
// caption's object, else from the global parameters (SetGlobalParam);
// unknown tokens stay as written.
//
// The current language: set it with SetCurrentLanguage(name). Setting the
// language it already has does nothing. Otherwise the change event is raised
// (its listeners see the new language first) and then every enabled
// localised component is handed its new translation. With saving on (the
// scene's LanguageSource says so; on by default) the choice is stored as the
// language's name under the store key "Language". At start-up
// (ChooseStartLanguage, which saves nothing) the stored choice wins, then the first system locale
// that a language's cultures match, else the first language (English).
//
// Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/event.h"
#include "platform/object.h"

namespace ink {

// One language of the game.
struct LanguageEntry {
    std::string name;                   // the language's key: "English", "Japanese"
    std::vector<std::string> cultures;  // culture codes it answers to: "ja", "ja-JP"
    std::string icon;                   // asset path of its flag picture
    std::string displayText;            // its own name in its own language: "日本語"
    std::string _fontLanguage;          // asset path (no extension) of its font; "" = the game font
                                        // (Font::ForLanguage loads it)
    std::string groupSeparator = ",";   // between digit groups of numbers: 1,234 / 1.234 / 1 234
};

// A translation of one phrase.
struct Translation {
    std::string text;
};

class Localize;

namespace Localization {

// The store key that holds the chosen language's name.
inline constexpr const char* kStoreKey = "Language";

// Reads assets/Localization (once; again after Reload). False, with an error
// line naming the file and JSON pointer, when the language list is missing
// or malformed; phrase tables that fail to load leave their language empty.
bool EnsureLoaded();
void Reload();

// The language entries, in the chooser's order.
const std::vector<LanguageEntry>& Languages();
// The entry with this name; null when no language has it.
const LanguageEntry* FindLanguage(const std::string& name);

// The current language's name ("" before the first choice).
const std::string& CurrentLanguage();
// The entry of the current language (null before the first choice).
const LanguageEntry* CurrentEntry();
// See the header comment. A name that no language carries is refused with
// a warning and changes nothing.
void SetCurrentLanguage(const std::string& name);

// The start-up choice: the stored "Language" when a language has that name,
// else the first of `systemLocales` ("pt-BR", "pt_BR.UTF-8", "ja") matched by
// a language's cultures (the full code first, then its language part), else
// the first language. Applied with SetCurrentLanguage; only the stored
// choice is ever saved, so a start that follows the system stores nothing.
void ChooseStartLanguage(const std::vector<std::string>& systemLocales);
// The languages the user's system prefers, best first (SDL's preferred
// locales, else $LANGUAGE / $LC_ALL / $LC_MESSAGES / $LANG).
std::vector<std::string> SystemLocales();

// Whether SetCurrentLanguage stores the choice (default on).
void SetSaveChoice(bool save);
bool SaveChoice();

// The translation of `term` in the current language (or in `language`);
// null when the table has none.
const Translation* Translate(const std::string& term);
const Translation* Translate(const std::string& term, const std::string& language);
// Every term of a language's table, sorted.
std::vector<std::string> Terms(const std::string& language);

// Raised after the current language changed, before the localised
// components get their new translations.
Event<>& OnLocalizeEvent();

// Token substitution (see the header comment). `current` is the text the
// caption shows now, `owner` the localised component (its object's
// parameters are used); both may be null/empty.
std::string ApplyParams(const std::string& text, const std::string& current, const Localize* owner);
void SetGlobalParam(const std::string& name, const std::string& value);
void ClearGlobalParams();

// Hands every enabled localised component its translation again.
void LocalizeAll();

// Composite formatting: "{n}" becomes values[n] ("{n:...}" too, the format
// part ignored), "{{" and "}}" stand for single braces. An item without a
// value, or a stray brace, stays as written; `ok` turns false.
std::string Format(const std::string& pattern, const std::vector<std::string>& values, bool* ok = nullptr);

// Forgets the current language, the listeners, the parameters and
// everything loaded (a new engine run does this).
void Reset();

}  // namespace Localization

// A phrase shown by a caption made in code (a toast, an advert's card, the
// consent form): its term and its English text, the fallback when the
// current language has no translation. Declare each one once, at namespace
// or class scope, so that it is listed by Localization::CodePhrases() and
// the phrase check sees it:
//   inline const ink::CodePhrase kNotEnoughCoins{"Shop/NotEnoughCoins", "You don't have enough coins..."};
class CodePhrase {
  public:
    CodePhrase(const char* term, const char* english);
    CodePhrase(const CodePhrase&) = delete;
    CodePhrase& operator=(const CodePhrase&) = delete;

    const char* term;
    const char* english;

    // The phrase in the player's language (else English), its tokens
    // substituted and formatted with `values`.
    std::string Text(const std::vector<std::string>& values = {}) const;
};

namespace Localization {
// Every phrase declared by code, in declaration order.
const std::vector<const CodePhrase*>& CodePhrases();
}  // namespace Localization

// Base of the localised components: names its phrase by `Term` and is
// handed the translation whenever the phrase is applied (when it is enabled
// and on every language change).
class Localize : public Component {
  public:
    std::string Term;

    // Applies the current translation of Term now (null when there is none).
    void OnLocalize();
    // Called with the translation, or null when the phrase has none.
    virtual void UpdateTranslation(const Translation* translation) = 0;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

// Parameters for token substitution on the object that carries them:
// {"type": "LocalizationParams", "params": {"NAME": "value"}}.
class LocalizationParams : public Component {
  public:
    const char* TypeName() const override { return "LocalizationParams"; }
    std::map<std::string, std::string> params;
};

// The scene's localisation component: the list of languages a scene offers
// (those of Languages.json) and whether a choice is saved.
class LanguageSource : public Component {
  public:
    const char* TypeName() const override { return "LanguageSource"; }
    bool saveLanguage = true;

    const std::vector<LanguageEntry>& languages() const { return Localization::Languages(); }
    void Awake() override;
};

}  // namespace ink
