// LevelHud: what the level asks of its HUD, and the end-of-play event the
// level's creatures listen to. The level code knows only this; the HUD's
// controller (UIManager) implements it and raises the event, so the HUD
// depends on the level and never the other way round.
#pragma once

#include "core/event.h"
#include "platform/object.h"

namespace game {

class LevelHud : public ink::Component {
  public:
    // Raised once when play ends, won or lost.
    static inline Event<> OnFinishEvent;

    // Play has started: show the clock and start it.
    virtual void ActiveClock() = 0;
    // The ink meter: `fill` is 1 for an unused budget, 0 when it is spent
    // (not clamped: more ink gives less than 0).
    virtual void SetStarProgess(float fill) = 0;
    // The finger touched down to draw: the hint button goes.
    virtual void HideHint() = 0;
};

}  // namespace game
