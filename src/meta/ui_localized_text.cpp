/*
 * A caption is built in a fixed order: pick the translated phrase or the fallback, apply the
 * localization parameters, put in the format values, then write the result to the labels found by
 * Bind. Bind must read the authored text before the first write, because the same label holds both
 * the phrase and the finished caption. New format values are stored and the caption is rebuilt
 * from its phrase, never from the text on show. Phrase follows the same path for callers that only
 * need the string.
 */
#include "meta/ui_localized_text.h"

#include <cctype>

#include "platform/assets.h"
#include "platform/log.h"
#include "services/tolva_core_manager.h"

namespace game {

INK_COMPONENT(UILocalizedText, "UILocalizedText") {
    r.Field("Term", &UILocalizedText::Term);
    r.Field("_localizeText", &UILocalizedText::_localizeText);
    r.Field("_localizeTextMesh", &UILocalizedText::_localizeTextMesh);
    r.Field("FallbackText", &UILocalizedText::FallbackText);
    r.Field("_formatValues", &UILocalizedText::_formatValues);
}

void UILocalizedText::Awake() { Bind(); }

void UILocalizedText::Bind() {
    // Once: later calls must not take an already formatted caption as the phrase.
    if (_bound) return;
    _bound = true;
    for (ink::Text* t : gameObject()->GetComponents<ink::Text>()) {
        // The first plain label and the first rich-text label are taken, one of each kind; a
        // reference set beforehand is kept.
        if (!_localizeText && !t->richText) _localizeText = t;
        if (!_localizeTextMesh && t->richText) _localizeTextMesh = t;
    }
    // When both labels exist, the rich-text one is read last and its text becomes the fallback.
    if (_localizeText) FallbackText = _localizeText->text;
    if (_localizeTextMesh) FallbackText = _localizeTextMesh->text;
}

void UILocalizedText::UpdateLocalizationFormat(std::vector<std::string> values) {
    // Stored before OnLocalize so that the rewritten caption can use them, and kept for later
    // language changes.
    _formatValues = std::move(values);
    OnLocalize();
}

void UILocalizedText::UpdateLocalizationFormat(const std::vector<int>& values) {
    std::vector<std::string> texts;
    texts.reserve(values.size());
    for (int v : values) texts.push_back(std::to_string(v));
    UpdateLocalizationFormat(std::move(texts));
}

void UILocalizedText::UpdateTranslation(const ink::Translation* translation) {
    // A caption filled before its object was first shown (a panel that is
    // refreshed, then opened) reads its phrase now.
    Bind();
    const std::string& source = translation ? translation->text : FallbackText;
    std::string current = _localizeText ? _localizeText->text : std::string();
    if (current.empty() && _localizeTextMesh) current = _localizeTextMesh->text;
    // Parameters go in before formatting, so braces they bring along are read by Format as part of
    // the pattern.
    std::string text = ink::Localization::ApplyParams(source, current, this);
    // Without values the phrase skips Format altogether, so doubled braces stay doubled.
    if (!_formatValues.empty()) {
        bool ok = true;
        text = Format(text, _formatValues, &ok);
        // Only a warning: the caption is still written, with the unmatched items left visible.
        if (!ok)
            ink::Log::Warning("UILocalizedText: the phrase \"" + source + "\" does not fit its " +
                              std::to_string(_formatValues.size()) + " format value(s)");
    }
    if (_localizeText) _localizeText->text = text;
    if (_localizeTextMesh) _localizeTextMesh->text = text;
    // The language's own font; a language without one goes back to the game
    // font (a label must not keep the font of the language before).
    const ink::LanguageEntry* lang = TolvaCoreManager::CurrentLanguage();
    if (lang && _localizeText) _localizeText->font = lang->FontLanguage();
}

std::string UILocalizedText::Phrase(const std::string& term, const std::string& fallback,
                                    const std::vector<std::string>& values) {
    const ink::Translation* t = ink::Localization::Translate(term);
    // There is no label or component here, hence the empty current text and the null owner.
    std::string text = ink::Localization::ApplyParams(t ? t->text : fallback, "", nullptr);
    if (values.empty()) return text;
    bool ok = true;
    std::string out = Format(text, values, &ok);
    if (!ok) ink::Log::Warning("UILocalizedText: the phrase \"" + term + "\" does not fit its format values");
    return out;
}

// Scans once from left to right; a fault clears ok but the scan goes on, so the rest is still
// filled in. "Level {0}" with the value "7" copies six characters, finds the item "0" between the
// braces and gives "Level 7". Inserted values are not scanned again, so braces inside them are
// harmless.
std::string UILocalizedText::Format(const std::string& pattern, const std::vector<std::string>& values, bool* ok) {
    if (ok) *ok = true;
    auto fail = [&] {
        if (ok) *ok = false;
    };
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        // Doubled braces are tested before single ones, so "{{0}}" gives "{0}" and is not taken
        // for an item.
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
        // With no closing brace left, the rest is copied as it stands and the scan ends.
        if (close == std::string::npos) {
            fail();
            out += pattern.substr(i);
            break;
        }
        std::string item = pattern.substr(i + 1, close - i - 1);
        std::size_t digitsEnd = 0;
        while (digitsEnd < item.size() && std::isdigit(static_cast<unsigned char>(item[digitsEnd]))) ++digitsEnd;
        // The limit of six digits keeps std::stoul from throwing on a huge number; "{1234567}"
        // counts as invalid and stays as written. After the digits only the end, a colon or a
        // comma may follow, so "{0,5}" is accepted and its width ignored.
        bool valid = digitsEnd > 0 && digitsEnd <= 6 &&
                     (digitsEnd == item.size() || item[digitsEnd] == ':' || item[digitsEnd] == ',');
        std::size_t index = valid ? std::stoul(item.substr(0, digitsEnd)) : 0;
        if (!valid || index >= values.size()) {
            fail();
            out += pattern.substr(i, close - i + 1);
        } else {
            out += values[index];
        }
        // Lands on the closing brace; the loop's own step then moves past it.
        i = close;
    }
    return out;
}

}  // namespace game
