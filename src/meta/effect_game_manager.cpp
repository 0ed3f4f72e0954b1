/*
 * Flies coins to a destination in two half-second phases, a burst to a random scatter point and a
 * flight to the target, then plays the landing. Both components copy their settings into a
 * CoinFlight and hand it to FlyCoin, which does the moving as a routine. The manager's
 * EffectCollectGold starts one such routine per coin, each later than the one before. A missing
 * coin prefab or destination does not stop a flight: the timing runs on and the arrival callback
 * still runs.
 */
#include "meta/effect_game_manager.h"

#include <utility>

#include "meta/audio_manager.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace game {

INK_COMPONENT(EffectGameManager, "EffectGameManager") {
    r.Field("_goldIconPrefab", &EffectGameManager::_goldIconPrefab);
    r.Field("_curveMove", &EffectGameManager::_curveMove);
    r.Field("_goldDestinationPos", &EffectGameManager::_goldDestinationPos);
    r.Field("_fxCollectGold", &EffectGameManager::_fxCollectGold);
}

INK_COMPONENT(UIEffectPopup, "UIEffectPopup") {
    r.Field("_goldIconPrefab", &UIEffectPopup::_goldIconPrefab);
    r.Field("_curveMove", &UIEffectPopup::_curveMove);
    r.Field("_goldDestinationPos", &UIEffectPopup::_goldDestinationPos);
    r.Field("_fxCollectGold", &UIEffectPopup::_fxCollectGold);
}

namespace {

// The factor 2 in PhaseProgress is 1 / 0.5, so the two change together: with 1.0 here alone, a
// coin would stand still for the first half of each phase.
constexpr float kPhaseSeconds = 0.5f;

// Where a phase stands with `left` of its half second to go: the curve at
// 1 - 2 x left. The argument is held to 0..1 too, so the last step of a phase
// (which may overshoot by a frame) ends exactly on the phase's end point.
float PhaseProgress(ink::Ease curve, float left) {
    // With 0.25 s left the curve is read at 0.5; with -0.01 s left, 1.02 is held to 1. The outer
    // clamp also cuts off a curve that swings outside 0..1.
    return ink::Clamp01(ink::ApplyEase(curve, ink::Clamp01(1.0f - 2.0f * left)));
}

}  // namespace

// Takes the flight by value, so the routine owns its settings across the waits, long after the
// caller's locals are gone.
ink::Routine FlyCoin(CoinFlight f) {
    co_await ink::WaitSeconds{f.delay};
    ink::Ref<ink::GameObject> coin = f.coin.empty() ? nullptr : ink::Assets::Instantiate(f.coin);
    if (coin && f.attachTo) coin->SetParent(f.attachTo.get(), true);
    float left = kPhaseSeconds;
    const ink::Vec3 s = f.start;
    const int angle = ink::Random::Range(0, 359);
    const ink::Vec2 direction = ink::Rotate(ink::Vec2{0.0f, 1.0f}, static_cast<float>(angle));
    const float distance = ink::Random::Range(0.5f, 1.5f);
    const ink::Vec3 p = s + ink::Vec3{direction * distance, 0.0f};
    if (coin) coin->SetPosition(s);
    co_await ink::WaitEndOfFrame{};

    // Burst: out from the start to the scatter point.
    for (;;) {
        left -= ink::Time::deltaTime();
        float t = PhaseProgress(f.curve, left);
        if (coin) coin->SetPosition(s + (p - s) * t);
        // Tested after the move, so the step that uses up the time still places the coin.
        if (left <= 0.0f) break;
        co_await ink::WaitEndOfFrame{};
    }
    left = kPhaseSeconds;
    co_await ink::WaitEndOfFrame{};

    // Flight: on to the destination, followed wherever it is now.
    ink::Vec3 q = f.destination ? f.destination->position() : p;
    for (;;) {
        left -= ink::Time::deltaTime();
        float t = PhaseProgress(f.curve, left);
        // Read again at each step because the target may move. While the reference is empty, q
        // keeps its last value; with no target from the start that is the scatter point.
        if (f.destination) q = f.destination->position();
        if (coin) coin->SetPosition(p + (q - p) * t);
        if (left <= 0.0f) break;
        co_await ink::WaitEndOfFrame{};
    }

    // Landing.
    if (!f.sparkle.empty())
        if (ink::GameObject* fx = ink::Assets::Instantiate(f.sparkle)) {
            fx->SetPosition(q);
            if (f.attachTo) fx->SetParent(f.attachTo.get(), true);
            fx->SetLocalScale(0.5f);
        }
    if (AudioManager* audio = AudioManager::instance) AudioManager::Play(audio->Coin);
    if (f.onDestination) f.onDestination();
    if (coin) coin->scene()->Destroy(coin.get());
}

void EffectGameManager::EffectCollectGold(ink::Vec3 goldStartPos, std::function<void()> onDestination) {
    if (!_goldDestinationPos)
        ink::Log::Warning("EffectGameManager: no gold counter to fly the coins to; they land where they burst out");
    for (int i = 0; i < kCoinCount; ++i) {
        std::function<void()> arrival;
        // Only the first coin carries the callback, so it runs once, about a second after the
        // call, while later coins may still be flying.
        if (i == 0) arrival = std::move(onDestination);
        StartRoutine(IEGoldCollect(goldStartPos, static_cast<float>(i) * kCoinInterval, std::move(arrival)));
    }
}

ink::Routine EffectGameManager::IEGoldCollect(ink::Vec3 goldStartPos, float delay,
                                              std::function<void()> onDestination) {
    CoinFlight f;
    f.coin = _goldIconPrefab;
    f.sparkle = _fxCollectGold;
    f.curve = _curveMove;
    f.destination = _goldDestinationPos;
    f.start = goldStartPos;
    f.delay = delay;
    f.onDestination = std::move(onDestination);
    f.attachTo = gameObject();
    return FlyCoin(std::move(f));
}

void UIEffectPopup::EffectCollectGold(int /*gold*/) {}

// Leaves attachTo unset, so FlyCoin gives neither coin nor sparkle a new parent.
ink::Routine UIEffectPopup::IEGoldCollect(ink::Vec3 goldStartPos, float delay, std::function<void()> onDestination) {
    CoinFlight f;
    f.coin = _goldIconPrefab;
    f.sparkle = _fxCollectGold;
    f.curve = _curveMove;
    f.destination = _goldDestinationPos;
    f.start = goldStartPos;
    f.delay = delay;
    f.onDestination = std::move(onDestination);
    return FlyCoin(std::move(f));
}

}  // namespace game
