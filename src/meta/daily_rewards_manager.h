// DailyRewardsManager: the long-lived time source of a daily reward. Place it
// on an object of any scene: the first one becomes the instance and survives
// scene changes, later copies remove themselves. It fetches the time from the
// world clock (or takes the device's clock when useWorldClockApi is off),
// raises onInitialize(error, message) when the start-up ends, and after a
// failure tries again every 120 s of game time for as long as the game runs.
//
// DailyRewardsCore<T> is the same time source as a base for a reward
// component of one's own (T), reached through T::instance().
//
// The game's own flow places neither: no prize table or claim rule exists.
#pragma once

#include <string>

#include "core/event.h"
#include "core/singleton.h"
#include "meta/world_clock.h"

namespace game {

class DailyRewardsManager : public SingletonMonoDontDestroy<DailyRewardsManager, WorldClockSource> {
  public:
    const char* TypeName() const override { return "DailyRewardsManager"; }

    static constexpr float kRenewSeconds = 120.0f;  // game time after a failed start-up

    // Raised when a start-up attempt ends: (error, errorMessage).
    static inline Event<bool, std::string> onInitialize;
    // Declared for a prize claim; nothing in the game raises it.
    static inline Event<const void*> onClaimPrize;

    void Initialization() override;
    void Reconect();
    void OnInitialize(bool error, const std::string& errorMessage);
    // Waits `delay` seconds of game time, then runs onComplete (if any).
    ink::Routine IEWaitForSeconds(float delay, std::function<void()> onComplete);

    void OnDestroy() override;

  protected:
    void RaiseInitialize(bool error, const std::string& message) override { onInitialize.Invoke(error, message); }
    bool ColouredMessages() const override { return true; }

  private:
    Event<bool, std::string>::Token token_{};
    bool subscribed_ = false;
};

}  // namespace game
