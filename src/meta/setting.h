// Setting: the settings panel of the home screen: the music, sound and
// vibration switches (stored under "Music", "Sound" and "Vibration": 0, the
// default, is on, anything else off), the language chooser, the rate popup
// and the rate and contact links; and, where the advert layer says the
// player must be offered one, the privacy button that shows the advert
// consent form again (the card grows by its row only then).
//
// Scene names: the switches are MusicToggle, SoundToggle and
// VibrationToggle; LanguageButton opens the language chooser and
// CloseLanguageButton closes it; each chooser row is named after its
// language's name ("Japanese"); CloseSettingButton closes the panel;
// ConsentButton is the privacy button.
#pragma once

#include <string>

#include "platform/assets.h"
#include "platform/event.h"
#include "platform/object.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace game {

class UILanguageItem;

class Setting : public ink::Component {
  public:
    const char* TypeName() const override { return "Setting"; }

    // The support address of the contact link (a product setting).
    static constexpr const char* EMAIL_ADDRESS = "support@inkshield.game";
    static constexpr const char* SUBJECT = "Quillan%20Feedback_id_";
    static constexpr const char* BODY = "Here%20is%20some%20thoughts";
    // The store page on a phone ({0}: the package identifier).
    static constexpr const char* STORE_URL = "market://details?id={0}";

    ink::Ref<ink::Image> _iconFlag;
    ink::Ref<ink::Text> _languageText;
    ink::Ref<ink::GameObject> _popupLanguage;
    ink::Ref<ink::GameObject> _popupRateUs;
    ink::Ref<ink::Image> musicOn, musicOff;
    ink::Ref<ink::Image> soundOn, soundOff;
    ink::Ref<ink::Image> vibrationOn, vibrationOff;
    ink::Prefab _languageItemPrefab;  // template of a language row
    ink::Ref<ink::GameObject> _languageParentRect;
    ink::Ref<ink::GameObject> _consentButton;
    ink::Ref<ink::RectTransform> _card;  // the panel's card, shorter by consentRowHeight without the button
    float consentRowHeight = 0.0f;       // canvas units
    // The game's page where "market://" has no handler (the desktop); {0}:
    // the package identifier.
    std::string webStoreUrl = "https://play.google.com/store/apps/details?id={0}";

    void Refresh();
    void ToggleMusic();
    void ToggleSound();
    void ToggleVibration();
    void InitLanguage();
    void ShowRateUs();
    void CloseRateUs();
    void OnShowLanguagePanel();
    void OnHideLanguagePanel();
    void OpenRate();
    void ContactUs();
    // The privacy button: the advert consent form again.
    void ShowConsentForm();
    // Shows the privacy button only where it is required.
    void RefreshConsentButton();
    // Shows the current language's flag and name (on enable and on every
    // language change).
    void ApplyCurrentLanguage();

    // The addresses the two links open.
    std::string RateAddress() const;
    static std::string ContactAddress();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    static void Show(const ink::Ref<ink::Image>& on, const ink::Ref<ink::Image>& off, bool isOn);
    ink::Event<>::Token _languageToken = 0;
    float _cardFullHeight = -1.0f;  // the card's authored height, privacy row included
};

}  // namespace game
