// A small drawing scene driven through the engine: a camera, the pen from its
// template, the warning segment, a DrawingManager, and scripted finger events
// delivered at the start of each frame (as the device would).
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "core/game_layers.h"
#include "game_test.h"
#include "level/adjustment.h"
#include "level/drawing_manager.h"
#include "level/target.h"
#include "platform/assets.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/scene.h"

namespace game::testing_drawing {

// Scripted finger events, fed at the start of each frame (as the device
// would) through the main camera: world points in, view pixels out.
class FingerTest : public test::GameTest {
  protected:
    void InstallFinger() {
        ink::Engine::Get().onPollDevice = [this] { FeedDue(); };
    }

    enum class Ev { Down, Move, Up };
    struct Pending {
        Ev ev;
        ink::Vec2 world;
    };

    static ink::Vec2 Screen(ink::Vec2 world) { return ink::Camera::main()->WorldToScreenPoint(ink::Vec3{world, 0.0f}); }

    void FeedDue() {
        while (!queue_.empty()) {
            Pending p = queue_.front();
            queue_.pop_front();
            ink::Vec2 s = Screen(p.world);
            if (p.ev == Ev::Down) ink::Input::FeedPointerDown(s);
            if (p.ev == Ev::Move) ink::Input::FeedPointerMove(s);
            if (p.ev == Ev::Up) ink::Input::FeedPointerUp(s);
        }
    }

    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) ink::Engine::Get().Frame();
    }
    // Finger down at a world point, then two frames for the pen to settle.
    void Down(ink::Vec2 at, int settleFrames = 2) {
        finger_ = at;
        queue_.push_back({Ev::Down, at});
        Frame(1 + settleFrames);
    }
    // The finger moves in a straight line at `speed` units per second, one
    // move per frame.
    void DragTo(ink::Vec2 to, float speed = 4.0f) {
        const float step = speed / 60.0f;
        ink::Vec2 cur = finger_;
        float len = ink::Distance(cur, to);
        while (len > step) {
            cur = cur + (to - cur) * (step / len);
            len -= step;
            queue_.push_back({Ev::Move, cur});
            Frame();
        }
        queue_.push_back({Ev::Move, to});
        Frame();
        finger_ = to;
    }
    // The finger jumps to a point (one event) and stays there for some frames.
    void JumpTo(ink::Vec2 to, int frames = 1) {
        queue_.push_back({Ev::Move, to});
        finger_ = to;
        Frame(frames);
    }
    void Hold(int frames) { Frame(frames); }
    // Lets the pen catch up, then lifts the finger where it is.
    void Up(int catchUpFrames = 4) {
        Frame(catchUpFrames);
        queue_.push_back({Ev::Up, finger_});
        Frame();
    }
    void Stroke(const std::vector<ink::Vec2>& pts) {
        ASSERT_FALSE(pts.empty());
        Down(pts[0]);
        for (std::size_t i = 1; i < pts.size(); ++i) DragTo(pts[i]);
        Up();
    }

    // Live objects with exactly this name.
    std::vector<ink::GameObject*> ObjectsNamed(const std::string& name) {
        std::vector<ink::GameObject*> out;
        for (ink::GameObject* go : scene().objects())
            if (go->IsAlive() && !go->pendingDestroy() && go->name() == name) out.push_back(go);
        return out;
    }
    // Live strokes: objects named "Drawing" and a number.
    std::vector<ink::GameObject*> Strokes() {
        std::vector<ink::GameObject*> out;
        for (ink::GameObject* go : scene().objects()) {
            const std::string& n = go->name();
            if (!go->IsAlive() || go->pendingDestroy() || n.size() <= 7 || n.rfind("Drawing", 0) != 0) continue;
            if (n.find_first_not_of("0123456789", 7) == std::string::npos) out.push_back(go);
        }
        return out;
    }

  private:
    std::deque<Pending> queue_;
    ink::Vec2 finger_;
};

// The drawing on its own: a camera, the pen from its template, the warning
// segment, the tuning component and a DrawingManager whose start mask holds
// the obstacle layer.
class DrawingScene : public FingerTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        InstallFinger();

        ink::GameObject* cam = scene().CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->SetPosition(ink::Vec3{0.0f, 0.0f, -10.0f});
        camera = cam->AddComponent<ink::Camera>();
        camera->orthographicSize = 8.0f;

        pen = ink::Assets::Instantiate("Prefabs/MousePointer", ink::Vec3{0.0f, 20.0f, 0.0f}, 0.0f);
        ASSERT_NE(pen, nullptr);
        pen->SetName("MousePointer");
        warning = ink::Assets::Instantiate("Prefabs/WarningLine");
        ASSERT_NE(warning, nullptr);

        adjustment = scene().CreateObject("Adjustment")->AddComponent<Adjustment>();
        dm = scene().CreateObject("Ink")->AddComponent<DrawingManager>();
        dm->path = ink::Prefab{"Prefabs/Stroke"};
        dm->pointPrefab = ink::Prefab{"Prefabs/Dot"};
        dm->blockLine = warning->GetComponent<ink::LineRenderer>();
        dm->layerMask = 1u << kLayerObstacle;
        adjustment->drawingManager = dm;
        Frame();  // first frame: Start
    }

    ink::GameObject* Box(const std::string& name, ink::Vec2 center, ink::Vec2 size, int layer = kLayerObstacle) {
        ink::GameObject* go = scene().CreateObject(name);
        go->SetLayer(layer);
        go->SetPosition(center);
        go->AddComponent<ink::BoxCollider2D>()->SetSize(size);
        return go;
    }

    ink::Camera* camera = nullptr;
    ink::GameObject* pen = nullptr;
    ink::GameObject* warning = nullptr;
    Adjustment* adjustment = nullptr;
    DrawingManager* dm = nullptr;
};

}  // namespace game::testing_drawing
