// The little animations of the coin effects, drawn as interface widgets.
//
// UISparkleBurst: the glint where a coin lands on the counter - a flash that
// shrinks away, a ring that widens and fades, and a few sparks that shoot out
// from the centre, shrink and fade, all within `_duration` seconds of game
// time. The sparks start where the template places them; the direction from
// the centre to that place is the direction they fly.
//
// UICoinSpin: a coin turning about its upright axis while it flies (its width
// follows the cosine of the turn, never thinner than a sliver).
//
// GoldCountUp: the gold label counting up to the balance once the first coin
// has landed (the level's counter after a collect, the shop's after free gold).
#pragma once

#include <vector>

#include "platform/object.h"
#include "platform/ui/text.h"

namespace game {

class UISparkleBurst : public ink::Component {
  public:
    const char* TypeName() const override { return "UISparkleBurst"; }

    float _duration = 0.45f;  // seconds
    float _spread = 110.0f;   // canvas units the sparks travel
    ink::Ref<ink::GameObject> _flash;
    ink::Ref<ink::GameObject> _ring;
    std::vector<ink::Ref<ink::GameObject>> _sparks;

    // Share of the burst played, 0 to 1.
    float progress() const;

    void Start() override;
    void Update() override;

  private:
    void Apply(float t);
    struct Spark {
        ink::Ref<ink::GameObject> go;
        ink::Vec2 from;
        ink::Vec2 direction;
        float alpha = 1.0f;
    };
    std::vector<Spark> _spark;
    float _flashAlpha = 1.0f;
    float _ringAlpha = 1.0f;
    float _elapsed = 0.0f;
};

class UICoinSpin : public ink::Component {
  public:
    const char* TypeName() const override { return "UICoinSpin"; }

    float turnsPerSecond = 1.6f;
    float minWidth = 0.18f;  // share of the full width at the thinnest

    void Update() override;

  private:
    float _phase = 0.0f;  // turns
};

// One count-up of a gold label, stepped by its owner's routine once per frame
// end while running():
//   GoldCountUp up(_goldText);
//   while (up.running()) { up.Step(ink::Time::deltaTime()); co_await ink::WaitEndOfFrame{}; }
//   up.Finish();
// It starts from the number the label shows (KiroMobileUtils::ParseCoin; 0
// when it does not parse) and ends on the balance. Each step shows, in plain
// digits, start + (target - start) x clamp(1 - left x 0.5, 0, 1) truncated,
// with `left` the seconds to go: the first step already shows about 40 % of
// the way, and the label reaches the target as `left` reaches 0.
class GoldCountUp {
  public:
    static constexpr double kSeconds = 1.2;

    explicit GoldCountUp(ink::Ref<ink::Text> label);
    bool running() const { return left_ > 0.0; }
    void Step(double dt);
    // Shows the target.
    void Finish();
    int start() const { return start_; }
    int target() const { return target_; }

  private:
    ink::Ref<ink::Text> label_;
    // Kept in double precision: the first step shows exactly 40 % of the way
    // (a float 1.2 is a hair above 1.2), and balances beyond 2^24 count exactly.
    double left_ = kSeconds;
    int start_ = 0;
    int target_ = 0;
};

}  // namespace game
