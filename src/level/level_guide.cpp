/*
 * Animates a demonstration hand and a caption from elapsed time. Awake checks the gesture and sums
 * its lengths, which PointAlong needs to turn a share of the line into a point. Update advances
 * the loop clock, asks PoseAt for that moment's pose and passes it to ShowPose, which applies it
 * to the hand, ripple and trail. LateUpdate fits the bubble to the caption. With fewer than two
 * gesture points the hand stays hidden while the caption still works.
 */
#include "level/level_guide.h"

#include <algorithm>
#include <cmath>

#include "platform/assets.h"
#include "platform/graphics/skeleton_animation.h"
#include "platform/graphics/sprite_renderer.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/render/font.h"
#include "platform/time.h"
#include "platform/ui/graphic.h"
#include "platform/world_limits.h"

namespace game {

INK_COMPONENT(LevelGuide, "LevelGuide") {
    r.Field("gesture", &LevelGuide::gesture);
    r.Field("hand", &LevelGuide::hand);
    r.Field("ripple", &LevelGuide::ripple);
    r.Field("trail", &LevelGuide::trail);
    r.Field("caption", &LevelGuide::caption);
    r.Field("captionLabel", &LevelGuide::captionLabel);
    r.Field("captionBubble", &LevelGuide::captionBubble);
}

namespace {

// The hand glides in from below and to the right of the first point (a
// right hand, its fingertip leading), and lifts off up and to the right.
constexpr ink::Vec2 kApproach{0.5f, -0.45f};
constexpr ink::Vec2 kLiftOff{0.25f, 0.3f};
constexpr float kCaptionPopFrom = 0.85f;  // the caption's first size, against 1

float Ease(ink::Ease e, float t) { return ink::ApplyEase(e, std::clamp(t, 0.0f, 1.0f)); }

void SetAlpha(ink::GameObject* root, float alpha) {
    std::vector<ink::SpriteRenderer*> shapes;
    root->GetComponentsInChildren<ink::SpriteRenderer>(shapes, true);
    for (ink::SpriteRenderer* s : shapes) s->tint.a = alpha;
}

// Moves only x and y; the object's own z is kept.
void PlaceAt(ink::GameObject* go, ink::Vec2 p) { go->SetPosition(ink::Vec3{p.x, p.y, go->position().z}); }

}  // namespace

float LevelGuide::LoopSeconds() {
    return kAppearSeconds + kPressSeconds + kDrawSeconds + kLiftSeconds + kFadeSeconds + kRestSeconds;
}

ink::Vec2 LevelGuide::PointAlong(float share) const {
    if (gesture.empty()) return {};
    // Falls back to the first point when the length table does not match the gesture, as before
    // Awake, or when all points coincide and there is no length to share out.
    if (gesture.size() == 1 || _lengthAt.size() != gesture.size() || _lengthAt.back() <= 0.0f) return gesture.front();
    const float want = std::clamp(share, 0.0f, 1.0f) * _lengthAt.back();
    // Finds the first point at or beyond the wanted length, then interpolates from the one before
    // it. With lengths 0, 3 and 5 and a share of 0.8, want is 4, i is 2 and k is 0.5: halfway
    // between the second and third points.
    auto it = std::lower_bound(_lengthAt.begin(), _lengthAt.end(), want);
    std::size_t i = static_cast<std::size_t>(it - _lengthAt.begin());
    if (i == 0) return gesture.front();
    if (i >= gesture.size()) return gesture.back();
    const float seg = _lengthAt[i] - _lengthAt[i - 1];
    const float k = seg > 0.0f ? (want - _lengthAt[i - 1]) / seg : 1.0f;
    return ink::Lerp(gesture[i - 1], gesture[i], k);
}

LevelGuide::Pose LevelGuide::PoseAt(float t) const {
    Pose p;
    if (gesture.empty()) return p;
    const ink::Vec2 first = gesture.front(), last = gesture.back();
    // One loop lasts 3.4 seconds. Each phase below returns or subtracts its duration, so t is
    // always the time within the phase being tested. At 1.45, taking off 0.35 and 0.3 leaves 0.8
    // of the 1.6 drawing seconds, so half the line is drawn.
    t = std::fmod(std::max(0.0f, t), LoopSeconds());
    if (t < kAppearSeconds) {
        const float e = Ease(ink::Ease::OutQuad, t / kAppearSeconds);
        p.tip = first + kApproach * (1.0f - e);
        p.handAlpha = e;
        return p;
    }
    t -= kAppearSeconds;
    p.handAlpha = 1.0f;
    if (t < kPressSeconds) {
        const float k = t / kPressSeconds;
        p.tip = first;
        // Shrinks from 1 to kPressedScale, the size the draw phase holds and the lift phase starts
        // from, so the hand does not jump in size between phases.
        p.handScale = 1.0f - (1.0f - kPressedScale) * Ease(ink::Ease::OutQuad, k);
        p.ripple = k;
        return p;
    }
    t -= kPressSeconds;
    p.lineAlpha = 1.0f;
    if (t < kDrawSeconds) {
        p.drawn = Ease(ink::Ease::InOutSine, t / kDrawSeconds);
        p.tip = PointAlong(p.drawn);
        p.handScale = kPressedScale;
        return p;
    }
    t -= kDrawSeconds;
    p.drawn = 1.0f;
    if (t < kLiftSeconds) {
        const float e = Ease(ink::Ease::OutQuad, t / kLiftSeconds);
        p.tip = last + kLiftOff * e;
        p.handScale = kPressedScale + (1.0f - kPressedScale) * e;
        return p;
    }
    t -= kLiftSeconds;
    p.tip = last + kLiftOff;
    if (t < kFadeSeconds) {
        const float fade = 1.0f - Ease(ink::Ease::InOutSine, t / kFadeSeconds);
        p.handAlpha = p.lineAlpha = fade;
        return p;
    }
    // Rest: nothing shows until the loop starts over.
    p.handAlpha = p.lineAlpha = 0.0f;
    p.drawn = 0.0f;
    return p;
}

void LevelGuide::Awake() {
    for (ink::Vec2 p : gesture)
        if (!ink::WithinWorld(p)) {
            ink::Log::Error("LevelGuide on \"" + gameObject()->name() +
                            "\": a gesture point beyond the world (more than 10000 units from its centre); the "
                            "hand is not shown");
            // One bad point drops the whole gesture. This must come before the lengths are built,
            // and the size checks in Start and Update then keep the hand hidden.
            gesture.clear();
            break;
        }
    // Running totals: points (0,0), (3,4) and (3,10) give 0, 5 and 11. They are computed only
    // here, so a gesture changed later would need them rebuilt.
    _lengthAt.assign(gesture.size(), 0.0f);
    for (std::size_t i = 1; i < gesture.size(); ++i)
        _lengthAt[i] = _lengthAt[i - 1] + ink::Distance(gesture[i - 1], gesture[i]);
}

void LevelGuide::Start() {
    _loopTime = 0.0f;
    _shownTime = 0.0f;
    if (caption) caption->SetLocalScale(kCaptionPopFrom);
    if (gesture.size() < 2) {
        HideHand();
        return;
    }
    ShowPose(PoseAt(0.0f));
}

void LevelGuide::Update() {
    const float dt = ink::Time::deltaTime();
    _shownTime += dt;
    const bool down = ink::Input::GetMouseButton(0);
    if (caption) {
        const float k = std::min(1.0f, _shownTime / kCaptionPopSeconds);
        // OutBack runs past 1 before settling, and Ease clamps only its input, so the caption
        // briefly grows beyond full size.
        caption->SetLocalScale(kCaptionPopFrom + (1.0f - kCaptionPopFrom) * Ease(ink::Ease::OutBack, k));
        // Faint while the finger is down, so a stroke drawn across it is seen.
        const float want = down ? kCaptionDrawingAlpha : 1.0f;
        // Scaled so that the full swing between 1 and 0.25 takes kCaptionFadeSeconds: a frame of
        // 0.03 seconds moves the alpha by 0.15, five frames in all.
        const float step = dt / kCaptionFadeSeconds * (1.0f - kCaptionDrawingAlpha);
        _captionAlpha =
            want < _captionAlpha ? std::max(want, _captionAlpha - step) : std::min(want, _captionAlpha + step);
        std::vector<ink::Graphic*> graphics;
        caption->GetComponentsInChildren<ink::Graphic>(graphics, true);
        for (ink::Graphic* g : graphics) g->stateTint.a = _captionAlpha;
    }
    // Comes after the caption's work, so a guide without a hand still pops and fades its caption.
    if (gesture.size() < 2) return;
    // The player's finger is down: the hand and its line step aside at once
    // and start over from the beginning when it lifts.
    if (down) {
        if (!_fingerDown) HideHand();
        _fingerDown = true;
        return;
    }
    if (_fingerDown) {
        _fingerDown = false;
        _loopTime = 0.0f;
    } else {
        _loopTime = std::fmod(_loopTime + dt, LoopSeconds());
    }
    ShowPose(PoseAt(_loopTime));
}

void LevelGuide::LateUpdate() { FitBubble(); }

void LevelGuide::ShowPose(const Pose& pose) {
    if (ink::GameObject* h = hand.get()) {
        // Alpha is 0 during the rest and at the very start of the loop, so the hand is inactive
        // then.
        h->SetActive(pose.handAlpha > 0.0f);
        PlaceAt(h, pose.tip);
        h->SetLocalScale(pose.handScale);
        SetAlpha(h, pose.handAlpha);
    }
    if (ink::GameObject* r = ripple.get()) {
        r->SetActive(pose.ripple >= 0.0f);
        if (pose.ripple >= 0.0f) {
            PlaceAt(r, gesture.front());
            r->SetLocalScale(0.4f + 1.4f * Ease(ink::Ease::OutQuad, pose.ripple));
            SetAlpha(r, 1.0f - pose.ripple);
        }
    }
    if (ink::LineRenderer* line = trail.get()) {
        std::vector<ink::Vec3> pts;
        // Takes the points strictly before the drawn length, then adds the tip, so a point exactly
        // at the tip is not entered twice. When nothing is drawn the list stays empty, which
        // clears the trail.
        if (pose.lineAlpha > 0.0f && pose.drawn > 0.0f && !_lengthAt.empty()) {
            const float upTo = pose.drawn * _lengthAt.back();
            for (std::size_t i = 0; i < gesture.size() && _lengthAt[i] < upTo; ++i)
                pts.push_back({gesture[i].x, gesture[i].y, 0.0f});
            const ink::Vec2 end = PointAlong(pose.drawn);
            pts.push_back({end.x, end.y, 0.0f});
        }
        line->SetPositions(pts);
        line->tint.a = pose.lineAlpha;
    }
}

void LevelGuide::HideHand() {
    if (hand) hand->SetActive(false);
    if (ripple) ripple->SetActive(false);
    if (trail) trail->SetPositions({});
}

void LevelGuide::FitBubble() {
    ink::Text* label = captionLabel.get();
    ink::RectTransform* bubble = captionBubble.get();
    if (!label || !bubble || label->text == _fittedText) return;
    auto* rt = label->GetComponent<ink::RectTransform>();
    const ink::Font* font = label->DrawFont();
    if (!rt || !font) return;
    // Remembered once, because the label's sizeDelta is narrowed below; reading it again would
    // squeeze each new caption into the width of the last.
    if (_labelBox.x <= 0.0f) _labelBox = rt->sizeDelta;  // the widest and tallest the caption may run
    const ink::Vec2 box = _labelBox;
    // The block the text takes at a width: its widest line and its ink
    // height (the last line counts its em size, not the line gap below it).
    auto block = [&](float width) {
        ink::TextStyle st = label->Style(width);
        st.size = label->FittedSize(width, box.y);
        ink::Vec2 m = font->Measure(label->text, st);
        m.y = m.y - font->LineHeight(st.size) * st.lineSpacing + st.size;
        return m;
    };
    // A caption that needs two lines gets two even ones, not a long line and
    // a word left over: the narrowest width that takes no more lines.
    const ink::Vec2 full = block(box.x);
    float lo = box.x * 0.4f, hi = box.x;
    // Halves the range between 40% and 100% of the box width. hi only moves to widths that passed
    // the test, so it stays usable; for a box 1000 units wide, twelve rounds narrow the range to
    // about 0.15 units.
    for (int i = 0; i < 12; ++i) {
        const float mid = 0.5f * (lo + hi);
        const ink::Vec2 m = block(mid);
        if (m.y <= full.y + 1.0f && m.x <= mid + 1.0f)
            hi = mid;
        else
            lo = mid;
    }
    // Measured again at hi, since the last width tried may have been rejected.
    const ink::Vec2 m = block(hi);
    rt->sizeDelta = {hi, box.y};
    bubble->sizeDelta = {std::min(hi, m.x) + 2.0f * kBubblePadding, std::min(box.y, m.y) + 1.4f * kBubblePadding};
    // Recorded only after a completed fit, so an early return for a missing font or rect is tried
    // again next frame.
    _fittedText = label->text;
}

}  // namespace game
