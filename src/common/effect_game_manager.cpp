#include "common/effect_game_manager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "common/audio_manager.h"
#include "core/game_constant.h"
#include "platform/assets.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "services/kiro_mobile_utils.h"

namespace game {

namespace {

// The asset fields of a coin-flying component.
template <class T>
void CoinFlightFields(ink::TypeBuilder<T>& r) {
    r.Field("_goldIconPrefab", &T::_goldIconPrefab);
    r.Field("_curveMove", &T::_curveMove);
    r.Field("_goldDestinationPos", &T::_goldDestinationPos);
    r.Field("_fxCollectGold", &T::_fxCollectGold);
}

}  // namespace

INK_COMPONENT(EffectGameManager, "EffectGameManager") { CoinFlightFields(r); }

INK_COMPONENT(UIEffectPopup, "UIEffectPopup") { CoinFlightFields(r); }

namespace {

constexpr float kPhaseSeconds = 0.5f;

// Where a phase stands with `left` of its half second to go: the curve at
// 1 - 2 x left. The argument is held to 0..1 too, so the last step of a phase
// (which may overshoot by a frame) ends exactly on the phase's end point.
float PhaseProgress(ink::Ease curve, float left) {
    return ink::Clamp01(ink::ApplyEase(curve, ink::Clamp01(1.0f - 2.0f * left)));
}

}  // namespace

ink::Routine FlyCoin(CoinFlight f) {
    co_await ink::WaitSeconds{f.delay};
    ink::Ref<ink::GameObject> coin = f.coin.empty() ? nullptr : ink::Assets::Instantiate(f.coin);
    if (coin && f.attachTo) coin->SetParent(f.attachTo.get(), true);
    // Where the burst starts: the start object while it lives, else the last
    // place it was seen (or the fixed start point).
    ink::Vec3 start = f.startFrom ? f.startFrom->position() : f.start;
    const int angle = ink::Random::Range(0, 359);
    const ink::Vec2 direction = ink::Rotate(ink::Vec2{0.0f, 1.0f}, static_cast<float>(angle));
    const float distance = ink::Random::Range(0.5f, 1.5f);
    const ink::Vec3 scatter = start + ink::Vec3{direction * distance, 0.0f};
    ink::Vec3 to = scatter;
    if (coin) coin->SetPosition(start);
    co_await ink::WaitEndOfFrame{};

    // Two phases of half a second on the same curve: the burst out from the
    // start to the scatter point, then the flight on to the destination; each
    // phase follows its moving end (start object, destination) frame by frame.
    for (int phase = 0; phase < 2; ++phase) {
        if (phase == 1) co_await ink::WaitEndOfFrame{};
        const bool burst = phase == 0;
        float left = kPhaseSeconds;
        for (;;) {
            left -= ink::Time::deltaTime();
            const float t = PhaseProgress(f.curve, left);
            if (burst && f.startFrom) start = f.startFrom->position();
            if (!burst && f.destination) to = f.destination->position();
            const ink::Vec3 a = burst ? start : scatter;
            const ink::Vec3 b = burst ? scatter : to;
            if (coin) coin->SetPosition(a + (b - a) * t);
            if (left <= 0.0f) break;
            co_await ink::WaitEndOfFrame{};
        }
    }

    // Landing.
    if (!f.sparkle.empty())
        if (ink::GameObject* fx = ink::Assets::Instantiate(f.sparkle)) {
            fx->SetPosition(to);
            if (f.attachTo) fx->SetParent(f.attachTo.get(), true);
            fx->SetLocalScale(0.5f);
        }
    if (AudioManager* audio = AudioManager::instance) AudioManager::Play(audio->Coin);
    if (f.onDestination) f.onDestination();
    if (coin) coin->scene()->Destroy(coin.get());
}

CoinFlight MakeCoinFlight(const ink::Prefab& coin, const ink::Prefab& sparkle, ink::Ease curve,
                          const ink::Ref<ink::GameObject>& destination, float delay,
                          std::function<void()> onDestination) {
    CoinFlight f;
    f.coin = coin;
    f.sparkle = sparkle;
    f.curve = curve;
    f.destination = destination;
    f.delay = delay;
    f.onDestination = std::move(onDestination);
    return f;
}

CoinFlight CoinFlightSettings::Flight(ink::Vec3 start, float delay, std::function<void()> onDestination) const {
    CoinFlight f = MakeCoinFlight(_goldIconPrefab, _fxCollectGold, _curveMove, _goldDestinationPos, delay,
                                  std::move(onDestination));
    f.start = start;
    return f;
}

void EffectGameManager::EffectCollectGold(ink::Vec3 goldStartPos, std::function<void()> onDestination) {
    if (!_goldDestinationPos)
        ink::Log::Warning("EffectGameManager: no gold counter to fly the coins to; they land where they burst out");
    for (int i = 0; i < kCoinCount; ++i) {
        std::function<void()> arrival;
        if (i == 0) arrival = std::move(onDestination);
        StartRoutine(IEGoldCollect(goldStartPos, static_cast<float>(i) * kCoinInterval, std::move(arrival)));
    }
}

ink::Routine EffectGameManager::IEGoldCollect(ink::Vec3 goldStartPos, float delay,
                                              std::function<void()> onDestination) {
    CoinFlight f = Flight(goldStartPos, delay, std::move(onDestination));
    f.attachTo = gameObject();
    return FlyCoin(std::move(f));
}

void UIEffectPopup::EffectCollectGold(int /*gold*/) {}

ink::Routine UIEffectPopup::IEGoldCollect(ink::Vec3 goldStartPos, float delay, std::function<void()> onDestination) {
    return FlyCoin(Flight(goldStartPos, delay, std::move(onDestination)));
}

GoldCountUp::GoldCountUp(ink::Ref<ink::Text> label)
    : label_(std::move(label)),
      start_(label_ ? KiroMobileUtils::ParseCoin(label_->text) : 0),
      target_(GameConstant::GOLD()) {}

void GoldCountUp::Step(double dt) {
    left_ -= dt;
    double t = std::clamp(1.0 - left_ * 0.5, 0.0, 1.0);
    double shown = static_cast<double>(start_) + (static_cast<double>(target_) - static_cast<double>(start_)) * t;
    if (label_) label_->text = std::to_string(static_cast<long long>(std::trunc(shown)));
}

void GoldCountUp::Finish() {
    left_ = 0.0;
    if (label_) label_->text = std::to_string(target_);
}

}  // namespace game
