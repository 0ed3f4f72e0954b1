// A level scene built in code for the level controller and HUD tests: a
// camera, the sound manager, the core manager, the level controller with the
// level it loads, and a HUD wired like the shipped one. Assets come from a
// throwaway folder the fixture writes, so every test sees exactly the levels,
// templates and scenes it needs (the scene "Level" is empty: reloading it is
// visible and harmless).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "common/audio_manager.h"
#include "common/ui_localized_text.h"
#include "core/game_constant.h"
#include "core/game_layers.h"
#include "game_test.h"
#include "hud/ui_manager.h"
#include "level/dark_scene.h"
#include "level/game_controller.h"
#include "level/level.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_source.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "scratch_dir.h"
#include "services/kiro_mobile_utils.h"
#include "services/tolva_core_manager.h"

namespace game::test {

using Json = nlohmann::json;

// An assets folder of the test's own, removed afterwards.
class TempAssets {
  public:
    void Write(const std::string& path, const Json& j) const {
        auto file = dir_ / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << j.dump(2);
    }
    std::string root() const { return dir_.str(); }

  private:
    testing_game::ScratchDir dir_{"levelcore"};
};

// The HUD of the level scene, with handles on every part a test looks at.
struct Hud {
    // These are plain pointers into the scene and own nothing. They stay null until MakeHud fills
    // them, and must not be used after their object is destroyed.
    UIManager* ui = nullptr;
    ink::GameObject* root = nullptr;
    std::array<ink::GameObject*, 3> marks{};
    std::array<ink::GameObject*, 3> winMarks{};
    ink::Image* meter = nullptr;
    ink::Text* reward = nullptr;
    ink::Text* rewardX1 = nullptr;
    ink::Text* rewardX2 = nullptr;
    ink::GameObject* clock = nullptr;
    ink::Text* clockText = nullptr;
    ink::GameObject* fail = nullptr;
    ink::GameObject* complete = nullptr;
    ink::GameObject* winPanel = nullptr;
    ink::GameObject* dark = nullptr;
    ink::Button* hint = nullptr;
    ink::Text* caption = nullptr;
};

class LevelSceneTest : public GameTest {
  protected:
    void SetUp() override {
        WriteAssets();
        GameStart start;
        start.engine.seed = 7;
        start.engine.assetsDir = assets_.root();
        Configure(start.engine);
        StartTheGame(start);
        KiroMobileUtils::SetNetworkReachable(true);
        UIManager::CURRENT_REWARD = 0;
    }

    // A fixture's own engine settings, before the engine starts.
    virtual void Configure(ink::EngineConfig& /*cfg*/) {}

    // Writes the set shared by all tests. A test that needs another level or other contents writes
    // it before making the controller.
    void WriteAssets() {
        assets_.Write("Scenes/Level", {{"objects", Json::array()}});
        // File numbers are one-based, while the stored index is zero-based: index 0 loads Level1
        // and index 229 loads Level230. Numbers left out of this list have no asset unless a test
        // adds one.
        for (int n : {1, 2, 10, 11, 20, 21, 230}) WriteLevel(n, 90);
        assets_.Write("Prefabs/Coin", {{"name", "FlyingCoin"}});
        assets_.Write("Prefabs/Sparkle", {{"name", "Sparkle"}});
        assets_.Write("Hint/Level2", {{"name", "HintOfLevel2"}});
        Json text = {{"type", "Text"}, {"text", ""}};
        Json content = {{"name", "Content"}, {"id", "content"}, {"components", Json::array({text})}};
        // The toast finds its text through a reference: "@content" names the child by its id, not
        // by its name, so the two strings must be changed together.
        Json toast = {{"type", "ToastMessage"}, {"_content", "@content"}};
        assets_.Write("UI/Toast",
                      {{"name", "Toast"}, {"components", Json::array({toast})}, {"children", Json::array({content})}});
    }

    // A level the game will play: its budget and a dog to shield. The dog is
    // a stand-in, asleep (never started), that MakeController takes away
    // again, so that each test places the dogs it drives itself.
    void WriteLevel(int n, int budget) const {
        Json level = {{"type", "Level"}, {"numberPointStar", budget}, {"dogList", {"@standInDog"}}};
        assets_.Write("Levels/Level" + std::to_string(n), {{"name", "Level" + std::to_string(n)},
                                                           {"components", Json::array({level})},
                                                           {"children", Json::array({StandInDog()})}});
    }
    static constexpr const char* kStandInDog = "StandInDog";
    // The stand-in dog of a level asset, referred to as "@standInDog".
    static Json StandInDog() {
        return {{"name", kStandInDog},
                {"id", "standInDog"},
                {"active", false},
                {"components", Json::array({{{"type", "DogController"}}})}};
    }

