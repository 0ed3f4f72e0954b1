// Game time. All values in seconds.
//
// The engine advances one frame at a time. `deltaTime` is the frame's scaled
// time (inside FixedUpdate it is the physics step instead), `unscaledDeltaTime`
// the real frame time. Physics runs in fixed steps of `fixedDeltaTime` (0.02 s)
// taken from an accumulator of scaled time, so a time scale of 0 freezes game
// time, physics and routines waiting on game time together.
#pragma once

#include <cstdint>

namespace ink::Time {

// The frame rate the game is made for (frames per second): the default target
// of a window, and the fixed clock of a headless run, which advances exactly
// one such frame at a time.
inline constexpr int kDesignFrameRate = 60;
inline constexpr float kDesignFrameSeconds = 1.0f / kDesignFrameRate;  // seconds

float deltaTime();
float unscaledDeltaTime();
float fixedDeltaTime();
float timeScale();
void SetTimeScale(float scale);
float time();  // scaled time since start
double timeAsDouble();
float realtimeSinceStartup();  // unscaled time since start
double realtimeAsDouble();
std::uint64_t frameCount();
// Seconds of the run during which the game clock stood still or lagged the
// wall clock: the game put away or without focus, or the time scale below 1
// (an app-open advert holds it at 0). time() + stillTime() is the run's own
// time, which a scripted timeline follows.
double stillTime();
int targetFrameRate();
void SetTargetFrameRate(int fps);
bool inFixedStep();
// Starts the physics clock afresh from this moment: the time gathered toward
// the next fixed step is dropped (less than one step), so the steps that
// follow fall at the same frames whatever frame this was called on.
void RestartFixedSteps();

// Engine side.
struct State {
    double time = 0.0;
    double realtime = 0.0;
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1.0f;
    double accumulator = 0.0;
    double stillTime = 0.0;
    std::uint64_t frameCount = 0;
    int targetFrameRate = kDesignFrameRate;
    bool inFixedStep = false;
};
State& MutableState();
void Reset();

}  // namespace ink::Time
