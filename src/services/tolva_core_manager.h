// TolvaCoreManager: the persistent core manager. It holds the device and
// location record that enriches analytics events, hides a few of its scene
// objects at start and keeps the current language entry for the screens that
// show it. One instance lives for the whole run (later copies remove
// themselves).
#pragma once

#include <string>

#include "core/singleton.h"
#include "platform/object.h"
#include "platform/ui/text.h"

namespace game {

// The device and location record. Nothing in the game fills it after start;
// a scene may give it other start values.
struct KiroIpComponent {
    std::string country = "None";
    std::string countryCode;
    std::string city;
    std::string lat;
    std::string lon;
    std::string deviceUniqueIdentifier;
    std::string deviceModel;
};

// One language of the localisation tables. The tables come with the
// translations; until then no entry is ever current.
struct LanguageEntry;

class TolvaCoreManager : public SingletonMonoDontDestroy<TolvaCoreManager> {
  public:
    const char* TypeName() const override { return "TolvaCoreManager"; }

    KiroIpComponent ipComponent;
    bool _isRunInBackground = true;
    ink::Ref<ink::Text> versionText;
    ink::Ref<ink::GameObject> toastPopup;
    ink::Ref<ink::Text> toastText;
    ink::Ref<ink::GameObject> rateUsPanel;
    ink::Ref<ink::GameObject> AdsBannerShape;

    // The language entry now in use, or null. Set on the localisation
    // library's change events, which come with the translations.
    static const LanguageEntry* CurrentLanguage() { return currentLanguage_; }

    // Whether the application keeps running while in the background (set
    // from `_isRunInBackground` at the first frame).
    static bool RunInBackground() { return runInBackground_; }

    void Start() override;

  private:
    static inline const LanguageEntry* currentLanguage_ = nullptr;
    static inline bool runInBackground_ = true;
};

}  // namespace game
