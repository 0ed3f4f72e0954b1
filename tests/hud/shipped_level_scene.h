// The shipped scenes (assets/Scenes/*.json; mostly the level scene) run in
// this process the way the game runs them headless: the real assets, the game's start-up wiring
// and a timeline of input fed through the real input path. For tests that
// need to look at what the player sees (labels, toasts, where coins fly).
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/input_script.h"
#include "core/game_constant.h"
#include "game_test.h"
#include "hud/hint_drawing.h"
#include "hud/ui_manager.h"
#include "hud/ui_win_popup.h"
#include "level/game_controller.h"
#include "platform/audio/audio_device.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace game::test {

class ShippedLevelScene : public GameTest {
  protected:
    void SetUp() override {
        GameStart start;
        start.engine.seed = 1;
        start.engine.assetsDir = INK_SOURCE_ASSETS;
        StartTheGame(start);
        UIManager::CURRENT_REWARD = 0;
    }

    // Opens the level scene at level `number` (1-based) with an input timeline
    // in the format of the game's --input files.
    void Open(int number, const std::string& timeline = "[]") {
        ink::Store::SetInt(GameConstant::CURRENT_LEVEL, number - 1);
        OpenScene("Level", timeline);
    }

    // Opens any shipped scene ("Splash", "Home", "Level") with an input timeline.
    void OpenScene(const std::string& name, const std::string& timeline = "[]") {
        std::string error;
        script_ = InputScript::Parse(timeline, &error);
        ASSERT_TRUE(script_) << error;
        ASSERT_TRUE(ink::Engine::Get().LoadSceneNow(name));
        ink::Engine::Get().onPollDevice = [this] {
            if (script_)
                script_->Feed(InputScript::Now(), [](const std::string& what) -> std::vector<ink::Vec2> {
                    if (what != "hint" || !GameController::instance) return {};
                    return HintDrawing::StrokeOfLevel(GameController::instance->levelIndex + 1);
                });
        };
    }

    // More input, at absolute game times.
    void Add(ScriptEvent e) { script_->Add(std::move(e)); }
    void TapAt(float t, const std::string& widget) {
        ScriptEvent e;
        e.kind = ScriptEvent::Kind::Tap;
        e.t = t;
        e.name = widget;
        Add(e);
    }

    static ink::Scene& scene() { return ink::Engine::Get().scene(); }
    static void Frame() { ink::Engine::Get().Frame(); }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    static void RunUntil(float t) {
        while (ink::Time::time() < t - 1e-4f) Frame();
    }
    // Frames until `done` holds, for at most `seconds` of game time; whether it held.
    template <class F>
    static bool RunUntil(F done, float seconds) {
        const float end = ink::Time::time() + seconds;
        while (!done()) {
            if (ink::Time::time() >= end) return false;
            Frame();
        }
        return true;
    }

    static ink::GameObject* Named(const std::string& name) { return scene().FindByName(name, true); }
    static ink::Text* Label(const std::string& name) {
        ink::GameObject* go = Named(name);
        return go ? go->GetComponent<ink::Text>() : nullptr;
    }
    static ink::Button* ButtonNamed(const std::string& name) {
        ink::GameObject* go = Named(name);
        return go ? go->GetComponent<ink::Button>() : nullptr;
    }
    static UIWinPopup* Popup() { return scene().FindObjectOfType<UIWinPopup>(true); }
    static bool PanelShown() {
        UIWinPopup* p = Popup();
        return p && p->gameObject()->activeInHierarchy();
    }
    // Plays the level's hint stroke from 0.5 s and waits for the win panel.
    void WinWithTheHint(int number) {
        Open(number, R"([{"t": 0.5, "draw": "hint"}])");
        ASSERT_TRUE(RunUntil(PanelShown, 16.0f)) << "level " << number << " was not won with its hint";
    }

    std::optional<InputScript> script_;
};

}  // namespace game::test
