// UILocalizedText: a caption in the player's language. It names its phrase
// by `Term` (see platform/localization.h for how scene data does it) and
// writes the translation, with its tokens substituted and its format
// arguments ({0}, {1}, ..., e.g. "LEVEL {0}") filled in, to the text label
// of its object: the plain label, the rich-text label, or both. A phrase
// with no translation shows FallbackText, the label's text as authored.
// When the current language has a font of its own, the plain label uses it.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/localization.h"
#include "platform/ui/text.h"

namespace game {

class UILocalizedText : public ink::Localize {
  public:
    const char* TypeName() const override { return "UILocalizedText"; }

    ink::Ref<ink::Text> _localizeText;      // the plain label (richText off)
    ink::Ref<ink::Text> _localizeTextMesh;  // the rich-text label (richText on)
    std::string FallbackText;
    std::vector<std::string> _formatValues;

    // Sets the format arguments and writes the caption again at once.
    void UpdateLocalizationFormat(std::vector<std::string> values);
    void UpdateLocalizationFormat(const std::vector<int>& values);
    void UpdateLocalizationFormat(std::initializer_list<int> values) {
        UpdateLocalizationFormat(std::vector<int>(values));
    }

    // Writes the caption from a translated phrase, or from FallbackText when
    // `translation` is null.
    void UpdateTranslation(const ink::Translation* translation) override;

    // Composite formatting: "{n}" becomes values[n] ("{n:...}" too, the
    // format part ignored), "{{" and "}}" stand for single braces. An item
    // without a value, or a stray brace, stays as written; `ok` turns false.
    static std::string Format(const std::string& pattern, const std::vector<std::string>& values, bool* ok = nullptr);

    void Awake() override;

  private:
    // Finds the label and keeps its authored text as the phrase (once).
    void Bind();
    bool _bound = false;
};

}  // namespace game
