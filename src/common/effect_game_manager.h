// The coin-fly effect of the menus. EffectGameManager lives on the manager
// object that survives scene changes (DontDestroyManager) and is used by the
// skin shop's free gold: seven coins burst out around a point and fly, one
// after another, to the gold counter; the first to land runs the caller's
// arrival action (the shop's count-up). The coins and their landing sparkles
// hang under the manager, so a scene change does not cut them off.
//
// UIEffectPopup is a panel-side variant of the same flight that nothing in
// the game starts: its EffectCollectGold(int) does nothing, and its coins and
// sparkles have no parent.
//
// One coin: after its delay it appears at the start point, bursts out to a
// random point 0.5 to 1.5 units away within half a second, then flies to the
// destination's current position within another half second, where a sparkle
// (at half scale) and the coin sound mark its landing. Both phases follow
// `_curveMove`, clamped to 0..1.
#pragma once

#include <functional>

#include "platform/asset_fields.h"
#include "platform/graphics/skeleton_animation.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/ui/text.h"

namespace game {

// A collect flies this many coins, one after another.
inline constexpr int kCollectCoinCount = 7;
inline constexpr float kCollectCoinInterval = 0.05f;  // seconds between two coins

// Everything one coin's flight needs, handed to its routine by value.
struct CoinFlight {
    ink::Prefab coin;
    ink::Prefab sparkle;
    ink::Ease curve = ink::Ease::OutQuad;
    ink::Ref<ink::GameObject> destination;
    ink::Vec3 start;
    // When set, the burst starts from this object instead of `start`: its
    // position after the delay, followed while the coin bursts out.
    ink::Ref<ink::GameObject> startFrom;
    float delay = 0.0f;
    std::function<void()> onDestination;
    // Coin and sparkle are attached under this object (keeping their world
    // position) when it is set.
    ink::Ref<ink::GameObject> attachTo;
};

// A coin's flight from the coin and sparkle templates, the curve, the
// destination, the delay and the arrival action; the caller sets where it
// starts (`start` or `startFrom`) and what it hangs under.
CoinFlight MakeCoinFlight(const ink::Prefab& coin, const ink::Prefab& sparkle, ink::Ease curve,
                          const ink::Ref<ink::GameObject>& destination, float delay,
                          std::function<void()> onDestination);

// The routine of one coin.
ink::Routine FlyCoin(CoinFlight flight);

// The gold label counting up to the balance once the first coin of a flight
// has landed (the level's counter after a collect, the shop's after free
// gold), stepped by its owner's routine once per frame end while running():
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

// The settings of a coin-flying component, as its asset sets them, and the
// flight of one coin made from them.
struct CoinFlightSettings {
    ink::Prefab _goldIconPrefab;
    ink::Ease _curveMove = ink::Ease::OutQuad;
    ink::Ref<ink::GameObject> _goldDestinationPos;
    ink::Prefab _fxCollectGold;

    CoinFlight Flight(ink::Vec3 start, float delay, std::function<void()> onDestination) const;
};

class EffectGameManager : public ink::Component, public CoinFlightSettings {
  public:
    const char* TypeName() const override { return "EffectGameManager"; }

    static constexpr int kCoinCount = kCollectCoinCount;
    static constexpr float kCoinInterval = kCollectCoinInterval;

    // Seven coins from the world point `goldStartPos`; `onDestination` (may be
    // empty) runs when the first one lands. No sound at the start.
    void EffectCollectGold(ink::Vec3 goldStartPos, std::function<void()> onDestination = {});
    ink::Routine IEGoldCollect(ink::Vec3 goldStartPos, float delay, std::function<void()> onDestination);
};

class UIEffectPopup : public ink::Component, public CoinFlightSettings {
  public:
    const char* TypeName() const override { return "UIEffectPopup"; }

    // Takes the amount and does nothing.
    void EffectCollectGold(int gold);
    ink::Routine IEGoldCollect(ink::Vec3 goldStartPos, float delay, std::function<void()> onDestination);
};

}  // namespace game