    static ink::Scene& scene() { return ink::Engine::Get().scene(); }
    static void Frame() { ink::Engine::Get().Frame(); }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }

    // With active false the object is switched off before it is returned, so components the caller
    // adds afterwards land on an inactive object.
    static ink::GameObject* Child(ink::GameObject* parent, const std::string& name, bool active = true) {
        ink::GameObject* go = scene().CreateObject(name, parent);
        if (!active) go->SetActive(false);
        return go;
    }

    // ReleaseAt needs a main camera to turn world points into screen points, so a test that taps
    // calls this first.
    static ink::Camera* MakeCamera() {
        ink::GameObject* go = scene().CreateObject("Main Camera");
        go->SetTag("MainCamera");
        go->SetPosition(ink::Vec3{0.0f, 0.0f, -10.0f});
        return go->AddComponent<ink::Camera>();
    }

    static ink::AudioSource* Source(ink::GameObject* parent, const std::string& name, const std::string& clip) {
        auto* src = Child(parent, name)->AddComponent<ink::AudioSource>();
        src->clip = clip;
        return src;
    }

    // The sound manager with every source of the shipped one.
    static AudioManager* MakeAudio() {
        ink::GameObject* go = scene().CreateObject("AudioManager");
        auto* a = go->AddComponent<AudioManager>();
        a->musicSource = Source(go, "Music", "music");
        // Only the music source gets this flag; the others keep the default and count as effects.
        a->musicSource->isMusic = true;
        a->failAudio = Source(go, "Fail", "fail");
        a->winAudio = Source(go, "Win", "win");
        a->dogAudio = Source(go, "DogHurt", "dog_hurt");
        a->buttonAudio = Source(go, "Button", "button");
        a->breakAudio = Source(go, "Glass", "glass");
        a->CoinCollect = Source(go, "CoinCollect", "coin_collect");
        a->Bomb = Source(go, "Bomb", "bomb");
        a->Coin = Source(go, "Coin", "coin");
        a->DogFear = Source(go, "DogFear", "dog_fear");
        a->DogLaugh1 = Source(go, "DogLaugh1", "dog_laugh1");
        a->DogLaugh2 = Source(go, "DogLaugh2", "dog_laugh2");
        a->winPopup = Source(go, "WinPopup", "win_popup");
        return a;
    }

    static TolvaCoreManager* MakeCore() {
        return scene().CreateObject("TolvaCoreManager")->AddComponent<TolvaCoreManager>();
    }

    // The controller of the level stored under "CurrentLevel" (zero-based).
    static GameController* MakeController(int storedIndex) {
        ink::Store::SetInt(GameConstant::CURRENT_LEVEL, storedIndex);
        GameController* gc = scene().CreateObject("GameController")->AddComponent<GameController>();
        if (Level* level = gc->currentLevel.get()) {
            std::vector<ink::Ref<ink::GameObject>> dogs;
            for (const auto& dog : level->dogList)
                if (dog && dog->name() == kStandInDog)
                    scene().DestroyImmediate(dog.get());
                else
                    dogs.push_back(dog);
            level->dogList = dogs;
        }
        return gc;
    }

