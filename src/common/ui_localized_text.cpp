#include "common/ui_localized_text.h"

#include <cctype>

#include "platform/assets.h"
#include "platform/log.h"
#include "platform/render/font.h"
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
        if (!_localizeText && !t->richText) _localizeText = t;
        if (!_localizeTextMesh && t->richText) _localizeTextMesh = t;
    }
    if (_localizeText) FallbackText = _localizeText->text;
    if (_localizeTextMesh) FallbackText = _localizeTextMesh->text;
}

void UILocalizedText::UpdateLocalizationFormat(std::vector<std::string> values) {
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
    std::string text = ink::Localization::ApplyParams(source, current, this);
    if (!_formatValues.empty()) {
        bool ok = true;
        text = Format(text, _formatValues, &ok);
        if (!ok)
            ink::Log::Warning("UILocalizedText: the phrase \"" + source + "\" does not fit its " +
                              std::to_string(_formatValues.size()) + " format value(s)");
    }
    if (_localizeText) _localizeText->text = text;
    if (_localizeTextMesh) _localizeTextMesh->text = text;
    // The language's own font; a language without one goes back to the game
    // font (a label must not keep the font of the language before).
    const ink::LanguageEntry* lang = TolvaCoreManager::CurrentLanguage();
    if (lang && _localizeText) _localizeText->font = ink::Font::ForLanguage(lang);
}

std::string UILocalizedText::Format(const std::string& pattern, const std::vector<std::string>& values, bool* ok) {
    return ink::Localization::Format(pattern, values, ok);
}

}  // namespace game
