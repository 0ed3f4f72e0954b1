// UILocalizedText: a caption whose phrase may take format arguments ({0},
// {1}, ...), such as "Level {0}". It writes the text label of its own object.
// Until translations ship, the phrase is the fallback text: the label's own
// text as authored.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/ui/text.h"

namespace game {

class UILocalizedText : public ink::Component {
  public:
    const char* TypeName() const override { return "UILocalizedText"; }

    ink::Ref<ink::Text> _localizeText;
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
    void UpdateTranslation(const std::string* translation);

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
