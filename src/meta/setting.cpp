/*
 * Runs the settings panel on top of stored values. Start builds the language rows and replays the
 * stored switches onto pictures and audio; while enabled, the panel also follows language changes.
 * A toggle reads the store, shows the opposite state, writes it back and tells the audio manager,
 * so no copy of a switch lives in the component. Scene references and the audio manager are
 * checked before use, so the panel works without them. Callbacks given to other layers carry a
 * weak life token and do nothing once it has expired.
 */
#include "meta/setting.h"

#include "common/audio_manager.h"
#include "common/ui_localized_text.h"
#include "core/game_constant.h"
#include "meta/ui_language_item.h"
#include "platform/engine.h"
#include "platform/localization.h"
#include "platform/log.h"
#include "platform/render/font.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/system.h"
#include "services/ads_controller.h"
#include "services/kiro_mobile_utils.h"
#include "services/tolva_core_manager.h"

namespace game {

// The quoted names are independent of the C++ identifiers: renaming a member does not rename what
// is registered here.
INK_COMPONENT(Setting, "Setting") {
    r.Field("_iconFlag", &Setting::_iconFlag);
    r.Field("_languageText", &Setting::_languageText);
    r.Field("_popupLanguage", &Setting::_popupLanguage);
    r.Field("_popupRateUs", &Setting::_popupRateUs);
    r.Field("musicOn", &Setting::musicOn);
    r.Field("musicOff", &Setting::musicOff);
    r.Field("soundOn", &Setting::soundOn);
    r.Field("soundOff", &Setting::soundOff);
    r.Field("vibrationOn", &Setting::vibrationOn);
    r.Field("vibrationOff", &Setting::vibrationOff);
    r.Field("_languageItemPrefab", &Setting::_languageItemPrefab);
    r.Field("_languageParentRect", &Setting::_languageParentRect);
    r.Field("webStoreUrl", &Setting::webStoreUrl);
    r.Field("_consentButton", &Setting::_consentButton);
    r.Field("_card", &Setting::_card);
    r.Field("consentRowHeight", &Setting::consentRowHeight);
    r.Method("ToggleMusic", &Setting::ToggleMusic);
    r.Method("ToggleSound", &Setting::ToggleSound);
    r.Method("ToggleVibration", &Setting::ToggleVibration);
    r.Method("ShowRateUs", &Setting::ShowRateUs);
    r.Method("CloseRateUs", &Setting::CloseRateUs);
    r.Method("OnShowLanguagePanel", &Setting::OnShowLanguagePanel);
    r.Method("OnHideLanguagePanel", &Setting::OnHideLanguagePanel);
    r.Method("OpenRate", &Setting::OpenRate);
    r.Method("ContactUs", &Setting::ContactUs);
    r.Method("ShowConsentForm", &Setting::ShowConsentForm);
}

namespace {

// Silent when there is no audio manager, so a button still does its work without one.
void ButtonSound() {
    if (AudioManager* audio = AudioManager::instance) AudioManager::Play(audio->buttonAudio);
}

void SetShown(const ink::Ref<ink::GameObject>& go, bool shown) {
    if (go) go->SetActive(shown);
}

}  // namespace

// Keeps the two pictures exclusive: one is active exactly when the other is not. Each is checked
// by itself, so a switch with only one picture still works.
void Setting::Show(const ink::Ref<ink::Image>& on, const ink::Ref<ink::Image>& off, bool isOn) {
    if (on) on->gameObject()->SetActive(isOn);
    if (off) off->gameObject()->SetActive(!isOn);
}

// InitLanguage adds rows without removing earlier ones, so it is called here and not from
// OnEnable, where each showing would add another full set.
void Setting::Start() {
    InitLanguage();
    Refresh();
}

// The direct ApplyCurrentLanguage call is needed besides the subscription: a language change made
// while the panel was disabled reached no handler here.
void Setting::OnEnable() {
    std::weak_ptr<char> life = Life();
    _languageToken = ink::Localization::OnLocalizeEvent().Subscribe([this, life] {
        if (!life.expired()) ApplyCurrentLanguage();
    });
    ApplyCurrentLanguage();
    RefreshConsentButton();
}

void Setting::OnDisable() {
    ink::Localization::OnLocalizeEvent().Unsubscribe(_languageToken);
    _languageToken = 0;
}

// Reads the store and never writes it. A missing key reads as 0, which means on, so a first run
// starts with all three switches on.
void Setting::Refresh() {
    AudioManager* audio = AudioManager::instance;
    const bool music = ink::Store::GetInt(GameConstant::MUSIC, 0) == 0;
    Show(musicOn, musicOff, music);
    if (audio) music ? audio->TurnMusicOn() : audio->TurnMusicOff();
    const bool sound = ink::Store::GetInt(GameConstant::SOUND, 0) == 0;
    Show(soundOn, soundOff, sound);
    if (audio) sound ? audio->TurnSoundOn() : audio->TurnSoundOff();
    Show(vibrationOn, vibrationOff, ink::Store::GetInt(GameConstant::VIBRATION, 0) == 0);
}

// wasOff doubles as the new state. Stored 1 gives true: the on picture shows, 0 is stored and
// music starts. Stored 0 gives false and the reverse. Any other value counts as off, so a tap
// turns it into 0.
void Setting::ToggleMusic() {
    AudioManager* audio = AudioManager::instance;
    const bool wasOff = ink::Store::GetInt(GameConstant::MUSIC, 0) != 0;
    Show(musicOn, musicOff, wasOff);
    ink::Store::SetInt(GameConstant::MUSIC, wasOff ? 0 : 1);
    if (audio) wasOff ? audio->TurnMusicOn() : audio->TurnMusicOff();
}

// Works as ToggleMusic does but under its own key, so sound and music switch independently.
void Setting::ToggleSound() {
    AudioManager* audio = AudioManager::instance;
    const bool wasOff = ink::Store::GetInt(GameConstant::SOUND, 0) != 0;
    Show(soundOn, soundOff, wasOff);
    ink::Store::SetInt(GameConstant::SOUND, wasOff ? 0 : 1);
    if (audio) wasOff ? audio->TurnSoundOn() : audio->TurnSoundOff();
}

void Setting::ToggleVibration() {
    // Only stored: the dog reads it when it is hurt.
    const bool wasOff = ink::Store::GetInt(GameConstant::VIBRATION, 0) != 0;
    Show(vibrationOn, vibrationOff, wasOff);
    ink::Store::SetInt(GameConstant::VIBRATION, wasOff ? 0 : 1);
}

void Setting::InitLanguage() {
    if (_languageItemPrefab.empty() || !_languageParentRect) return;
    // A language source in the scene takes precedence; the localization layer's own list is used
    // only when there is none.
    ink::LanguageSource* source = ink::Engine::Get().scene().FindObjectOfType<ink::LanguageSource>(true);
    const std::vector<ink::LanguageEntry>& languages = source ? source->languages() : ink::Localization::Languages();
    for (const ink::LanguageEntry& entry : languages) {
        ink::GameObject* row = ink::Assets::Instantiate(_languageItemPrefab, _languageParentRect.get());
        if (!row) continue;
        UILanguageItem* item = row->GetComponent<UILanguageItem>();
        if (!item) {
            ink::Log::Warning("Setting: the language row template " + _languageItemPrefab.path +
                              " has no UILanguageItem");
            // The row already hangs under the list's parent at this point, so leaving it there
            // would show a row that was never filled in.
            ink::Engine::Get().scene().Destroy(row);
            continue;
        }
        item->SetupItem(&entry);
        row->SetParent(_languageParentRect.get(), false);
        // Set last, so the row ends at scale 1 whatever scale the template or the parenting left
        // on it.
        row->SetLocalScale(1.0f);
    }
}

void Setting::ApplyCurrentLanguage() {
    const ink::LanguageEntry* lang = TolvaCoreManager::CurrentLanguage();
    // Without a current language the flag, name and font stay as they were.
    if (!lang) return;
    if (_iconFlag) {
        _iconFlag->texturePath = lang->icon;
        // Dropped together with the path change, so the image does not hold on to the previous
        // language's flag.
        _iconFlag->texture.reset();
    }
    if (_languageText) {
        _languageText->text = lang->displayText;
        // Back to the game font for a language without one of its own.
        _languageText->font = ink::Font::ForLanguage(lang);
    }
}

void Setting::ShowRateUs() {
    ButtonSound();
    SetShown(_popupRateUs, true);
}

void Setting::CloseRateUs() {
    ButtonSound();
    SetShown(_popupRateUs, false);
}

void Setting::OnShowLanguagePanel() {
    ButtonSound();
    SetShown(_popupLanguage, true);
}

void Setting::OnHideLanguagePanel() {
    ButtonSound();
    SetShown(_popupLanguage, false);
}

std::string Setting::RateAddress() const {
    // "market://" opens the store app on a phone; a desktop has no handler
    // for it and gets the game's web page instead.
    const bool phone = KiroMobileUtils::PlatformName() == "Android";
    // Both templates use {0} for the package identifier. The web one is a registered field, so a
    // scene can replace it, and its replacement needs the same placeholder.
    return UILocalizedText::Format(phone ? STORE_URL : webStoreUrl, {ink::System::PackageIdentifier()});
}

std::string Setting::ContactAddress() {
    // The device identifier directly follows the subject's closing "id_". The parts are joined
    // without any escaping, which is why SUBJECT and BODY are written with %20 for spaces; new
    // text there must be encoded too.
    return std::string("mailto:") + EMAIL_ADDRESS + "?subject=" + SUBJECT + ink::System::DeviceUniqueIdentifier() +
           "&body=" + BODY;
}

void Setting::OpenRate() { ink::System::OpenUrl(RateAddress()); }

void Setting::ContactUs() { ink::System::OpenUrl(ContactAddress()); }

void Setting::RefreshConsentButton() {
    const bool shown = AdsController::PrivacyOptionsRequired();
    SetShown(_consentButton, shown);
    if (_card) {
        // A negative height means not yet recorded, so the first call keeps the authored height
        // before changing it. Later calls start from that value, not from the current one: with
        // 900 and a row of 120, hiding gives 780 however often it runs, instead of 780 and then
        // 660.
        if (_cardFullHeight < 0.0f) _cardFullHeight = _card->sizeDelta.y;
        _card->sizeDelta.y = shown ? _cardFullHeight : _cardFullHeight - consentRowHeight;
    }
}

void Setting::ShowConsentForm() {
    ButtonSound();
    std::weak_ptr<char> life = Life();
    // The form may outlast the panel, hence the life check. When the callback runs, the button and
    // card height are worked out anew from what the advert layer then requires.
    AdsController::Get()->ShowConsentFormAgain([this, life] {
        if (!life.expired()) RefreshConsentButton();
    });
}

}  // namespace game
