#include "platform/input.h"

#include <algorithm>
#include <array>

#include "platform/screen.h"
#include "platform/time.h"

namespace ink::Input {

namespace {
struct State {
    bool down = false;
    bool held = false;
    bool up = false;
    Vec2 position;
    std::vector<Vec2> path;  // positions while pressed since the last frame
    std::array<bool, static_cast<int>(Key::Count)> keyDown{};
    std::array<bool, static_cast<int>(Key::Count)> keyHeld{};
    std::string text;
    std::function<bool(Vec2)> overUI;
    bool dropped = false;  // the press down now (or released this frame) reaches nothing
    // The interface changed since the last press that reached it began.
    bool changed = false;
    bool released = false;  // a release was seen (lastUp, lastUpAt are set)
    Vec2 lastUp;
    double lastUpAt = 0.0;  // real seconds
    int backs = 0;          // back requests of this frame not yet taken
};
State g;
}  // namespace

bool GetMouseButtonDown(int button) { return button == 0 && g.down && !g.dropped; }
bool GetMouseButton(int button) { return button == 0 && g.held && !g.dropped; }
bool GetMouseButtonUp(int button) { return button == 0 && g.up && !g.dropped; }
Vec2 mousePosition() { return g.position; }
const std::vector<Vec2>& pointerPath() { return g.path; }
bool GetKeyDown(Key key) { return g.keyDown[static_cast<int>(key)]; }
bool GetKey(Key key) { return g.keyHeld[static_cast<int>(key)]; }
const std::string& textInput() { return g.text; }

bool IsPointerOverUI() { return g.overUI ? g.overUI(g.position) : false; }
void SetPointerOverUIHook(std::function<bool(Vec2)> hook) { g.overUI = std::move(hook); }

bool BackRequested() { return g.backs > 0; }

bool TakeBack() {
    if (g.backs <= 0) return false;
    --g.backs;
    return true;
}

void Settle() {
    g.changed = true;
    if (g.down || g.held || g.up) g.dropped = true;
}

bool PressLive() { return !g.dropped; }

void BeginFrame() {
    g.down = false;
    g.up = false;
    g.path.clear();
    g.keyDown.fill(false);
    g.text.clear();
    g.backs = 0;
}

void FeedPointerDown(Vec2 screen) {
    g.position = screen;
    g.down = true;
    g.held = true;
    // The second tap of a double tap that changed the interface.
    const float slop = kDoubleTapSlop * static_cast<float>(std::max(Screen::width(), 1));
    g.dropped = g.changed && g.released && Time::realtimeAsDouble() - g.lastUpAt < kDoubleTapSeconds &&
                Distance(screen, g.lastUp) < slop;
    if (!g.dropped) g.changed = false;
    g.path.assign(1, screen);  // a new touch's path starts at its press
}

void FeedPointerMove(Vec2 screen) {
    g.position = screen;
    if (g.held) g.path.push_back(screen);
}

void FeedPointerUp(Vec2 screen) {
    g.position = screen;
    if (!g.held && !g.down) return;
    g.path.push_back(screen);
    g.up = true;
    g.held = false;
    g.released = true;
    g.lastUp = screen;
    g.lastUpAt = Time::realtimeAsDouble();
}

void FeedBack() { ++g.backs; }

void FeedKeyDown(Key key) {
    g.keyDown[static_cast<int>(key)] = true;
    g.keyHeld[static_cast<int>(key)] = true;
}

void FeedKeyUp(Key key) { g.keyHeld[static_cast<int>(key)] = false; }

void FeedText(const std::string& utf8) { g.text += utf8; }

void Reset() {
    // Set aside first, because assigning a fresh State would drop the hook.
    auto hook = std::move(g.overUI);
    g = State{};
    g.overUI = std::move(hook);
}

}  // namespace ink::Input
