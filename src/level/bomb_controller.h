// BombController: a bomb of a level. Play start hands it the level and lights
// its fuse; a read-out above it counts the seconds down. When the fuse ends
// the bomb blows up, removing every dog within 2 units (in x and in y) and
// ending the attempt. Landing in lava or water or on spikes sets it off at
// once with a far larger reach (10 units); the fuse still runs on and blows
// it up a second time when it ends. The bomb's body stays in the level,
// invisible, after a blast.
#pragma once

#include <string>

#include "platform/object.h"

namespace game {

class Level;
class TextRenderer;

class BombController : public ink::Component {
  public:
    const char* TypeName() const override { return "BombController"; }

    static constexpr float kFuseRange = 2.0f;      // reach of the blast when the fuse ends
    static constexpr float kContactRange = 10.0f;  // reach of the blast in lava, water, spikes
    // The blast reaches every dog whose straight-line distance from the bomb
    // is at most the range. Positions pass through float transforms, so a dog
    // placed exactly at the range on a slant lands a few ulps beyond it: the
    // reach allows for that (units, far below anything a player can see).
    static constexpr float kReachSlack = 1.0e-4f;
    // Whether a dog `offset` away from the bomb is within `range` of the blast.
    static bool InReach(ink::Vec2 offset, float range);

    float _duration = 5.0f;                  // seconds of fuse left
    ink::Ref<ink::GameObject> _exploisonFx;  // the explosion effect, hidden until the blast
    ink::Ref<ink::GameObject> _bomb;         // the bomb's visible body
    ink::Ref<TextRenderer> _cooldownTxt;     // the fuse read-out
    bool _isPlaying = false;                 // the fuse runs
    ink::Ref<Level> _currentLevel;

    // Play has started: the bomb belongs to `level` and its fuse runs.
    void SetPlaying(Level* level);
    // The blast: every dog of the level within `range` in x and in y is
    // removed and the attempt is lost, whatever its state.
    void Explosion(float range);

    // The read-out at the start: the fuse in the shortest decimal form of
    // the number ("5", "4.5").
    static std::string FuseText(float seconds);
    // The read-out while the fuse runs: the seconds left, rounded to the
    // nearest whole number with ties going to the even one (4.5 → "4",
    // 3.5 → "4"). A fuse just past zero shows "0", never "-0".
    static std::string CountdownText(float seconds);

    void Start() override;
    void Update() override;
    void OnCollisionEnter2D(const ink::Collision2D& collision) override;

  private:
    void Show(const std::string& text);
};

}  // namespace game
