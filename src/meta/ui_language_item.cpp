/*
 * The rows keep a single selection through one shared event, without knowing each other. A tap
 * sets the current language, lights the tapped row and raises OnSelectItem, on which the other
 * enabled rows turn themselves off. Rows listen only while enabled, so OnEnable compares with the
 * current language again to catch up on taps they missed. SetupItem fills a row from its language
 * entry.
 */
#include "meta/ui_language_item.h"

#include "common/audio_manager.h"
#include "platform/assets.h"
#include "platform/log.h"
#include "platform/render/font.h"

namespace game {

INK_COMPONENT(UILanguageItem, "UILanguageItem") {
    r.Field("_bgOnSprite", &UILanguageItem::_bgOnSprite);
    r.Field("_bgOffSprite", &UILanguageItem::_bgOffSprite);
    r.Field("_iconImage", &UILanguageItem::_iconImage);
    r.Field("_languageText", &UILanguageItem::_languageText);
}

ink::Event<UILanguageItem*>& UILanguageItem::OnSelectItem() {
    static ink::Event<UILanguageItem*> event = [] {
        ink::Event<UILanguageItem*> e;
        e.Subscribe([](UILanguageItem*) {});
        return e;
    }();
    return event;
}

void UILanguageItem::Awake() {
    _btn = GetComponent<ink::Button>();
    _bgImage = GetComponent<ink::Image>();
    if (_btn) {
        // The handler captures a bare this, so it checks the token from Life() before using it.
        std::weak_ptr<char> life = Life();
        _btn->AddListener([this, life] {
            if (!life.expired()) OnClick();
        });
    }
}

void UILanguageItem::OnEnable() {
    std::weak_ptr<char> life = Life();
    _selectToken = OnSelectItem().Subscribe([this, life](UILanguageItem* tapped) {
        // The tapped row hears its own event too and must skip it, or it would undo the highlight
        // OnClick has just set.
        if (!life.expired() && tapped != this) SetBackground(false);
    });
    if (Language()) SetBackground(ink::Localization::CurrentLanguage() == _language.name);
}

void UILanguageItem::OnDisable() {
    OnSelectItem().Unsubscribe(_selectToken);
    _selectToken = 0;
}

void UILanguageItem::SetupItem(const ink::LanguageEntry* language) {
    _language = language ? *language : ink::LanguageEntry{};
    gameObject()->SetActive(true);
    if (_isInit) return;
    // Returns before _isInit is set, so a later call with a real language can still fill the row.
    if (!language) {
        ink::Log::Warning("UILanguageItem.Init language is empty!");
        return;
    }
    gameObject()->SetName(language->name);
    _isInit = true;
    if (_languageText) {
        _languageText->text = language->displayText;
        // A language that names no font keeps the label's present one.
        if (!language->_fontLanguage.empty()) _languageText->font = ink::Font::ForLanguage(language);
    }
    if (_iconImage) {
        _iconImage->texturePath = language->icon;
        // Drops the texture already held, which belongs to the previous path.
        _iconImage->texture.reset();
    }
    SetBackground(ink::Localization::CurrentLanguage() == _language.name);
}

void UILanguageItem::OnClick() {
    ink::Log::Info("UILanguageItem Click!");
    if (AudioManager* audio = AudioManager::instance) AudioManager::Play(audio->buttonAudio);
    if (Language()) ink::Localization::SetCurrentLanguage(_language.name);
    SetBackground(true);
    OnSelectItem().Invoke(this);
}

void UILanguageItem::SetBackground(bool on) {
    _selected = on;
    if (_bgImage) _bgImage->color = on ? _bgOnSprite : _bgOffSprite;
}

}  // namespace game
