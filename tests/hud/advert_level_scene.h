// The shipped scenes run in this process with the game's advert services as a
// player's run starts them: the house adverts with the deployment's timings,
// the consent answered "allow", and the remote values the test sets (the
// shipped defaults unless it says otherwise).
#pragma once

#include <map>
#include <string>

#include "app/attempt.h"
#include "app/services_startup.h"
#include "hud/shipped_level_scene.h"
#include "platform/remote_config.h"
#include "services/ads_controller.h"
#include "services/firebase_controller.h"
#include "services/house_ads.h"

namespace game::test {

class AdvertLevelScene : public ShippedLevelScene {
  protected:
    void SetUp() override {
        ShippedLevelScene::SetUp();
        ink::RemoteConfig::Reset();
        ink::ads::SetPlatform(nullptr);
        UIManager::KEPT_HINT_LEVEL = 0;
    }
    void TearDown() override {
        ShippedLevelScene::TearDown();
        ink::ads::SetPlatform(nullptr);
        ink::RemoteConfig::Reset();
        ink::Time::SetTimeScale(1.0f);
    }

    // Opens level `number` as `--level N --consent allow` does. `remote`
    // replaces the shipped remote defaults when given.
    void OpenWithAdverts(int number, const std::string& timeline = "[]",
                         const std::map<std::string, std::string>& remote = {}) {
        Open(number, timeline);
        StartServices({"allow", true, std::nullopt});
        if (!remote.empty()) {
            FirebaseController::Get()->defaultParams.clear();
            for (const auto& [k, v] : remote) FirebaseController::Get()->defaultParams.push_back({k, v});
        }
    }

    static ink::ads::HouseAds& House() { return *ink::ads::House(); }
    static int Shown(ink::ads::Format f) { return House().shownCount(f); }
    static bool AdvertOnScreen() { return House().Showing() != nullptr; }

    // Input at game time `t`.
    void DrawHintAt(float t) {
        ScriptEvent e;
        e.kind = ScriptEvent::Kind::Draw;
        e.t = t;
        e.name = "hint";
        Add(e);
    }
    // A bare tap where nothing of the interface lies: play starts without a line.
    void BareTapAt(float t) {
        ScriptEvent e;
        e.kind = ScriptEvent::Kind::TapAt;
        e.t = t;
        e.pos = kBareTapPoint;
        Add(e);
    }
    static float Now() { return ink::Time::time(); }
    static GameController* Attempt() { return GameController::instance; }
    static UIManager* Hud() { return scene().FindObjectOfType<UIManager>(true); }
    // Runs until the level scene has been loaded again and its first frame has run.
    static void WaitForTheNextAttempt(float seconds) {
        const auto loads = ink::Engine::Get().sceneLoadCount();
        ASSERT_TRUE(RunUntil(
            [loads] {
                return ink::Engine::Get().sceneLoadCount() > loads && ink::Engine::Get().activeSceneName() == "Level" &&
                       Attempt() && Hud();
            },
            seconds));
        Frame();
    }
};

}  // namespace game::test
