/*
 * Reads the language list and one phrase table per language on first use, keeps them in a single
 * process-wide State, and answers phrase lookups from there. A language change updates the current
 * name, then the store, then the listeners, and last the enabled captions, which sit in State as
 * bare pointers that add and remove themselves as they are enabled and disabled. Text for display
 * passes through two separate steps, named tokens first and numbered format items second. Pointers
 * handed out by the lookups point into State, so they last only until the next Reload or Reset.
 */
#include "platform/localization.h"

#include <SDL2/SDL_locale.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/store.h"

namespace ink {

namespace {

struct State {
    // Means a load was tried, not that it worked; success shows in `languages` being non-empty.
    bool loaded = false;
    std::vector<LanguageEntry> languages;
    // The inner map is ordered, which is what makes Terms come out sorted.
    std::unordered_map<std::string, std::map<std::string, Translation>> tables;  // by language name
    std::string current;
    bool saveChoice = true;
    Event<> onLocalize;
    // Not owned: a component must leave this list before it is destroyed, which OnDisable and
    // OnDestroy see to.
    std::vector<Localize*> components;  // enabled localised components, in enable order
    std::map<std::string, std::string> globalParams;
};

// Built on the first call, so it is ready whichever translation unit asks first during static
// initialisation.
State& S() {
    static State s;
    return s;
}

void Problem(const std::string& file, const std::string& where, const std::string& what) {
    Log::Error("Localization: " + file + (where.empty() ? "" : " at " + where) + ": " + what);
}

// Escapes a key for a JSON pointer (RFC 6901).
std::string PointerKey(const std::string& key) {
    // One pass over the key, so the "~" of an escape just written is not escaped again:
    // "HUD/Level" becomes "HUD~1Level".
    std::string out;
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

// The result says whether the entry is still usable, not whether a value was read. A missing
// optional field gives true and leaves `out` alone, which is how groupSeparator keeps its default
// ",". A value of the wrong type gives false even for an optional field.
bool ReadString(const Json& obj, const char* key, std::string& out, bool required, const std::string& file,
                const std::string& where) {
    if (!obj.contains(key)) {
        if (required) Problem(file, where, std::string("\"") + key + "\" is missing");
        return !required;
    }
    if (!obj[key].is_string()) {
        Problem(file, where + "/" + key, "expected a string");
        return false;
    }
    out = obj[key].get<std::string>();
    return true;
}

// A faulty entry is reported and skipped while the others load; the whole list fails only when no
// entry survives. Entries are appended, so the caller must start with `languages` empty.
bool LoadLanguages(State& s) {
    const std::string path = "Localization/Languages";
    const std::string file = path + ".json";
    const Json* j = Assets::Load(path);
    if (!j) return false;
    if (!j->is_array() || j->empty()) {
        Problem(file, "", "expected a non-empty array of languages");
        return false;
    }
    for (std::size_t i = 0; i < j->size(); ++i) {
        const Json& e = (*j)[i];
        std::string where = "/" + std::to_string(i);
        if (!e.is_object()) {
            Problem(file, where, "expected an object");
            continue;
        }
        LanguageEntry l;
        // The chain stops at the first bad field, and the later checks run only while `ok` holds,
        // so an entry reports one problem at most.
        bool ok = ReadString(e, "name", l.name, true, file, where) &&
                  ReadString(e, "displayText", l.displayText, true, file, where) &&
                  ReadString(e, "icon", l.icon, false, file, where) &&
                  ReadString(e, "font", l._fontLanguage, false, file, where) &&
                  ReadString(e, "groupSeparator", l.groupSeparator, false, file, where);
        // Without cultures a language never matches a system locale, but it can still be chosen by
        // name or as the first entry.
        if (ok && e.contains("cultures")) {
            const Json& c = e["cultures"];
            if (!c.is_array()) {
                Problem(file, where + "/cultures", "expected an array of culture codes");
                ok = false;
            } else {
                for (std::size_t k = 0; k < c.size(); ++k) {
                    if (!c[k].is_string()) {
                        Problem(file, where + "/cultures/" + std::to_string(k), "expected a string");
                        ok = false;
                        break;
                    }
                    l.cultures.push_back(c[k].get<std::string>());
                }
            }
        }
        if (ok && l.name.empty()) {
            Problem(file, where + "/name", "a language needs a name");
            ok = false;
        }
        // Names key the phrase tables and the stored choice, so they must be unique; the first
        // accepted entry keeps the name.
        if (ok && std::any_of(s.languages.begin(), s.languages.end(),
                              [&](const LanguageEntry& o) { return o.name == l.name; })) {
            Problem(file, where + "/name", "\"" + l.name + "\" is listed twice");
            ok = false;
        }
        if (ok) s.languages.push_back(std::move(l));
    }
    return !s.languages.empty();
}

void LoadTable(State& s, const std::string& language) {
    const std::string path = "Localization/" + language;
    const std::string file = path + ".json";
    // Creates the table before reading, so a language whose file is missing or malformed still has
    // one, only empty.
    auto& table = s.tables[language];
    const Json* j = Assets::Load(path);
    if (!j) return;
    if (!j->is_object()) {
        Problem(file, "", "expected an object of term: translation");
        return;
    }
    for (auto it = j->begin(); it != j->end(); ++it) {
        if (!it.value().is_string()) {
            Problem(file, "/" + PointerKey(it.key()), "expected a string");
            continue;
        }
        table[it.key()] = Translation{it.value().get<std::string>()};
    }
}

// "pt_BR.UTF-8" → "pt-br"; "ja" → "ja".
std::string NormaliseCulture(std::string c) {
    // Cuts the encoding and the modifier, whichever comes first: "de_DE@euro" becomes "de-de".
    auto dot = c.find_first_of(".@");
    if (dot != std::string::npos) c.erase(dot);
    for (char& ch : c) {
        if (ch == '_') ch = '-';
        // The cast matters: tolower is undefined for the negative values a plain char can hold.
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    return c;
}

// A missing translation is passed on as null rather than skipped, so the component can show its
// fallback.
void ApplyTranslationTo(Localize* c) {
    if (c && c->IsAlive()) c->UpdateTranslation(Localization::Translate(c->Term));
}

}  // namespace

namespace Localization {

bool EnsureLoaded() {
    State& s = S();
    if (s.loaded) return !s.languages.empty();
    // Set before reading, so a failed load is remembered and not repeated, with its error lines,
    // on every lookup. Reload or Reset clears it.
    s.loaded = true;
    if (!LoadLanguages(s)) return false;
    for (const LanguageEntry& l : s.languages) LoadTable(s, l.name);
    return true;
}

// Keeps the current language, the listeners and the components, and does not rewrite captions.
// Entries and translations obtained earlier are destroyed here, so callers must look them up
// again.
void Reload() {
    State& s = S();
    s.loaded = false;
    s.languages.clear();
    s.tables.clear();
    EnsureLoaded();
}

const std::vector<LanguageEntry>& Languages() {
    EnsureLoaded();
    return S().languages;
}

const LanguageEntry* FindLanguage(const std::string& name) {
    for (const LanguageEntry& l : Languages())
        if (l.name == name) return &l;
    return nullptr;
}

const std::string& CurrentLanguage() { return S().current; }

// Null while the current name is "", because LoadLanguages accepts no entry with an empty name.
const LanguageEntry* CurrentEntry() { return FindLanguage(S().current); }

void SetCurrentLanguage(const std::string& name) {
    State& s = S();
    if (name == s.current) return;
    if (!FindLanguage(name)) {
        Log::Warning("Localization: no language is called \"" + name + "\"");
        return;
    }
    // Changed before the event, since listeners read the new language through CurrentLanguage and
    // CurrentEntry.
    s.current = name;
    if (s.saveChoice) Store::SetString(kStoreKey, name);
    // Listeners first, so that what they keep (the current entry and its
    // font) is already the new language when the captions are rewritten.
    s.onLocalize.Invoke();
    LocalizeAll();
}

void ChooseStartLanguage(const std::vector<std::string>& systemLocales) {
    const auto& langs = Languages();
    if (langs.empty()) return;
    std::string stored = Store::GetString(kStoreKey, "");
    // A stored name that no language carries any more falls through to the system locales.
    if (!stored.empty() && FindLanguage(stored)) {
        SetCurrentLanguage(stored);
        return;
    }
    // Only a choice is saved: a first start that follows the system keeps
    // following it until the player picks a language.
    struct Unsaved {
        // Remembers the setting and puts it back in the destructor, so each return below restores
        // it.
        bool was = S().saveChoice;
        Unsaved() { S().saveChoice = false; }
        ~Unsaved() { S().saveChoice = was; }
    } unsaved;
    // Expects a culture that is already normalised. When two languages list the same code, the
    // earlier one wins.
    auto matches = [&](const std::string& culture) -> const LanguageEntry* {
        for (const LanguageEntry& l : langs)
            for (const std::string& c : l.cultures)
                if (NormaliseCulture(c) == culture) return &l;
        return nullptr;
    };
    for (const std::string& raw : systemLocales) {
        std::string culture = NormaliseCulture(raw);
        // "C.UTF-8" and "POSIX" arrive here as "c" and "posix"; they name no language, so the next
        // locale is tried.
        if (culture.empty() || culture == "c" || culture == "posix") continue;
        const LanguageEntry* l = matches(culture);
        // "pt-BR" is tried as "pt-br", then as "pt". Both tries come before the next locale, so a
        // preferred "fr-CA" settles for "fr" rather than giving way to an exact "en-US" further
        // down.
        if (!l) l = matches(culture.substr(0, culture.find('-')));
        if (l) {
            SetCurrentLanguage(l->name);
            return;
        }
    }
    SetCurrentLanguage(langs.front().name);
}

std::vector<std::string> SystemLocales() {
    std::vector<std::string> out;
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        // The array ends at an entry with a null language. The strings are copied because SDL_free
        // below releases them with the array.
        for (SDL_Locale* l = locales; l->language; ++l)
            out.push_back(std::string(l->language) + (l->country ? std::string("-") + l->country : ""));
        SDL_free(locales);
    }
    if (out.empty()) {
        // $LANGUAGE is a colon-separated priority list.
        if (const char* list = std::getenv("LANGUAGE")) {
            std::string v = list;
            std::size_t b = 0;
            // Empty parts are dropped: "pt_BR::en" gives "pt_BR" and "en". At the last part `e` is
            // the length, so `b` passes it and the loop ends.
            while (b <= v.size()) {
                std::size_t e = v.find(':', b);
                if (e == std::string::npos) e = v.size();
                if (e > b) out.push_back(v.substr(b, e - b));
                b = e + 1;
            }
        }
        for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
            if (const char* v = std::getenv(var); v && *v) out.push_back(v);
    }
    return out;
}

void SetSaveChoice(bool save) { S().saveChoice = save; }
bool SaveChoice() { return S().saveChoice; }

const Translation* Translate(const std::string& term) { return Translate(term, S().current); }

// Looks up with find, not [], so asking for an unknown language does not create an empty table for
// it.
const Translation* Translate(const std::string& term, const std::string& language) {
    if (term.empty()) return nullptr;
    EnsureLoaded();
    auto t = S().tables.find(language);
    if (t == S().tables.end()) return nullptr;
    auto it = t->second.find(term);
    return it == t->second.end() ? nullptr : &it->second;
}

std::vector<std::string> Terms(const std::string& language) {
    EnsureLoaded();
    std::vector<std::string> out;
    auto t = S().tables.find(language);
    if (t != S().tables.end())
        for (const auto& [term, tr] : t->second) out.push_back(term);
    return out;
}

Event<>& OnLocalizeEvent() { return S().onLocalize; }

// Copies the text piece by piece. In "Hi {[NAME]}!" `open` is 3 and `close` is 9, so the name is
// the 4 characters from 5, and reading resumes at 11 with "!". Inserted values are not scanned
// again, so a token inside a value stays as it is.
std::string ApplyParams(const std::string& text, const std::string& /*current*/, const Localize* owner) {
    const LocalizationParams* local =
        owner && owner->gameObject() ? owner->gameObject()->GetComponent<LocalizationParams>() : nullptr;
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t open = text.find("{[", i);
        if (open == std::string::npos) break;
        std::size_t close = text.find("]}", open + 2);
        if (close == std::string::npos) break;
        out.append(text, i, open - i);
        std::string name = text.substr(open + 2, close - open - 2);
        // Null means unknown; a parameter set to "" is found and removes its token.
        const std::string* value = nullptr;
        if (local) {
            auto it = local->params.find(name);
            if (it != local->params.end()) value = &it->second;
        }
        if (!value) {
            auto it = S().globalParams.find(name);
            if (it != S().globalParams.end()) value = &it->second;
        }
        if (value)
            out += *value;
        else
            out.append(text, open, close + 2 - open);
        i = close + 2;
    }
    // Adds what follows the last token, including an opening "{[" that is never closed.
    out.append(text, i, std::string::npos);
    return out;
}

void SetGlobalParam(const std::string& name, const std::string& value) { S().globalParams[name] = value; }
void ClearGlobalParams() { S().globalParams.clear(); }

// A single pass that goes on after a fault, so the result is usable even when `ok` is false.
// Inserted values are not scanned for items.
std::string Format(const std::string& pattern, const std::vector<std::string>& values, bool* ok) {
    if (ok) *ok = true;
    auto fail = [&] {
        if (ok) *ok = false;
    };
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        // Doubled braces are handled before items, so "{{0}}" gives the text "{0}" and uses no
        // value.
        if (c == '{' && i + 1 < pattern.size() && pattern[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        if (c == '}' && i + 1 < pattern.size() && pattern[i + 1] == '}') {
            out += '}';
            ++i;
            continue;
        }
        if (c == '}') {
            fail();
            out += c;
            continue;
        }
        if (c != '{') {
            out += c;
            continue;
        }
        // A format item: {index[,alignment][:format]}.
        std::size_t close = pattern.find('}', i);
        if (close == std::string::npos) {
            fail();
            out += pattern.substr(i);
            break;
        }
        std::string item = pattern.substr(i + 1, close - i - 1);
        std::size_t digitsEnd = 0;
        while (digitsEnd < item.size() && std::isdigit(static_cast<unsigned char>(item[digitsEnd]))) ++digitsEnd;
        // "{0:N0}" has one digit followed by ":", so it is valid with index 0; "{}" and "{x}" are
        // not. The limit of six digits keeps stoul from throwing on a huge number.
        bool valid = digitsEnd > 0 && digitsEnd <= 6 &&
                     (digitsEnd == item.size() || item[digitsEnd] == ':' || item[digitsEnd] == ',');
        std::size_t index = valid ? std::stoul(item.substr(0, digitsEnd)) : 0;
        if (!valid || index >= values.size()) {
            fail();
            out += pattern.substr(i, close - i + 1);
        } else {
            out += values[index];
        }
        // Stops on the closing brace; the loop's own ++i steps past it.
        i = close;
    }
    return out;
}

namespace {
// Outside State: phrases register during static initialisation and must
// outlive every Reset.
std::vector<const CodePhrase*>& CodePhraseList() {
    // Function-local, so the list exists by the time the first phrase registers, whatever the
    // order of the translation units.
    static std::vector<const CodePhrase*> list;
    return list;
}
}  // namespace

const std::vector<const CodePhrase*>& CodePhrases() { return CodePhraseList(); }

void LocalizeAll() {
    // A copy: a caption's update may enable or disable others.
    std::vector<Localize*> list = S().components;
    // Looks each pointer up in the live list before using it, so a component that an earlier
    // update disabled or destroyed is skipped without being dereferenced. One enabled meanwhile is
    // not in the copy, but OnEnable has already given it its translation.
    for (Localize* c : list)
        if (std::find(S().components.begin(), S().components.end(), c) != S().components.end()) ApplyTranslationTo(c);
}

// Loads nothing itself, and leaves the stored choice and the declared phrases alone.
void Reset() {
    State& s = S();
    s.loaded = false;
    s.languages.clear();
    s.tables.clear();
    s.current.clear();
    s.saveChoice = true;
    s.onLocalize.Clear();
    s.globalParams.clear();
    s.components.clear();
}

}  // namespace Localization

// Keeps the two pointers and registers its own address for good, so the strings and the phrase
// must last as long as the program.
CodePhrase::CodePhrase(const char* t, const char* e) : term(t), english(e) {
    Localization::CodePhraseList().push_back(this);
}

// Tokens are replaced before formatting, so braces inside a parameter's value are read as format
// items. With no values formatting is skipped altogether, and "{0}" or "{{" stays as written.
std::string CodePhrase::Text(const std::vector<std::string>& values) const {
    const Translation* t = Localization::Translate(term);
    std::string text = Localization::ApplyParams(t ? t->text : english, "", nullptr);
    if (values.empty()) return text;
    bool ok = true;
    std::string out = Localization::Format(text, values, &ok);
    if (!ok) Log::Warning(std::string("Localization: the phrase \"") + term + "\" does not fit its format values");
    return out;
}

void Localize::OnLocalize() { ApplyTranslationTo(this); }

void Localize::OnEnable() {
    auto& list = S().components;
    // Enabling twice must not list the component twice, or each language change would update it
    // twice.
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
    OnLocalize();
}

void Localize::OnDisable() {
    auto& list = S().components;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// Harmless after an earlier OnDisable, since removing an absent pointer does nothing.
void Localize::OnDestroy() { OnDisable(); }

namespace {

// Returns the error text, or "" on success. The object replaces earlier parameters instead of
// merging with them.
std::string ReadParams(LocalizationParams& p, const Json& j, LoadContext&) {
    if (!j.is_object()) return "expected an object of name: value";
    p.params.clear();
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!it.value().is_string()) return "\"" + it.key() + "\" must be a string";
        p.params[it.key()] = it.value().get<std::string>();
    }
    return "";
}

}  // namespace

namespace {

// A new engine run (or test) starts with no language; the tables are read
// again from this run's assets on first use.
class LocalizationPart : public EnginePart {
  public:
    LocalizationPart() { Localization::Reset(); }
};

}  // namespace

INK_ENGINE_PART(LocalizationPart);

INK_COMPONENT(LocalizationParams, "LocalizationParams") { r.Custom("params", ReadParams); }

INK_COMPONENT(LanguageSource, "LanguageSource") { r.Field("saveLanguage", &LanguageSource::saveLanguage); }

// Applies the scene's setting for later choices; the language itself is not changed here.
void LanguageSource::Awake() {
    Localization::EnsureLoaded();
    Localization::SetSaveChoice(saveLanguage);
}

}  // namespace ink
