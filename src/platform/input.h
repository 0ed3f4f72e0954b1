// Input: the primary pointer (finger or left mouse button) and keys.
//
// Screen positions are in view pixels: origin at the top-left of the game
// view, y down, size Screen::width() x Screen::height(). Events arrive from
// the real device (the window) or from a scripted timeline; both go through
// the same Feed* calls, so scripted runs take the real input path.
//
// A press belongs to the interface that was on screen when it began. When
// what lies under the finger changes (a panel opens or closes, a scene comes
// in), the interface settles: the press held at that moment, and every press
// that begins within kSettleSeconds, reach nothing until they lift; a press
// given to nothing in this way settles the interface again when it lifts, so
// a quick burst of taps that opened a panel never lands on the panel.
#pragma once

#include <functional>
#include <string>

#include "platform/math.h"

namespace ink {

enum class Key : int { Escape = 0, KeypadPlus, Enter, Backspace, Space, Left, Right, Up, Down, Count };

namespace Input {

bool GetMouseButtonDown(int button = 0);  // went down this frame
bool GetMouseButton(int button = 0);      // is held (after this frame's events)
bool GetMouseButtonUp(int button = 0);    // went up this frame
Vec2 mousePosition();                     // view pixels
bool GetKeyDown(Key key);
bool GetKey(Key key);
// Text typed this frame (UTF-8), for text input fields.
const std::string& textInput();

// The player asked to go back this frame: the Escape key on the desktop, the
// phone's back button or gesture, the page's back in a browser. Read it
// through TakeBack, which answers true once per request, so one request
// closes one thing.
bool BackRequested();
bool TakeBack();

// Real seconds a new interface ignores presses after it appears: a phone's
// double-tap interval, so the second tap of a double tap that opened a panel
// is not a tap on that panel.
inline constexpr double kSettleSeconds = 0.3;
// What lies under the finger has changed (see above).
void Settle();
// Whether the press now down (or released this frame) reaches the game.
// False for a press given to nothing by Settle.
bool PressLive();

// "Is the pointer over an interface widget?" The UI layer installs the hook.
bool IsPointerOverUI();
void SetPointerOverUIHook(std::function<bool(Vec2 screen)> hook);

// --- engine / device / script side ---
void BeginFrame();  // clears the per-frame edges
void FeedPointerDown(Vec2 screen);
void FeedPointerMove(Vec2 screen);
void FeedPointerUp(Vec2 screen);
void FeedKeyDown(Key key);
void FeedKeyUp(Key key);
void FeedText(const std::string& utf8);
void FeedBack();
void Reset();

}  // namespace Input
}  // namespace ink
