#include "platform/host/window.h"

#include <SDL.h>

#include <algorithm>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include "platform/application.h"
#include "platform/back_gesture.h"
#include "platform/engine.h"
#include "platform/graphics/draw_context.h"
#include "platform/host/render_system.h"
#include "platform/host/screenshot.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/render/canvas2d.h"
#include "platform/screen.h"
#include "platform/time.h"

namespace ink {

namespace {
const Color kLetterbox = Color::Hex(0x1B1D2A);

bool MapKey(SDL_Keycode k, Key& out) {
    switch (k) {
        case SDLK_ESCAPE:
            out = Key::Escape;
            return true;
        case SDLK_KP_PLUS:
            out = Key::KeypadPlus;
            return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            out = Key::Enter;
            return true;
        case SDLK_BACKSPACE:
            out = Key::Backspace;
            return true;
        case SDLK_SPACE:
            out = Key::Space;
            return true;
        case SDLK_LEFT:
            out = Key::Left;
            return true;
        case SDLK_RIGHT:
            out = Key::Right;
            return true;
        case SDLK_UP:
            out = Key::Up;
            return true;
        case SDLK_DOWN:
            out = Key::Down;
            return true;
        default:
            return false;
    }
}
}  // namespace

Window::Window() = default;

Window::~Window() { Close(); }

bool Window::Open(const std::string& title, int width, int height, bool vsync) {
    Close();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("Window: no video: ") + SDL_GetError());
        return false;
    }
    if (width <= 0 || height <= 0) {
        SDL_Rect usable{0, 0, 1280, 800};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
        height = std::max(320, static_cast<int>(usable.h * 0.9f));
        width = height * Screen::kDesignWidth / Screen::kDesignHeight;
        if (width > usable.w * 0.95f) {
            width = static_cast<int>(usable.w * 0.95f);
            height = width * Screen::kDesignHeight / Screen::kDesignWidth;
        }
    }
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
    if (!window_) {
        Log::Error(std::string("Window: cannot open a window: ") + SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 180, 320);
    canvas_ = Canvas2D::CreateForWindow(window_, vsync);
    if (!canvas_) {
        Log::Error("Window: no renderer for the window");
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        return false;
    }
    vsync_ = vsync;
    BackGesture::Install();
#ifdef __EMSCRIPTEN__
    // A hidden page (another tab, the phone's home screen) is the game put
    // away. The page gets no animation frames while hidden, so this is told
    // at once by the page's own event, not in the next frame: the sound stops
    // when the page goes, not when it comes back.
    emscripten_set_visibilitychange_callback(this, false,
                                             [](int, const EmscriptenVisibilityChangeEvent* e, void* self) -> EM_BOOL {
                                                 static_cast<Window*>(self)->PutAway(e->hidden != 0);
                                                 return false;
                                             });
#endif
    SetWindowCanvas(canvas_.get());
    SDL_StartTextInput();
    UpdateView();
    Log::Info("Window: " + std::to_string(width) + "x" + std::to_string(height) + " points, view " +
              std::to_string(static_cast<int>(view_.w)) + "x" + std::to_string(static_cast<int>(view_.h)) + " pixels" +
              (canvas_->IsSoftware() ? " (software)" : ""));
    return true;
}

