// Shared set-up of the interface and rendering tests: a headless engine with
// a 1080 x 1920 view, and small builders for canvases and widgets.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/screen.h"
#include "platform/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/tween.h"

namespace ink::testing_ui {

class EngineFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetEcho(false);
        EngineConfig cfg;
        cfg.headless = true;
        Engine::Get().Init(cfg);
        Tween::KillAll();
        // Device events arrive at the start of a frame, as from a window.
        Engine::Get().onPollDevice = [this] {
            auto events = std::move(pending_);
            pending_.clear();
            for (auto& e : events) e();
        };
    }
    void TearDown() override {
        Tween::KillAll();
        Engine::Get().Shutdown();
        Screen::SetSize(Screen::kDesignWidth, Screen::kDesignHeight);
        Time::SetTimeScale(1.0f);
    }
    Scene& scene() { return Engine::Get().scene(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Engine::Get().Frame();
    }

    GameObject* MakeCanvas(const std::string& name = "Canvas", int order = 0) {
        GameObject* go = scene().CreateObject(name);
        go->AddComponent<Canvas>()->sortingOrder = order;
        return go;
    }
    // A widget whose anchors and pivot are all `anchor`.
    RectTransform* MakeWidget(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
        GameObject* go = scene().CreateObject(name, parent);
        auto* rt = go->AddComponent<RectTransform>();
        rt->Place(anchor, pos, size);
        return rt;
    }
    Image* MakeImage(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size,
                     Color color = Color{1, 1, 1, 1}) {
        RectTransform* rt = MakeWidget(name, parent, anchor, pos, size);
        auto* img = rt->gameObject()->AddComponent<Image>();
        img->color = color;
        return img;
    }
    // Queues pointer events for the next frame.
    void Down(Vec2 p) {
        pending_.push_back([p] { Input::FeedPointerDown(p); });
    }
    void Move(Vec2 p) {
        pending_.push_back([p] { Input::FeedPointerMove(p); });
    }
    void Up(Vec2 p) {
        pending_.push_back([p] { Input::FeedPointerUp(p); });
    }
    void Queue(std::function<void()> fn) { pending_.push_back(std::move(fn)); }
    // A tap: down in one frame, up in the next.
    void Tap(Vec2 screen) {
        Down(screen);
        Engine::Get().Frame();
        Up(screen);
        Engine::Get().Frame();
    }

  private:
    std::vector<std::function<void()>> pending_;
};

inline void ExpectRectNear(const Rect& got, const Rect& want, float tol = 0.01f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.w, want.w, tol);
    EXPECT_NEAR(got.h, want.h, tol);
}

}  // namespace ink::testing_ui
