// The frame loop: who calls the game once per frame.
//
// On the desktop the loop runs in the caller's thread until the game is
// done. In a browser the page must get control back between frames (or it
// freezes), so the page's animation frames call the game instead and
// RunMainLoop returns at once; `done` then runs from the last animation frame.
#pragma once

#include <functional>

namespace ink {

// Calls `frame` once per frame until it returns false, then `done`.
// Browser: at most Time::targetFrameRate frames a second (a 120 Hz display
// runs a 60 fps game on every other animation frame), none while the page
// is hidden.
void RunMainLoop(std::function<bool()> frame, std::function<void()> done);

// True when RunMainLoop returns before the loop has ended (a browser).
bool MainLoopReturnsAtOnce();

}  // namespace ink
