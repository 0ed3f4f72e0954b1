/*
 * Applies the deployment's values and this run's options to the advert, remote-configuration and
 * Firebase services. The house adverts are optional: without them their block is skipped and the
 * rest still starts. Remote configuration is set up before the two controllers are fetched, so its
 * address and timeout are already in place by then.
 */
#include "app/services_startup.h"

#include "core/game_constant.h"
#include "meta/level_thumbnail.h"
#include "platform/remote_config.h"
#include "platform/store.h"
#include "services/ads_controller.h"
#include "services/deployment.h"
#include "services/firebase_controller.h"
#include "services/house_ads.h"

namespace game {

void StartServices(const ServiceOptions& o) {
    const Deployment& d = Deployment::Get();
    if (ink::ads::HouseAds* house = ink::ads::House()) {
        ink::ads::HouseAdsSettings& s = house->settings();
        s.loadSeconds = d.houseLoadSeconds;
        s.closeDelaySeconds = d.houseCloseDelaySeconds;
        s.rewardedSeconds = d.houseRewardedSeconds;
        using ink::ads::ConsentMode;
        // An explicit consent word wins over straightToScene: "deny" together with straightToScene
        // gives Deny. Any other word, the empty one included, falls through to Postponed or Auto.
        s.consentMode = o.consent == "allow"  ? ConsentMode::Allow
                        : o.consent == "deny" ? ConsentMode::Deny
                        : o.consent == "ask"  ? ConsentMode::Ask
                        : o.straightToScene   ? ConsentMode::Postponed
                                              : ConsentMode::Auto;
        house->LoadContent("Ads/HouseAds");
        // Cards about a group of levels show a level's own picture.
        house->SetPictureProvider([](const ink::ads::HouseCreative& c) -> std::shared_ptr<ink::RenderTexture> {
            if (c.kind != "levels" || c.level < 1 || c.level > GameConstant::MAX_LEVEL) return nullptr;
            return LevelThumbnail::Get(c.level);
        });
    }
    ink::RemoteConfig::Configure({o.remoteConfigUrl.value_or(d.remoteConfigUrl), d.remoteConfigTimeoutSeconds});
    FirebaseController::Get();
    AdsController::Get();
}

}  // namespace game