    // Builds the HUD by code and fills both the UIManager fields and the returned handles with the
    // same objects. A null gc is allowed and leaves the HUD unconnected, which suffices for tests
    // of a single HUD part. The clock starts full, with timer equal to timerMax.
    static Hud MakeHud(GameController* gc, float timerMax = 10.0f) {
        Hud h;
        h.root = scene().CreateObject("HUD");
        h.root->SetTag(Tags::Canvas);
        h.ui = h.root->AddComponent<UIManager>();
        h.ui->timerMax = timerMax;
        h.ui->timer = timerMax;
        auto* meterObj = Child(h.root, "StarMeter");
        h.meter = meterObj->AddComponent<ink::Image>();
        h.ui->_starProgress = h.meter;
        for (std::size_t i = 0; i < 3; ++i) {
            h.marks[i] = Child(meterObj, "Star" + std::to_string(i));
            h.ui->_starOn[i] = h.marks[i];
        }
        // The panel is off, so the reward texts under it are hidden although they are active
        // themselves. The win stars are switched off one by one as well, so showing the panel
        // alone does not light them.
        auto* panel = Child(h.root, "WinPanel", false);
        h.winPanel = panel;
        h.ui->winPanel = panel;
        for (std::size_t i = 0; i < 3; ++i) {
            h.winMarks[i] = Child(panel, "WinStar" + std::to_string(i), false);
            h.ui->_starOnWin[i] = h.winMarks[i];
        }
        h.reward = Child(panel, "Reward")->AddComponent<ink::Text>();
        h.rewardX1 = Child(panel, "RewardX1")->AddComponent<ink::Text>();
        h.rewardX2 = Child(panel, "RewardX2")->AddComponent<ink::Text>();
        // A question mark is no reward value, so a test can tell a text that was filled in from
        // one that was left alone.
        h.reward->text = "?";
        h.rewardX1->text = "?";
        h.rewardX2->text = "?";
        h.ui->_goldRewardTxt = h.reward;
        h.ui->_goldRewardTxtX1 = h.rewardX1;
        h.ui->_goldRewardTxtX2 = h.rewardX2;
        h.clock = Child(h.root, "Clock", false);
        h.clock->AddComponent<ink::Image>()->outlineColor = ink::Color::Hex(0x2B2D42);
        h.ui->clock = h.clock;
        h.clockText = Child(h.clock, "Digits")->AddComponent<ink::Text>();
        h.ui->clockText = h.clockText;
        h.fail = Child(h.root, "Fail", false);
        h.ui->fail = h.fail;
        h.complete = Child(h.root, "Complete", false);
        h.ui->complete = h.complete;
        // The object is inactive when DarkScene is added, and the image starts fully transparent.
        // The fade therefore begins when a test or the HUD activates the object, not when the HUD
        // is built.
        h.dark = Child(h.root, "DarkScene", false);
        auto* darkImage = h.dark->AddComponent<ink::Image>();
        darkImage->color.a = 0.0f;
        h.dark->AddComponent<DarkScene>();
        h.ui->_darkScene = h.dark;
        h.hint = Child(h.root, "HintButton")->AddComponent<ink::Button>();
        h.ui->_hintBtn = h.hint;
        auto* captionObj = Child(h.root, "LevelCaption");
        h.caption = captionObj->AddComponent<ink::Text>();
        // The pattern is put in place before UILocalizedText joins the same object, so the
        // component finds "Level {0}" there from the start.
        h.caption->text = "Level {0}";
        h.ui->levelText = captionObj->AddComponent<UILocalizedText>();
        // Done last, so the controller receives a UIManager whose fields are all set. It has to
        // happen before the first frame in which the controller uses its HUD.
        if (gc) gc->uiManager = h.ui;
        return h;
    }

    // A tap (down and up in one frame) at a world point, then that frame.
    void ReleaseAt(ink::Vec2 world) {
        ink::Camera* cam = ink::Camera::main();
        ASSERT_NE(cam, nullptr);
        pendingTap_ = cam->WorldToScreenPoint(ink::Vec3{world, 0.0f});
        ink::Engine::Get().onPollDevice = [this] {
            if (!pendingTap_) return;
            ink::Input::FeedPointerDown(*pendingTap_);
            ink::Input::FeedPointerUp(*pendingTap_);
            pendingTap_.reset();
        };
        Frame();
    }

    // Best stars spread over levels 1, 2, ... so that they add up to `total`.
    static void SetTotalStars(int total) {
        for (int n = 1; total > 0; ++n) {
            int s = total >= 3 ? 3 : total;
            ink::Store::SetInt(GameConstant::StarKey(n), s);
            total -= s;
        }
    }

    // The fallback of -1 separates a level that was not stored from index 0, the first level.
    static int StoredLevel() { return ink::Store::GetInt(GameConstant::CURRENT_LEVEL, -1); }

    TempAssets assets_;
    // Holds a tap in screen coordinates until the next poll consumes it; empty means there is
    // nothing to feed.
    std::optional<ink::Vec2> pendingTap_;
};

}  // namespace game::test
