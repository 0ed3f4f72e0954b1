// A small level built in code for the bee and dog tests: the real level
// controller type holding the state of the attempt, a Level listing the dogs,
// and dogs, hives, bees and hazard blocks made from the game's own templates.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/audio_manager.h"
#include "core/game_layers.h"
#include "game_test.h"
#include "level/bee_cellular.h"
#include "level/bee_controller.h"
#include "level/dog_controller.h"
#include "level/game_controller.h"
#include "level/level.h"
#include "platform/assets.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_source.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/physics2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/system.h"
#include "platform/time.h"

namespace game::testing_creatures {

class CreatureScene : public test::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();  // headless, on the silent device
        AudioManager::instance = nullptr;
        vibrationsAtStart_ = ink::System::VibrateCount();

        // The controller's own start-up loads a level asset; this scene builds
        // its level in code, so the controller sits on an inactive object and
        // serves only as the holder of the attempt's state.
        ink::GameObject* holder = scene().CreateObject("GameController");
        holder->SetActive(false);
        controller = holder->AddComponent<GameController>();
        GameController::instance = controller;
        level = scene().CreateObject("Level")->AddComponent<Level>();
        controller->currentLevel = level;
    }

    void TearDown() override {
        StopTheGame();
        GameController::instance = nullptr;
        AudioManager::instance = nullptr;
    }
    // Moves the attempt to `s` along its legal road (a win passes through play).
    void SetState(GameController::STATE s) {
        if (s == GameController::FINISH && State() == GameController::DRAWING)
            ASSERT_TRUE(controller->ChangeState(GameController::PLAYING));
        ASSERT_TRUE(controller->ChangeState(s));
    }
    GameController::STATE State() const { return controller->currentState; }

    // Runs frames as the game does (the silent sound device advanced with
    // them) and watches the dog's cry: how often it starts, how long it plays.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            ink::Engine::Get().Frame();
            ink::Audio::Advance(1.0f / 60.0f);
            ink::AudioSource* cry = audio ? audio->dogAudio.get() : nullptr;
            bool playing = cry && cry->isPlaying();
            if (playing && !cryWasPlaying_) ++cryStarts;
            if (playing) ++cryFrames;
            cryWasPlaying_ = playing;
        }
    }
    void Seconds(float s) { Frames(static_cast<int>(std::lround(s * 60.0f))); }

    // A dog from the game's template, listed in the level. Kinematic as
    // authored; `dynamic` makes it what play start makes it.
    ink::GameObject* AddDog(ink::Vec2 at, bool dynamic = false) {
        ink::GameObject* dog = ink::Assets::Instantiate("Prefabs/Dog", ink::Vec3{at, 0.0f}, 0.0f);
        EXPECT_NE(dog, nullptr);
        if (!dog) return nullptr;
        if (dynamic) dog->GetComponent<ink::Rigidbody2D>()->SetBodyType(ink::RigidbodyType2D::Dynamic);
        level->dogList.push_back(dog);
        return dog;
    }

    BeeCellular* AddHive(ink::Vec3 at) {
        ink::GameObject* hive = ink::Assets::Instantiate("Prefabs/Hive", at, 0.0f);
        EXPECT_NE(hive, nullptr);
        return hive ? hive->GetComponent<BeeCellular>() : nullptr;
    }

    // A bee from the game's template, as a hive releases it.
    BeeController* AddBee(ink::Vec2 at, BeeController::STATE state = BeeController::MOVE) {
        ink::GameObject* bee = ink::Assets::Instantiate("Prefabs/Bee", ink::Vec3{at, 0.0f}, 0.0f);
        EXPECT_NE(bee, nullptr);
        if (!bee) return nullptr;
        auto* ctrl = bee->GetComponent<BeeController>();
        ctrl->currentState = state;
        return ctrl;
    }

    // A static block with a box collider: ground, lava, water, a spike strip, the line...
    ink::GameObject* AddBlock(const std::string& tag, ink::Vec2 at, ink::Vec2 size, bool trigger = false) {
        ink::GameObject* go = scene().CreateObject(tag.empty() ? "Block" : tag);
        if (!tag.empty()) go->SetTag(tag);
        go->SetPosition(ink::Vec3{at, 0.0f});
        auto* box = go->AddComponent<ink::BoxCollider2D>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        return go;
    }

    // The sound manager with the dog's cry source, as the level scene has it.
    AudioManager* AddAudioManager() {
        ink::GameObject* go = scene().CreateObject("AudioManager");
        audio = go->AddComponent<AudioManager>();
        ink::GameObject* cry = scene().CreateObject("DogAudio", go);
        auto* src = cry->AddComponent<ink::AudioSource>();
        src->clip = "dog_hurt";
        audio->dogAudio = src;
        return audio;
    }
    // Frames the cry lasts when it plays once from its start.
    static int CryLengthInFrames() {
        return static_cast<int>(std::ceil(ink::Audio::ClipSeconds(ink::Audio::LoadClip("dog_hurt")) * 60.0f));
    }

    std::vector<BeeController*> Bees() { return scene().FindObjectsOfType<BeeController>(); }

    int CountNamed(const std::string& name) {
        int n = 0;
        for (ink::GameObject* go : scene().objects())
            if (go->IsAlive() && !go->pendingDestroy() && go->name() == name) ++n;
        return n;
    }

    int Vibrations() const { return ink::System::VibrateCount() - vibrationsAtStart_; }

    static std::string Animation(ink::GameObject* dog) {
        auto* ctrl = dog->GetComponent<DogController>();
        if (!ctrl || !ctrl->mAnimator) return "";
        return ctrl->mAnimator->currentAnimation();
    }

    static bool OneOf(const std::string& name, const std::string& base) {
        return name == base + "1" || name == base + "2" || name == base + "3";
    }

    GameController* controller = nullptr;
    Level* level = nullptr;
    AudioManager* audio = nullptr;
    int cryStarts = 0;  // frames at whose end the cry had begun
    int cryFrames = 0;  // frames at whose end it was playing

  private:
    int vibrationsAtStart_ = 0;
    bool cryWasPlaying_ = false;
};

}  // namespace game::testing_creatures
