// UISpinWheel and UIDailyReward: a wheel of equal pieces that spins once to a
// random piece when it first runs. Designers: place either on an object of a
// scene and set spinWheelTF to the object that turns (its pieces drawn
// clockwise from the top, piece 1 first). The wheel turns clockwise four
// full turns plus (k - 1) pieces, easing in, over durationRoundWheel x
// (k / numberPieceOfSpin + 4) seconds, and raises OnSpinCompleted; the
// chosen piece is PieceSelect(). PlaySpin() spins again. No prize is paid:
// listen to OnSpinCompleted and read PieceSelect() to give one.
#pragma once

#include "core/event.h"
#include "platform/object.h"

namespace game {

// The wheel's logic; `Owner` only gives each component its own event.
template <class Owner>
class SpinWheel : public ink::Component {
  public:
    static constexpr float kFullTurns = 4.0f;

    // Raised when a spin ends.
    static inline Event<> OnSpinCompleted;

    int numberPieceOfSpin = 8;
    ink::Ref<ink::GameObject> spinWheelTF;
    float durationRoundWheel = 1.5f;  // seconds, the time unit of a spin
    float angleOfPiece = 45.0f;       // degrees, recomputed at the first frame
    int pieceSelect = 1;              // 1 .. numberPieceOfSpin

    int PieceSelect() const { return pieceSelect; }
    void PlaySpin();
    // Spins to piece k (1 .. numberPieceOfSpin).
    void SpinTo(int k);
    // The length of a spin to piece k, in seconds.
    float SpinSeconds(int k) const;

    void Start() override;
};

class UISpinWheel : public SpinWheel<UISpinWheel> {
  public:
    const char* TypeName() const override { return "UISpinWheel"; }
};

class UIDailyReward : public SpinWheel<UIDailyReward> {
  public:
    const char* TypeName() const override { return "UIDailyReward"; }
};

}  // namespace game