void Window::Close() {
    if (!window_) return;
    if (pacedFrames_ > 2 && lastPacedStart_ > firstPacedStart_) {
        const double span = lastPacedStart_ - firstPacedStart_;
        Log::Info("Window: " + std::to_string(pacedFrames_) + " frames paced, " +
                  std::to_string(static_cast<double>(pacedFrames_ - 2) / span) + " frames per second");
    }
    pacedFrames_ = 0;
#ifdef __EMSCRIPTEN__
    emscripten_set_visibilitychange_callback(nullptr, false, nullptr);
#endif
    SetWindowCanvas(nullptr);
    canvas_.reset();
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::UpdateView() {
    if (!window_ || !canvas_) return;
    int pw = canvas_->Width(), ph = canvas_->Height();
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    pixelsPerPoint_ = ww > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1.0f;
    // The largest 9:16 rect in the drawable area, centred, whole pixels.
    float aspect = static_cast<float>(Screen::kDesignWidth) / Screen::kDesignHeight;
    int vw = pw, vh = static_cast<int>(std::lround(pw / aspect));
    if (vh > ph) {
        vh = ph;
        vw = static_cast<int>(std::lround(ph * aspect));
    }
    vw = std::max(vw, 1);
    vh = std::max(vh, 1);
    view_ = {static_cast<float>((pw - vw) / 2), static_cast<float>((ph - vh) / 2), static_cast<float>(vw),
             static_cast<float>(vh)};
    Screen::SetSize(vw, vh);
}

Vec2 Window::WindowToView(float x, float y) const {
    return {x * pixelsPerPoint_ - view_.x, y * pixelsPerPoint_ - view_.y};
}

Vec2 Window::ViewToWindow(Vec2 view) const {
    return {(view.x + view_.x) / pixelsPerPoint_, (view.y + view_.y) / pixelsPerPoint_};
}

void Window::HandleEvent(const SDL_Event& e) {
    Engine& engine = Engine::Get();
    switch (e.type) {
        case SDL_QUIT:
            engine.RequestQuit();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            PutAway(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            PutAway(false);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    UpdateView();
                    break;
#ifndef __EMSCRIPTEN__
                // A browser page stands still only while it is hidden (see
                // Open): the page's own visibility, not the canvas's focus or
                // these events, which reach a hidden page only once it is back.
                case SDL_WINDOWEVENT_MINIMIZED:
                    PutAway(true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    PutAway(false);
                    UpdateView();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    engine.SetFocused(false);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    engine.SetFocused(true);
                    break;
#endif
                case SDL_WINDOWEVENT_CLOSE:
                    engine.RequestQuit();
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN: {
            // Escape and a phone's back key ask to go back; the game decides
            // what that closes (quitting asks first).
            const bool back = e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK;
            if (back && !e.key.repeat) Input::FeedBack();
            Key k;
            if (!MapKey(e.key.keysym.sym, k)) break;
            if (e.key.repeat && k != Key::Backspace) break;
            Input::FeedKeyDown(k);
            break;
        }
        case SDL_KEYUP: {
            Key k;
            if (MapKey(e.key.keysym.sym, k)) Input::FeedKeyUp(k);
            break;
        }
        case SDL_TEXTINPUT:
            Input::FeedText(e.text.text);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            Input::FeedPointerDown(WindowToView(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            Input::FeedPointerUp(WindowToView(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            Input::FeedPointerMove(WindowToView(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions are fractions of the window.
            if (e.type == SDL_FINGERDOWN && finger_ < 0) finger_ = static_cast<std::int64_t>(e.tfinger.fingerId);
            if (static_cast<std::int64_t>(e.tfinger.fingerId) != finger_) break;
            int ww = 1, wh = 1;
            if (window_) SDL_GetWindowSize(window_, &ww, &wh);
            Vec2 p = WindowToView(e.tfinger.x * ww, e.tfinger.y * wh);
            if (e.type == SDL_FINGERDOWN)
                Input::FeedPointerDown(p);
            else if (e.type == SDL_FINGERMOTION)
                Input::FeedPointerMove(p);
            else {
                Input::FeedPointerUp(p);
                finger_ = -1;
            }
            break;
        }
        default:
            break;
    }
}

void Window::PutAway(bool away) {
    Engine& engine = Engine::Get();
    if (away) {
        if (!engine.paused()) {
            engine.SetPaused(true);
            pausedByUs_ = true;
        }
    } else {
        if (pausedByUs_) engine.SetPaused(false);
        pausedByUs_ = false;
    }
}

void Window::PollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
    BackGesture::Poll();  // the page's back, in a browser
    // The game's screen-sleep switch, applied when it changes.
    bool neverSleep = Application::neverSleep();
    if (neverSleep != screenSaverHeld_) {
        if (neverSleep) {
            SDL_DisableScreenSaver();
        } else {
            SDL_EnableScreenSaver();
        }
        screenSaverHeld_ = neverSleep;
    }
}

void Window::DrawInto() {
    // Clearing the whole window to the sky is cheap; only the letterbox
    // bars are filled on top.
    canvas_->BeginFrame(BackgroundColor(nullptr));
    RenderOptions options;
    options.clearBackground = false;
    RenderSystem::Get().DrawFrame(*canvas_, view_, options);
    float pw = static_cast<float>(canvas_->Width()), ph = static_cast<float>(canvas_->Height());
    const Rect bars[] = {{-4, -4, view_.x + 4, ph + 8},
                         {view_.x + view_.w, -4, pw - view_.x - view_.w + 4, ph + 8},
                         {-4, -4, pw + 8, view_.y + 4},
                         {-4, view_.y + view_.h, pw + 8, ph - view_.y - view_.h + 4}};
    for (const Rect& b : bars)
        if (b.w > 4.5f && b.h > 4.5f) canvas_->FillRect(b, kLetterbox);
    canvas_->Flush();
}

void Window::DrawFrame() {
    if (!canvas_) return;
    DrawInto();
    canvas_->EndFrame();
}

bool Window::CaptureFrame(std::vector<std::uint32_t>& rgba, int& width, int& height) {
    if (!canvas_) return false;
    DrawInto();
    std::vector<std::uint32_t> all;
    int aw = 0, ah = 0;
    bool ok = canvas_->ReadPixels(all, aw, ah);
    canvas_->EndFrame();
    if (!ok) return false;
    width = static_cast<int>(view_.w);
    height = static_cast<int>(view_.h);
    int x0 = static_cast<int>(view_.x), y0 = static_cast<int>(view_.y);
    if (x0 + width > aw || y0 + height > ah) return false;
    rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        std::copy_n(all.begin() + static_cast<std::ptrdiff_t>((y0 + y) * aw + x0), width,
                    rgba.begin() + static_cast<std::ptrdiff_t>(y * width));
    return true;
}

void Window::PaceFrame(std::chrono::steady_clock::time_point frameStart) {
#ifdef __EMSCRIPTEN__
    // The page's animation frames pace the loop; waiting here would only
    // hold up the browser.
    (void)frameStart;
#else
    using namespace std::chrono;
    auto seconds = [](steady_clock::time_point t) { return duration<double>(t.time_since_epoch()).count(); };
    const int fps = Time::targetFrameRate();
    const double deadline = pacer_.Deadline(seconds(frameStart), fps);
    if (fps <= 0) return;
    const auto end = steady_clock::time_point(duration_cast<steady_clock::duration>(duration<double>(deadline)));
    // The rate the player got, told when the window closes; from the second
    // frame on (the first one also opens the window and builds the scene).
    if (pacedFrames_++ == 1) firstPacedStart_ = seconds(frameStart);
    lastPacedStart_ = seconds(frameStart);
    if (steady_clock::now() >= end) {
        // An overrun frame starts the next one at once, but first lets the
        // rest of the machine (the compositor, the audio thread) run.
        std::this_thread::yield();
        return;
    }
    // The thread sleeps to the deadline: the system wakes it within a small
    // fraction of a frame, and it burns no time spinning.
    std::this_thread::sleep_until(end);
#endif
}

}  // namespace ink
