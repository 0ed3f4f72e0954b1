// The one way a run of the game starts, for the game itself (RunApp), the
// level solver and the in-process attempts, the tools, the benchmarks and
// the tests: the engine with this run's settings, the store in memory unless
// the caller opens one on disk, the sound device, and the game's layers and
// collision rules (RegisterGame). StopGame ends what StartGame began.
#pragma once

#include "platform/engine.h"

namespace game {

struct GameStart {
    ink::EngineConfig engine;  // headless, seed, assets, screen size
    // The caller opens the store on disk itself (the game, on its data
    // directory); otherwise a new empty store in memory.
    bool storeOnDisk = false;
    // The sound card; otherwise the silent device, which keeps the same
    // bookkeeping (headless runs, tests).
    bool sound = false;
};

void StartGame(const GameStart& start);
// Shuts the engine down; the sound device closes too unless `keepSound`
// (the solver's attempts follow one another on the same silent device).
void StopGame(bool keepSound = false);

}  // namespace game
