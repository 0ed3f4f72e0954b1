/*
 * Start works out the angle of one piece and launches the first spin; PlaySpin picks a piece and
 * SpinTo turns the wheel to it. Each spin sets pieceSelect before it raises OnSpinCompleted, so
 * listeners can read the result. The event is static, shared by all wheels of the same Owner.
 */
#include "meta/ui_spin_wheel.h"

#include "platform/assets.h"
#include "platform/random.h"
#include "platform/ui/tween.h"

namespace game {

INK_COMPONENT(UISpinWheel, "UISpinWheel") {
    r.Field("numberPieceOfSpin", &UISpinWheel::numberPieceOfSpin);
    r.Field("spinWheelTF", &UISpinWheel::spinWheelTF);
    r.Field("durationRoundWheel", &UISpinWheel::durationRoundWheel);
    r.Method("PlaySpin", &UISpinWheel::PlaySpin);
}

INK_COMPONENT(UIDailyReward, "UIDailyReward") {
    r.Field("numberPieceOfSpin", &UIDailyReward::numberPieceOfSpin);
    r.Field("spinWheelTF", &UIDailyReward::spinWheelTF);
    r.Field("durationRoundWheel", &UIDailyReward::durationRoundWheel);
    r.Method("PlaySpin", &UIDailyReward::PlaySpin);
}

template <class Owner>
void SpinWheel<Owner>::Start() {
    // A wheel without pieces cannot spin (and would divide by zero).
    if (numberPieceOfSpin < 1) numberPieceOfSpin = 1;
    angleOfPiece = 360.0f / static_cast<float>(numberPieceOfSpin);
    PlaySpin();
}

template <class Owner>
float SpinWheel<Owner>::SpinSeconds(int k) const {
    // Piece 3 of 8 at 1.5 seconds a round takes 1.5 x (0.375 + 4), about 6.56 seconds.
    return durationRoundWheel * (static_cast<float>(k) / static_cast<float>(numberPieceOfSpin) + kFullTurns);
}

template <class Owner>
void SpinWheel<Owner>::PlaySpin() {
    SpinTo(ink::Random::Range(1, std::max(1, numberPieceOfSpin)));
}

template <class Owner>
void SpinWheel<Owner>::SpinTo(int k) {
    pieceSelect = k;
    ink::GameObject* wheel = spinWheelTF.get();
    // With nothing to turn, the spin ends at once, so listeners still get their event.
    if (!wheel) {
        OnSpinCompleted.Invoke();
        return;
    }
    // RotateBy is relative, so each spin must start from zero or the previous angle would shift
    // the result.
    wheel->SetLocalRotation(0.0f);
    // Piece 3 of 8 gives -(45 x 2 + 1440) = -1530 degrees, which comes to rest 90 degrees
    // clockwise of the start.
    const float degrees = -(angleOfPiece * static_cast<float>(k - 1) + 360.0f * kFullTurns);
    ink::Tween::RotateBy(wheel, degrees, SpinSeconds(k), ink::Ease::InSine).OnComplete([] {
        OnSpinCompleted.Invoke();
    });
}

// The member bodies live in this file, so each Owner needs its instantiation here to link.
template class SpinWheel<UISpinWheel>;
template class SpinWheel<UIDailyReward>;

}  // namespace game
