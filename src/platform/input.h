// Input: the primary pointer (finger or left mouse button) and keys.
//
// Screen positions are in view pixels: origin at the top-left of the game
// view, y down, size Screen::width() x Screen::height(). Events arrive from
// the real device (the window) or from a scripted timeline; both go through
// the same Feed* calls, so scripted runs take the real input path.
//
// A press belongs to the interface that was on screen when it began. When
// what lies under the finger changes (a panel opens or closes, a scene comes
// in: Settle), the press held at that moment reaches nothing until it lifts,
// and so does the second tap of a double tap: a press that lands within
// kDoubleTapSeconds of the last release and near its point, before any press
// has reached the new interface. A tap given to nothing that way is itself
// the last release for the next one, so a quick burst of taps that opened a
// panel never lands on the panel, while a tap elsewhere, or after a pause,
// works at once.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/math.h"

namespace ink {

enum class Key : int { Escape = 0, KeypadPlus, Enter, Backspace, Space, Left, Right, Up, Down, Count };

namespace Input {

bool GetMouseButtonDown(int button = 0);  // went down this frame
bool GetMouseButton(int button = 0);      // is held (after this frame's events)
bool GetMouseButtonUp(int button = 0);    // went up this frame
Vec2 mousePosition();                     // view pixels
// The view positions the pressed pointer went through since the last frame,
// oldest first: the press (when it went down this frame), every move while
// held, and the release (when it went up this frame). A device may report a
// finger 60 or 120 times a second; whoever follows the finger's path (the
// drawing) reads it here rather than sampling mousePosition() once a frame.
const std::vector<Vec2>& pointerPath();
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

// A phone's double tap: the second press comes within this many real
// seconds of the first one's release, and within this share of the view's
// width of its point.
inline constexpr double kDoubleTapSeconds = 0.3;
inline constexpr float kDoubleTapSlop = 0.25f;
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
