// Input: the primary pointer (finger or left mouse button) and keys.
//
// Screen positions are in view pixels: origin at the top-left of the game
// view, y down, size Screen::width() x Screen::height(). Events arrive from
// the real device (the window) or from a scripted timeline; both go through
// the same Feed* calls, so scripted runs take the real input path.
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
void Reset();

}  // namespace Input
}  // namespace ink
