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
// The gold label's count-up that follows a coin flight is GoldCountUp, beside
// the flight in common/effect_game_manager.h.
#pragma once

#include <vector>

#include "platform/object.h"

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

}  // namespace game
