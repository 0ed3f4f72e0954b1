// Application switches the game sets for the device: whether it keeps running
// in the background, and whether the screen may sleep while it runs. The
// engine and the window apply them. And whether the game may quit itself.
#pragma once

namespace ink::Application {

// Whether the game's background work (its web requests and their
// continuations) keeps running while the game is put away or without focus;
// off by default. The game itself stands still in the background either way
// (its clock, physics, routines and sound wait, as a phone's system holds a
// game it has put away), and the pause is still announced to the game.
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
