/*
 * Keeps one shared snapshot of the pointer, the keys and the typed text, which the Feed* calls
 * write and the queries read. The edges (down, up, key down) and the text last until the next
 * BeginFrame, while held states persist, so BeginFrame has to run before a frame's events are fed.
 */
#include "platform/input.h"

#include <array>

namespace ink::Input {

namespace {
struct State {
    bool down = false;
    bool held = false;
    bool up = false;
    Vec2 position;
    std::array<bool, static_cast<int>(Key::Count)> keyDown{};
    std::array<bool, static_cast<int>(Key::Count)> keyHeld{};
    std::string text;
    std::function<bool(Vec2)> overUI;
};
State g;
}  // namespace

bool GetMouseButtonDown(int button) { return button == 0 && g.down; }
bool GetMouseButton(int button) { return button == 0 && g.held; }
bool GetMouseButtonUp(int button) { return button == 0 && g.up; }
Vec2 mousePosition() { return g.position; }
bool GetKeyDown(Key key) { return g.keyDown[static_cast<int>(key)]; }
bool GetKey(Key key) { return g.keyHeld[static_cast<int>(key)]; }
const std::string& textInput() { return g.text; }

bool IsPointerOverUI() { return g.overUI ? g.overUI(g.position) : false; }
void SetPointerOverUIHook(std::function<bool(Vec2)> hook) { g.overUI = std::move(hook); }

void BeginFrame() {
    g.down = false;
    g.up = false;
    g.keyDown.fill(false);
    g.text.clear();
}

void FeedPointerDown(Vec2 screen) {
    g.position = screen;
    g.down = true;
    g.held = true;
}

void FeedPointerMove(Vec2 screen) { g.position = screen; }

void FeedPointerUp(Vec2 screen) {
    g.position = screen;
    // A release with no press before it moves the position but raises no up edge. A press and
    // release within one frame leave down and up true and held false.
    if (!g.held && !g.down) return;
    g.up = true;
    g.held = false;
}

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
