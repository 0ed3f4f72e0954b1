// GameTest: the fixture the game's tests build on. It starts the game the
// one way the game, the solver and the tools start it (StartGame: the engine
// headless, an empty store in memory, the silent sound device, the game's
// layers and collision rules), keeps the log off the terminal while the test
// runs, and stops it all again, pass or fail.
//
// A fixture with settings of its own (a seed, an assets folder written by the
// test) calls StartTheGame with them from its own SetUp.
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "app/game_start.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/store.h"

namespace game::test {

class GameTest : public ::testing::Test {
  protected:
    void SetUp() override { StartTheGame(GameStart{}); }
    void TearDown() override { StopTheGame(); }

    void StartTheGame(const GameStart& start) {
        if (!started_) echo_ = ink::Log::EchoFrom();
        started_ = true;
        ink::Log::SetEcho(false);
        StartGame(start);
    }
    void StopTheGame() {
        if (!started_) return;
        started_ = false;
        ink::Engine::Get().onPollDevice = nullptr;
        StopGame();
        ink::Store::Close();
        ink::Log::SetEchoFrom(echo_);
    }

    static ink::Scene& scene() { return ink::Engine::Get().scene(); }

  private:
    bool started_ = false;
    std::optional<ink::LogLevel> echo_;
};

}  // namespace game::test
