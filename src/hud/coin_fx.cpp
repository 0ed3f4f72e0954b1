/*
 * Animates the sparkle burst and the spinning coin by writing scale, rotation, position and alpha
 * every frame. The burst records its template pose in Start, and Apply computes each frame from
 * that record and the share played, so repeated calls do not accumulate error. The coin keeps only
 * a phase, from which its width follows.
 */
#include "hud/coin_fx.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/assets.h"
#include "platform/time.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace game {

INK_COMPONENT(UISparkleBurst, "UISparkleBurst") {
    r.Field("_duration", &UISparkleBurst::_duration);
    r.Field("_spread", &UISparkleBurst::_spread);
    r.Field("_flash", &UISparkleBurst::_flash);
    r.Field("_ring", &UISparkleBurst::_ring);
    r.Field("_sparks", &UISparkleBurst::_sparks);
}

INK_COMPONENT(UICoinSpin, "UICoinSpin") {
    r.Field("turnsPerSecond", &UICoinSpin::turnsPerSecond);
    r.Field("minWidth", &UICoinSpin::minWidth);
}

namespace {

// A missing object or one without a graphic counts as opaque.
float AlphaOf(const ink::Ref<ink::GameObject>& go) {
    if (!go) return 1.0f;
    auto* g = go->GetComponent<ink::Graphic>();
    return g ? g->color.a : 1.0f;
}

void SetAlpha(const ink::Ref<ink::GameObject>& go, float alpha) {
    if (!go) return;
    for (ink::Graphic* g : go->GetComponents<ink::Graphic>()) g->color.a = alpha;
}

// Fast at first, then slowing: halfway through the time, 0.75 of the movement is done.
float EaseOut(float t) { return 1.0f - (1.0f - t) * (1.0f - t); }

}  // namespace

// A duration of zero or less counts as finished, which also avoids the division.
float UISparkleBurst::progress() const { return _duration > 0.0f ? ink::Clamp01(_elapsed / _duration) : 1.0f; }

void UISparkleBurst::Start() {
    _spark.clear();
    for (const auto& go : _sparks) {
        if (!go) continue;
        Spark s;
        s.go = go;
        if (auto* rt = go->GetComponent<ink::RectTransform>()) s.from = rt->anchoredPosition;
        float len = s.from.Length();
        // A place of (3, 4) gives the direction (0.6, 0.8). A spark at the centre has no direction
        // of its own, so it gets a fixed one instead of a division by zero.
        s.direction = len > 1e-4f ? s.from / len : ink::Vec2{0.0f, -1.0f};
        s.alpha = AlphaOf(go);
        _spark.push_back(s);
    }
    _flashAlpha = AlphaOf(_flash);
    _ringAlpha = AlphaOf(_ring);
    // Sets the opening pose at once, so the ring starts at 0.35 of full scale rather than at the
    // template's size.
    Apply(0.0f);
}

void UISparkleBurst::Update() {
    _elapsed += ink::Time::deltaTime();
    Apply(progress());
}

void UISparkleBurst::Apply(float t) {
    const float out = EaseOut(t);
    if (_flash) {
        _flash->SetLocalScale(std::max(0.0f, 1.0f - 0.8f * out));
        SetAlpha(_flash, _flashAlpha * (1.0f - t));
    }
    if (_ring) {
        _ring->SetLocalScale(0.35f + 0.85f * out);
        SetAlpha(_ring, _ringAlpha * (1.0f - t) * (1.0f - t));
    }
    for (Spark& s : _spark) {
        if (!s.go) continue;
        if (auto* rt = s.go->GetComponent<ink::RectTransform>())
            rt->anchoredPosition = s.from + s.direction * (_spread * out);
        s.go->SetLocalScale(std::max(0.05f, 1.0f - 0.75f * t));
        s.go->SetLocalRotation(120.0f * t);
        // Sparks hold their brightness longer than the ring: at t = 0.5 they keep 0.75 of their
        // alpha, the ring 0.25.
        SetAlpha(s.go, s.alpha * (1.0f - t * t));
    }
}

void UICoinSpin::Update() {
    _phase += ink::Time::deltaTime() * turnsPerSecond;
    // Keeps only the fraction of a turn, so the phase stays small and precise however long the
    // coin spins.
    _phase -= std::floor(_phase);
    // A quarter turn has cosine 0 and shows minWidth; the absolute value keeps the far side from
    // mirroring the coin.
    float width = std::max(minWidth, std::fabs(std::cos(_phase * 2.0f * ink::kPi)));
    ink::Vec3 s = gameObject()->localScale();
    gameObject()->SetLocalScale(ink::Vec3{width, s.y, s.z});
}

}  // namespace game
