// A headless engine with the house adverts as the platform (short loads,
// consent answered "allow" unless a test says otherwise), remote defaults set
// by the test, a game clock the test moves by hand and taps on widgets by
// name.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/attribution.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/remote_config.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widget_lookup.h"
#include "services/ads_controller.h"
#include "services/house_ads.h"

namespace game::test {

class AdsFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ink::Log::SetEcho(false);
        clock = 0.0f;
        ctrl = nullptr;
        ink::EngineConfig cfg;
        cfg.headless = true;
        ink::Engine::Get().Init(cfg);
        ink::Store::OpenInMemory();
        ink::RemoteConfig::Reset();
        ink::RemoteConfig::Configure({});
        ink::Attribution::ClearReported();
        auto h = std::make_unique<ink::ads::HouseAds>();
        house = h.get();
        house->settings().loadSeconds = 0.1f;
        house->settings().initSeconds = 0.05f;
        house->settings().consentMode = ink::ads::ConsentMode::Allow;
        ink::ads::SetPlatform(std::move(h));
        ink::Engine::Get().onPollDevice = [this] {
            auto events = std::move(pending_);
            pending_.clear();
            for (auto& e : events) e();
        };
    }
    void TearDown() override {
        ink::Engine::Get().Shutdown();
        ink::ads::SetPlatform(nullptr);
        ink::RemoteConfig::Reset();
        ink::Time::SetTimeScale(1.0f);
        ink::Store::Close();
    }

    void SetRemote(const std::map<std::string, std::string>& values) { ink::RemoteConfig::SetDefaults(values); }

    // A controller on the test's clock; Started() also lets the consent
    // step, the start of the SDK and the first loads finish.
    AdsController* MakeController() {
        ctrl = ink::Engine::Get().scene().CreateObject("AdsController")->AddComponent<AdsController>();
        ctrl->gameClock = [this] { return clock; };
        return ctrl;
    }
    AdsController* Started() {
        MakeController();
        Seconds(0.5f);
        EXPECT_TRUE(ctrl->initialized);
        return ctrl;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) ink::Engine::Get().Frame();
    }
    // Real (unscaled) seconds of frames; the game clock is the test's own.
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }

    // A finger tap on the widget of that name: down in one frame, up in the next.
    bool Tap(const std::string& name) {
        auto at = ink::FindWidgetScreenCenter(name);
        if (!at) return false;
        ink::Vec2 p = *at;
        pending_.push_back([p] { ink::Input::FeedPointerDown(p); });
        Frames(1);
        pending_.push_back([p] { ink::Input::FeedPointerUp(p); });
        Frames(1);
        return true;
    }
    ink::Button* ButtonNamed(const std::string& name) {
        ink::GameObject* go = ink::FindWidget(name);
        return go ? go->GetComponent<ink::Button>() : nullptr;
    }
    // Waits out the close delay of the advert on screen and taps its close button.
    void WaitAndClose() {
        Seconds(house->settings().rewardedSeconds + 0.2f);
        EXPECT_TRUE(Tap("AdCloseButton"));
        Frames(1);
    }

    ink::ads::HouseAds* house = nullptr;
    AdsController* ctrl = nullptr;
    float clock = 0.0f;

  private:
    std::vector<std::function<void()>> pending_;
};

}  // namespace game::test
