// UILanguageItem: one row of the language chooser: the language's flag and
// its name in its own language over a background that shows whether it is
// the language in use. Tapping it makes its language the current one.
#pragma once

#include <string>

#include "platform/event.h"
#include "platform/localization.h"
#include "platform/object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace game {

class UILanguageItem : public ink::Component {
  public:
    const char* TypeName() const override { return "UILanguageItem"; }

    // Raised when a row is tapped, with the row. Starts with one handler that
    // does nothing, so raising it never finds it empty.
    static ink::Event<UILanguageItem*>& OnSelectItem();

    // The row's background: our rows are drawn shapes, so a background is
    // the colour the row's image is filled with.
    ink::Color _bgOnSprite{1.0f, 0.79f, 0.24f, 1.0f};  // the selected row
    ink::Color _bgOffSprite{1.0f, 1.0f, 1.0f, 1.0f};   // the other rows
    ink::Ref<ink::Image> _iconImage;
    ink::Ref<ink::Text> _languageText;
    ink::Ref<ink::Image> _bgImage;  // the row's own image, taken at creation
    ink::Ref<ink::Button> _btn;     // the row's own button, taken at creation
    bool _isInit = false;

    // The language of this row; null until set up.
    const ink::LanguageEntry* Language() const { return _language.name.empty() ? nullptr : &_language; }
    // Shows the language on the row (once); null logs a warning and keeps the
    // template's texts and picture.
    void SetupItem(const ink::LanguageEntry* language);
    // Whether the row shows the selected background.
    bool ShowsSelected() const { return _selected; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void OnClick();
    void SetBackground(bool on);
    ink::LanguageEntry _language;
    bool _selected = false;
    ink::Event<UILanguageItem*>::Token _selectToken = 0;
};

}  // namespace game
