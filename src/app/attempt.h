// One attempt at a level, played headless in this process through the real
// input path: the stroke is traced by scripted pointer events, exactly as
// `--draw hint` does. Used by the level solver, tests and benchmarks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/input_script.h"
#include "platform/math.h"

namespace game {

// Where a bare tap lands, in world units: open sky on the left, below the
// HUD's top bar (a tap that starts play without drawing anything).
inline constexpr ink::Vec2 kBareTapPoint{-3.4f, 4.6f};

struct AttemptSetup {
    int level = 1;  // one-based
    std::uint64_t seed = 0;
    std::vector<ink::Vec2> stroke;  // world points; empty = no line
    bool tap = false;               // with no stroke: a bare tap instead of nothing at all
    float seconds = 20.0f;          // game time to simulate at most
    float drawAt = 0.5f;            // when the finger goes down
    StrokePace pace;                // how fast the finger draws and how often it is reported
    std::string assetsDir;          // "" = the game's own assets
};

struct AttemptOutcome {
    bool ended = false;  // won or lost within the time
    bool won = false;
    int stars = 0;                // meter stars when it ended (or at the time limit)
    int points = 0;               // points of the line
    std::vector<ink::Vec2> line;  // the line's points as drawn (world units)
    int bees = 0;                 // bees released
    float endTime = 0.0f;
    int frames = 0;
};

// Starts a fresh engine (headless, seeded, an in-memory store) and loads the
// level scene set to play `level` (one-based), as the game does when the
// player opens that level; nothing has run but the objects' Awake. False
// (with the engine shut down again) when the scene cannot be loaded. The
// caller shuts the engine down when done.
bool OpenLevelScene(int level, std::uint64_t seed, const std::string& assetsDir);

// Runs one attempt from a fresh engine, store (in memory) and level scene.
// Stops as soon as the attempt is won or lost, or after `seconds`.
AttemptOutcome PlayAttempt(const AttemptSetup& setup);

}  // namespace game
