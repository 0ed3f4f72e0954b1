// Window: the game's one portrait window and the real device's input.
//
// The window opens at a size that fits the display (90% of the usable
// height, 9:16), can be resized, and is high-DPI aware. The game view is the
// largest 9:16 rect centred in the drawable area (the rest is a dark
// letterbox); Screen reports the view's size in pixels and pointer positions
// are converted into view pixels. Mouse and touch drive the primary pointer;
// Escape and closing the window ask the engine to quit; going to the
// background (minimised, a hidden page) pauses the game, and a window without
// focus stands still (Engine::SetFocused).
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/frame_pacer.h"
#include "platform/math.h"

struct SDL_Window;
union SDL_Event;

namespace ink {

class Canvas2D;

class Window {
  public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // width/height 0: fit the display. False (with a log line) when no
    // window or renderer can be made (no display).
    bool Open(const std::string& title, int width = 0, int height = 0, bool vsync = true);
    void Close();
    bool isOpen() const { return window_ != nullptr; }

    // Feeds the frame's device events to Input (the engine's onPollDevice).
    void PollEvents();
    // Draws the active scene into the view and shows it (the engine's onRender).
    void DrawFrame();
    // Draws the active scene and reads the view's pixels (0xRRGGBBAA) before
    // showing it.
    bool CaptureFrame(std::vector<std::uint32_t>& rgba, int& width, int& height);
    // Waits out the rest of the frame so the loop runs at Time::targetFrameRate
    // on a fixed timeline (see FramePacer: the next deadline is the previous
    // one plus a period, so late wake-ups do not add up; a long stall starts
    // the timeline again): the thread sleeps (it never spins); an overrun
    // frame only yields. In a browser it returns at once (the page's
    // animation frames pace the loop).
    void PaceFrame(std::chrono::steady_clock::time_point frameStart);

    // The game view inside the drawable area, pixels (x, y = top-left).
    Rect viewRect() const { return view_; }
    Canvas2D* canvas() { return canvas_.get(); }
    SDL_Window* handle() { return window_; }
    bool vsync() const { return vsync_; }

    // Window points → view pixels (what Input receives).
    Vec2 WindowToView(float x, float y) const;
    // View pixels → window points (a browser page's CSS pixels).
    Vec2 ViewToWindow(Vec2 view) const;
    // Handles one event (PollEvents calls it; tests may feed their own).
    void HandleEvent(const SDL_Event& e);

    // The window (or the page) put away and back: the game is paused while
    // it is away (Engine::SetPaused), unless something else paused it first.
    void PutAway(bool away);

  private:
    void UpdateView();
    void DrawInto();
    SDL_Window* window_ = nullptr;
    std::unique_ptr<Canvas2D> canvas_;
    Rect view_;
    float pixelsPerPoint_ = 1.0f;
    bool vsync_ = false;
    bool pausedByUs_ = false;
    bool screenSaverHeld_ = false;
    FramePacer pacer_;
    std::uint64_t pacedFrames_ = 0;
    double firstPacedStart_ = 0.0, lastPacedStart_ = 0.0;  // seconds of the steady clock
    std::int64_t finger_ = -1;                             // the finger that drives the pointer
};

}  // namespace ink
