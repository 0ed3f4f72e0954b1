#include "meta/ui_localized_text.h"

#include <cctype>

#include "platform/assets.h"
#include "platform/log.h"

namespace game {

INK_COMPONENT(UILocalizedText, "UILocalizedText") {
    r.Field("_localizeText", &UILocalizedText::_localizeText);
    r.Field("FallbackText", &UILocalizedText::FallbackText);
    r.Field("_formatValues", &UILocalizedText::_formatValues);
}

void UILocalizedText::Awake() { Bind(); }

void UILocalizedText::Bind() {
    // Once: later calls must not take an already formatted caption as the phrase.
    if (_bound) return;
    _bound = true;
    if (!_localizeText) _localizeText = GetComponent<ink::Text>();
    if (_localizeText) FallbackText = _localizeText->text;
}

void UILocalizedText::UpdateLocalizationFormat(std::vector<std::string> values) {
    _formatValues = std::move(values);
    UpdateTranslation(nullptr);
}

void UILocalizedText::UpdateLocalizationFormat(const std::vector<int>& values) {
    std::vector<std::string> texts;
    texts.reserve(values.size());
    for (int v : values) texts.push_back(std::to_string(v));
    UpdateLocalizationFormat(std::move(texts));
}

void UILocalizedText::UpdateTranslation(const std::string* translation) {
    // A caption filled before its object was first shown (a panel that is
    // refreshed, then opened) reads its phrase now.
    Bind();
    std::string text = translation ? *translation : FallbackText;
    if (!_formatValues.empty()) {
        bool ok = true;
        text = Format(text, _formatValues, &ok);
        if (!ok)
            ink::Log::Warning("UILocalizedText: the phrase \"" + (translation ? *translation : FallbackText) +
                              "\" does not fit its " + std::to_string(_formatValues.size()) + " format value(s)");
    }
    if (_localizeText) _localizeText->text = text;
}

std::string UILocalizedText::Format(const std::string& pattern, const std::vector<std::string>& values, bool* ok) {
    if (ok) *ok = true;
    auto fail = [&] {
        if (ok) *ok = false;
    };
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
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
        bool valid = digitsEnd > 0 && digitsEnd <= 6 &&
                     (digitsEnd == item.size() || item[digitsEnd] == ':' || item[digitsEnd] == ',');
        std::size_t index = valid ? std::stoul(item.substr(0, digitsEnd)) : 0;
        if (!valid || index >= values.size()) {
            fail();
            out += pattern.substr(i, close - i + 1);
        } else {
            out += values[index];
        }
        i = close;
    }
    return out;
}

}  // namespace game
