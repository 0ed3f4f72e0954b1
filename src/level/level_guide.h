// LevelGuide: what a level shows before its first line, for a player who
// meets the game (or one of its ideas) for the first time: a caption that
// says what to do or what to watch for, and on the first level a hand that
// draws a line over the dog, again and again.
//
// The guide is the level's object named "guide" (template Prefabs/Guide),
// standing where its caption is shown; the HUD hides it when the clock
// starts, that is when the line is released. Nothing of it is solid or
// takes a touch: it has no collider and no body, and none of its widgets
// catches the pointer, so a stroke may start and run anywhere over it. While
// the player's finger is down the hand and its line step aside at once, so
// they never get in the way of the stroke being drawn (they start over when
// the finger lifts without starting play, over the HUD), and the caption
// turns faint so that a stroke drawn across it is seen.
//
// The hand's loop, in seconds from its start (see PoseAt):
//   appear  the hand glides in to the first point of `gesture` and shows
//   press   it presses there: it shrinks a little and a ripple spreads
//   draw    its fingertip runs along the gesture at an eased pace and the
//           line grows behind it
//   lift    it lifts off the last point
//   fade    hand and line fade out
//   rest    nothing, then the loop starts over
#pragma once

#include <string>
#include <vector>

#include "platform/graphics/line_renderer.h"
#include "platform/object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace game {

class LevelGuide : public ink::Component {
  public:
    const char* TypeName() const override { return "LevelGuide"; }

    static constexpr float kAppearSeconds = 0.35f;
    static constexpr float kPressSeconds = 0.3f;
    static constexpr float kDrawSeconds = 1.6f;
    static constexpr float kLiftSeconds = 0.3f;
    static constexpr float kFadeSeconds = 0.4f;
    static constexpr float kRestSeconds = 0.45f;
    static constexpr float kPressedScale = 0.88f;      // the hand's size while pressing, against 1 at rest
    static constexpr float kCaptionPopSeconds = 0.3f;  // the caption grows in when the level opens
    static constexpr float kBubblePadding = 36.0f;     // canvas units round the caption's text
    // While the finger is down the caption fades to this opacity (within
    // kCaptionFadeSeconds), so a stroke drawn across it stays in sight.
    static constexpr float kCaptionDrawingAlpha = 0.25f;
    static constexpr float kCaptionFadeSeconds = 0.15f;

    // World points the hand draws through, in order; none: a caption only.
    std::vector<ink::Vec2> gesture;
    ink::Ref<ink::GameObject> hand;     // its origin is the fingertip
    ink::Ref<ink::GameObject> ripple;   // spreads under the fingertip as it presses
    ink::Ref<ink::LineRenderer> trail;  // the line the hand leaves
    ink::Ref<ink::GameObject> caption;  // the caption's root (shown where the guide stands)
    ink::Ref<ink::Text> captionLabel;
    ink::Ref<ink::RectTransform> captionBubble;  // sized to the label's text

    // One moment of the hand's loop.
    struct Pose {
        ink::Vec2 tip;           // world point under the fingertip
        float drawn = 0.0f;      // share of the gesture's length drawn, 0 to 1
        float handAlpha = 0.0f;  // 0 to 1
        float lineAlpha = 0.0f;  // 0 to 1
        float handScale = 1.0f;
        float ripple = -1.0f;  // 0 to 1 while the ripple spreads, else below 0
    };
    static float LoopSeconds();
    // The pose at `t` seconds into the loop (any t >= 0: the loop repeats).
    Pose PoseAt(float t) const;
    // The point `share` (0 to 1) of the gesture's length along it.
    ink::Vec2 PointAlong(float share) const;
    // Seconds the hand's loop has run since it last started over.
    float loopTime() const { return _loopTime; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

  private:
    void ShowPose(const Pose& pose);
    void HideHand();
    void FitBubble();

    std::vector<float> _lengthAt;  // gesture length up to each point
    float _loopTime = 0.0f;
    float _shownTime = 0.0f;  // since the guide first showed
    float _captionAlpha = 1.0f;
    bool _fingerDown = false;
    std::string _fittedText;
    ink::Vec2 _labelBox;  // the label's authored size
};

}  // namespace game
