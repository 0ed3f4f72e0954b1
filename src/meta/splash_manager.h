// SplashManager: the screen the game opens on. After a quiet moment its
// loading bar fills over a fixed time while the home screen loads in the
// background (held back from taking over); then the advert layer gets one
// chance to show a full-screen advert, and the home screen takes over.
#pragma once

#include <memory>
#include <string>

#include "platform/object.h"
#include "platform/routine.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace ink {
struct AsyncSceneLoad;
}

namespace game {

class SplashManager : public ink::Component {
  public:
    const char* TypeName() const override { return "SplashManager"; }

    static constexpr float kQuietSeconds = 5.0f;       // game seconds before the bar appears
    static constexpr float kAdvertWaitSeconds = 5.0f;  // longest wait for the advert layer to start

    ink::Ref<ink::Text> _loadingText;          // "57%"
    ink::Ref<ink::Image> _progressLoadingBar;  // filled image; its parent is hidden with the label
    std::string _nameNextScene = "Home";
    float _timeLoading = 5.0f;  // seconds over which the bar fills
    float _countTime = 0.0f;    // seconds elapsed on the bar

    // The pending load of the next scene (null before the bar starts).
    const std::shared_ptr<ink::AsyncSceneLoad>& pendingLoad() const { return _pending; }

    void Start() override;

  private:
    ink::Routine SplashRoutine();
    void ShowLoading(bool shown);
    void OfferAdvert();

    std::shared_ptr<ink::AsyncSceneLoad> _pending;
};

}  // namespace game
