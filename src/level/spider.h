// Spider: a loose object that drops on its thread when play starts. It comes
// down at 2 units per second until it reaches `limitY` or its trigger touches
// anything but a bee (the line, the ground, the dog: the dog is hurt by its
// tag "Spider"), waits 0.15 s, climbs back to where it started and hangs
// there. It moves by setting its position in the physics step.
//
// HangingThread: the spider's thread, a thin sprite from a fixed point above
// down to the object it hangs (its own object follows the spider), so the
// thread grows as the spider drops and shortens as it climbs. The top point
// is `length` above the object at the first frame; with no length it is
// where the thread meets the first thing above it (a branch, a beam), or
// the top of the view when nothing is there.
#pragma once

#include "level/ball_controller.h"
#include "platform/math.h"

namespace ink {
class SpriteRenderer;
}

namespace game {

class Spider : public BallController {
  public:
    const char* TypeName() const override { return "Spider"; }

    static constexpr float kSpeed = 2.0f;          // units per second, down and up
    static constexpr float kPauseSeconds = 0.15f;  // before climbing back

    float limitY = -4.5f;                    // lowest height
    float oldY = 0.0f;                       // starting height, taken at play start
    ink::Vec3 _direction{0.0f, 0.0f, 0.0f};  // down (0, -1, 0), up (0, 1, 0), still before play
    float _delayUp = 0.0f;                   // pause left before climbing

    bool goingDown() const { return _direction.y < 0.0f; }
    bool goingUp() const { return _direction.y > 0.0f; }

    // Play has started: remember the starting height and drop.
    void OnActive() override;
    // Turn back upward (after a short pause), unless already going up.
    void OnUp();

    void FixedUpdate() override;
    void OnTriggerEnter2D(ink::Collider2D* other) override;
};

class HangingThread : public ink::Component {
  public:
    const char* TypeName() const override { return "HangingThread"; }

    static constexpr float kSearchHeight = 30.0f;  // how far up the support is looked for

    float length = 0.0f;  // from the top point down to this object; 0: up to what is above
    float _topY = 0.0f;   // world height of the top point, fixed at the first frame

    void Start() override;
    void LateUpdate() override;
    // For a still picture of a level that never runs (nothing has started and
    // there is no physics to ask): the top point is `length` above the object,
    // or `viewTop` when the thread hangs from what is above it.
    void FitForPicture(float viewTop);

  private:
    float FindTop() const;
    void Fit();
    ink::SpriteRenderer* _sprite = nullptr;
};

}  // namespace game
