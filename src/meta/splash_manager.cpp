/*
 * Start launches one routine that runs the whole splash, and its steps depend on their order. The
 * next scene starts loading with its activation held back, the routine waits for the advert layer,
 * fills the bar by frame time, offers an advert and only then releases the scene. _pending carries
 * the load from the first of these steps to the last, and _countTime drives both the percentage
 * and the fill.
 */
#include "meta/splash_manager.h"

#include <cmath>

#include "level/game_controller.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/time.h"
#include "services/ads_controller.h"

namespace game {

INK_COMPONENT(SplashManager, "SplashManager") {
    r.Field("_loadingText", &SplashManager::_loadingText);
    r.Field("_progressLoadingBar", &SplashManager::_progressLoadingBar);
    r.Field("_nameNextScene", &SplashManager::_nameNextScene);
    r.Field("_timeLoading", &SplashManager::_timeLoading);
}

void SplashManager::Start() { StartRoutine(SplashRoutine()); }

void SplashManager::ShowLoading(bool shown) {
    if (_loadingText) _loadingText->gameObject()->SetActive(shown);
    if (_progressLoadingBar) {
        // The parent is switched so that whatever it holds around the fill goes too; a bar without
        // a parent is switched itself.
        ink::GameObject* bar = _progressLoadingBar->gameObject();
        (bar->parent() ? bar->parent() : bar)->SetActive(shown);
    }
}

ink::Routine SplashManager::SplashRoutine() {
    ShowLoading(false);
    co_await ink::WaitSeconds{kQuietSeconds};

    ShowLoading(true);
    _countTime = 0.0f;
    // A level someone sent (a link) opens straight after the splash.
    _pending = ink::Engine::Get().LoadSceneAsync(GameController::playAsset.empty() ? _nameNextScene : "Level");
    // Set before the routine next yields; a scene that loads quickly could otherwise take over
    // before the bar is full.
    _pending->allowSceneActivation = false;
    co_await ink::NextFrame{};

    // The advert layer gets a few seconds to start, so that the advert at the
    // end of the bar has a chance to be ready.
    float budget = kAdvertWaitSeconds;
    while (true) {
        // Looked up again on each pass, so a controller that appears during the wait is still
        // noticed.
        AdsController* ads = AdsController::Instance();
        if ((ads && ads->initialized) || budget <= 0.0f) break;
        co_await ink::NextFrame{};
        budget -= ink::Time::deltaTime();
    }

    // A _timeLoading of zero skips the loop, so the division below never sees it.
    while (_countTime < _timeLoading) {
        _countTime += ink::Time::deltaTime();
        float share = _countTime / _timeLoading;
        // Truncated, not rounded: 2.89 of 5 seconds is 57.8 and shows 57%.
        if (_loadingText) _loadingText->text = std::to_string(static_cast<int>(std::trunc(share * 100.0f))) + "%";
        if (_progressLoadingBar) _progressLoadingBar->fillAmount = share;
        co_await ink::NextFrame{};
    }

    OfferAdvert();
    _pending->allowSceneActivation = true;
}

void SplashManager::OfferAdvert() {
    // An exception leaving this method would end SplashRoutine before it lets the next scene
    // activate.
    try {
        AdsController* ads = AdsController::Get();
        if (ads->IsInterstitialReady())
            ads->ShowInterstitial(nullptr);
        else if (ads->appOpenAd && ads->appOpenAd->CanShowAd())
            ads->ShowAppOpenAd();
    } catch (const std::exception& e) {
        // The home screen comes all the same.
        ink::Log::Warning(std::string("SplashManager: the advert at the end of the splash failed: ") + e.what());
    } catch (...) {
        ink::Log::Warning("SplashManager: the advert at the end of the splash failed");
    }
}

}  // namespace game
