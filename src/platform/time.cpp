/*
 * Holds the game clock in one shared State, which the engine writes through MutableState; the
 * getters return what was last stored and advance nothing.
 */
#include "platform/time.h"

namespace ink::Time {

namespace {
State g_state;
}

State& MutableState() { return g_state; }
void Reset() { g_state = State{}; }

float deltaTime() { return g_state.inFixedStep ? g_state.fixedDeltaTime : g_state.deltaTime; }
float unscaledDeltaTime() { return g_state.unscaledDeltaTime; }
float fixedDeltaTime() { return g_state.fixedDeltaTime; }
float timeScale() { return g_state.timeScale; }
// A negative scale is stored as 0, so -0.5 stops game time instead of running it backwards.
void SetTimeScale(float scale) { g_state.timeScale = scale < 0.0f ? 0.0f : scale; }
// Narrowed on return: near 100,000 s a float steps by about 0.008 s, while timeAsDouble keeps the
// precision.
float time() { return static_cast<float>(g_state.time); }
double timeAsDouble() { return g_state.time; }
float realtimeSinceStartup() { return static_cast<float>(g_state.realtime); }
double realtimeAsDouble() { return g_state.realtime; }
std::uint64_t frameCount() { return g_state.frameCount; }
double stillTime() { return g_state.stillTime; }
int targetFrameRate() { return g_state.targetFrameRate; }
void SetTargetFrameRate(int fps) { g_state.targetFrameRate = fps; }
bool inFixedStep() { return g_state.inFixedStep; }
void RestartFixedSteps() { g_state.accumulator = 0.0; }

}  // namespace ink::Time
