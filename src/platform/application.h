// Application switches the game sets for the device: whether it keeps running
// in the background, and whether the screen may sleep while it runs. The
// engine and the window apply them. And whether the game may quit itself.
#pragma once

namespace ink::Application {

// Whether the game keeps running (its clocks advancing) while it is paused in
// the background; off by default. The pause is still announced to the game.
void SetRunInBackground(bool run);
bool runInBackground();

// When set, the display never dims or sleeps while the game runs (off by
// default); the window holds the desktop's screen saver off.
void SetNeverSleep(bool neverSleep);
bool neverSleep();

// Whether the game can close itself: yes on the desktop; no in a browser,
// whose tab only the player closes. Tests set it to play either rule.
bool CanQuit();
void SetCanQuit(bool canQuit);
// Ends the run at the end of this frame (the engine's quit), where CanQuit.
void Quit();

}  // namespace ink::Application
