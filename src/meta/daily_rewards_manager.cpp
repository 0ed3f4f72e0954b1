/*
 * Keeps a daily-reward time source starting up and retrying. Initialization subscribes to the
 * shared onInitialize event and starts the start-up routine; when an attempt ends in error,
 * OnInitialize waits and starts that routine again, while a success ends the cycle.
 */
#include "meta/daily_rewards_manager.h"

#include "platform/assets.h"

namespace game {

INK_COMPONENT(DailyRewardsManager, "DailyRewardsManager") {
    WorldClockSource::RegisterFields(r);
    r.Method("Reconect", &DailyRewardsManager::Reconect);
}

void DailyRewardsManager::Initialization() {
    // onInitialize is static and outlives this object, so the handler checks a Ref, not a bare
    // this.
    ink::Ref<DailyRewardsManager> self(this);
    token_ = onInitialize.Subscribe([self](bool error, std::string message) {
        if (self) self->OnInitialize(error, message);
    });
    subscribed_ = true;
    connectrionRetries = 0;
    StartRoutine(IEInitializationDailyReward());
}

void DailyRewardsManager::OnDestroy() {
    // token_ names a real subscription only once Initialization has run.
    if (subscribed_) onInitialize.Unsubscribe(token_);
    subscribed_ = false;
}

void DailyRewardsManager::Reconect() {
    connectrionRetries = 0;
    StartRoutine(IEInitializationDailyReward());
}

void DailyRewardsManager::OnInitialize(bool error, const std::string& /*errorMessage*/) {
    if (!error) return;
    // The retry count is kept: a renewed start-up makes one request unless
    // Reconect() gave it its retries back.
    ink::Ref<DailyRewardsManager> self(this);
    StartRoutine(IEWaitForSeconds(kRenewSeconds, [self] {
        if (self) self->StartRoutine(self->IEInitializationDailyReward());
    }));
}

ink::Routine DailyRewardsManager::IEWaitForSeconds(float delay, std::function<void()> onComplete) {
    co_await ink::WaitSeconds{delay};
    if (onComplete) onComplete();
}

}  // namespace game
