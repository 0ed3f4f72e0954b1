/*
 * Keeps the application switches in plain globals that the setters write and the getters read.
 * Only Quit acts on one: it passes the request to the engine when g_canQuit allows it.
 */
#include "platform/application.h"

#include "platform/engine.h"

namespace ink::Application {
namespace {
bool g_runInBackground = false;
bool g_neverSleep = false;
#ifdef __EMSCRIPTEN__
bool g_canQuit = false;
#else
bool g_canQuit = true;
#endif
}  // namespace

void SetRunInBackground(bool run) { g_runInBackground = run; }
bool runInBackground() { return g_runInBackground; }
void SetNeverSleep(bool neverSleep) { g_neverSleep = neverSleep; }
bool neverSleep() { return g_neverSleep; }
bool CanQuit() { return g_canQuit; }
void SetCanQuit(bool canQuit) { g_canQuit = canQuit; }
void Quit() {
    if (g_canQuit) Engine::Get().RequestQuit();
}

}  // namespace ink::Application
