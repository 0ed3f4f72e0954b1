// Application switches the game sets for the device: whether it keeps running
// in the background, and whether the screen may sleep while it runs. The
// engine and the window apply them.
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

}  // namespace ink::Application
