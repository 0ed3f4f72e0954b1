// The deployment settings of this build: the asset "Config/Deployment", one
// JSON object. Read once; a missing asset or member keeps the value below,
// and so does a value outside its range (with a warning line naming the
// member): seconds of the house adverts from 0 to 30 (the rewarded
// countdown up to 60), the request timeout from 0.1 to 60 s, addresses
// http(s) only, ad units and the test device id without spaces or controls.
//   {"remoteConfigUrl": "https://...",          where the remote configuration is fetched ("" = nowhere)
//    "remoteConfigTimeoutSeconds": 5,
//    "adUnits": {"appOpen": "...", "banner": "...", "interstitial": "...", "rewarded": "..."},
//    "consentTestDeviceHashedId": "0123456789ABCDEF0123456789ABCDEF",
//    "houseAds": {"loadSeconds": 1, "closeDelaySeconds": 3, "rewardedSeconds": 5}}
#pragma once

#include <string>

namespace game {

struct Deployment {
    static constexpr const char* kAsset = "Config/Deployment";

    std::string remoteConfigUrl;
    float remoteConfigTimeoutSeconds = 5.0f;
    std::string appOpenId, bannerId, interstitialId, rewardedId;
    std::string consentTestDeviceHashedId;
    float houseLoadSeconds = 1.0f;
    float houseCloseDelaySeconds = 3.0f;
    float houseRewardedSeconds = 5.0f;

    // The settings of the build (read on first use).
    static const Deployment& Get();
    // Reads the asset again (tests that change assets).
    static void Reload();
};

}  // namespace game
