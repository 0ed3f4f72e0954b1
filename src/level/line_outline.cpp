#include "level/line_outline.h"

#include <cmath>

namespace game::line_outline {

using ink::Vec2;

float StepAngle(Vec2 point, Vec2 next) { return std::atan2(point.y - next.y, point.x - next.x) + ink::kPi * 0.5f; }

float HalfWidth(std::size_t i, std::size_t m, float widthStart, float widthEnd) {
    // A list of two points (one accepted point and the release) has no run to
    // spread the widths over; 0 / 0 would poison the outline with NaN.
    float t = m > 2 ? static_cast<float>(i) / static_cast<float>(m - 2) : 0.0f;
    t = ink::Clamp01(t);
    return (widthStart + (widthEnd - widthStart) * t) * 0.5f;
}

Vec2 Offset(float angle, float halfWidth) { return Vec2{std::cos(angle), std::sin(angle)} * halfWidth; }

void BuildSides(const std::vector<Vec2>& q, float widthStart, float widthEnd, bool finalForm, float& colliderAngle,
                std::vector<Vec2>& plusSide, std::vector<Vec2>& minusSide) {
    plusSide.clear();
    minusSide.clear();
    const std::size_t m = q.size();
    if (m < 2) return;
    plusSide.reserve(m - 1);
    minusSide.reserve(m - 1);
    for (std::size_t i = 0; i + 1 < m; ++i) {
        const bool last = i == m - 2;
        if (!(finalForm && last)) colliderAngle = StepAngle(q[i], q[i + 1]);
        Vec2 d = Offset(colliderAngle, HalfWidth(i, m, widthStart, widthEnd));
        plusSide.push_back(q[i] + d);
        minusSide.push_back(q[i] - d);
    }
}

void JoinSides(const std::vector<Vec2>& plusSide, const std::vector<Vec2>& minusSide, std::vector<Vec2>& outline) {
    outline.clear();
    outline.reserve(plusSide.size() + minusSide.size());
    outline.insert(outline.end(), minusSide.rbegin(), minusSide.rend());
    outline.insert(outline.end(), plusSide.begin(), plusSide.end());
}

std::vector<Vec2> LiveOutline(const std::vector<Vec2>& accepted, float widthStart, float widthEnd,
                              float& colliderAngle) {
    std::vector<Vec2> out;
    if (accepted.empty()) return out;
    std::vector<Vec2> q = accepted;
    q.push_back(accepted.back());
    std::vector<Vec2> plus, minus;
    BuildSides(q, widthStart, widthEnd, false, colliderAngle, plus, minus);
    JoinSides(plus, minus, out);
    return out;
}

std::vector<Vec2> FinalOutline(const std::vector<Vec2>& acceptedAndRelease, float widthStart, float widthEnd,
                               float& colliderAngle) {
    std::vector<Vec2> plus, minus, out;
    BuildSides(acceptedAndRelease, widthStart, widthEnd, true, colliderAngle, plus, minus);
    JoinSides(plus, minus, out);
    return out;
}

void LiveStrip::Clear() {
    plus_.clear();
    minus_.clear();
    firstChanged_ = 0;
    fullRebuild_ = false;
}

void LiveStrip::Rebuild(const std::vector<Vec2>& accepted, float widthStart, float widthEnd, float& colliderAngle) {
    scratch_.assign(accepted.begin(), accepted.end());
    scratch_.push_back(accepted.back());
    BuildSides(scratch_, widthStart, widthEnd, false, colliderAngle, plus_, minus_);
    firstChanged_ = 0;
    fullRebuild_ = true;
}

void LiveStrip::Update(const std::vector<Vec2>& accepted, float widthStart, float widthEnd, float& colliderAngle) {
    const std::size_t n = accepted.size();
    fullRebuild_ = false;
    if (n == 0) {
        Clear();
        return;
    }
    // With one width along the whole line the half width is the same at every
    // point (the run term is exactly 0), so the entries before the last two
    // cannot have changed: only the point before the newest gets a real step,
    // and the newest is paired with itself.
    const bool sameWidths = widthStart == widthEnd && widthStart == widthStart_ && widthEnd == widthEnd_;
    const bool oneMore = plus_.size() + 1 == n && n >= 2;
    widthStart_ = widthStart;
    widthEnd_ = widthEnd;
    if (!sameWidths || !oneMore) {
        Rebuild(accepted, widthStart, widthEnd, colliderAngle);
        return;
    }
    const std::size_t m = n + 1;  // the live list: the accepted points and the newest again
    const std::size_t k = n - 1;  // the newest point
    colliderAngle = StepAngle(accepted[k - 1], accepted[k]);
    Vec2 d = Offset(colliderAngle, HalfWidth(k - 1, m, widthStart, widthEnd));
    plus_[k - 1] = accepted[k - 1] + d;
    minus_[k - 1] = accepted[k - 1] - d;
    colliderAngle = StepAngle(accepted[k], accepted[k]);
    d = Offset(colliderAngle, HalfWidth(k, m, widthStart, widthEnd));
    plus_.push_back(accepted[k] + d);
    minus_.push_back(accepted[k] - d);
    firstChanged_ = k - 1;
}

int SegmentSampleCount(Vec2 a, Vec2 b, int precision) {
    float s = (a - b).Length() * static_cast<float>(precision);
    // A segment always gives its midpoint once; a length that is not a
    // number (a corrupt point) gives nothing more.
    if (!(s >= 0.0f) || !std::isfinite(s)) return 1;
    // Larger than any stroke on a phone screen can be; keeps the count an int.
    constexpr float kMaxSamples = 1.0e8f;
    return static_cast<int>(std::floor(std::min(s, kMaxSamples))) + 1;
}

Vec2 SegmentMidpoint(Vec2 a, Vec2 b) { return a + (b - a) * 0.5f; }

MassCentre PolylineMassCentre(const std::vector<Vec2>& points, int precision) {
    MassCentre out;
    double sx = 0.0, sy = 0.0;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        int n = SegmentSampleCount(points[i], points[i + 1], precision);
        Vec2 mid = SegmentMidpoint(points[i], points[i + 1]);
        sx += static_cast<double>(mid.x) * n;
        sy += static_cast<double>(mid.y) * n;
        out.samples += n;
    }
    if (out.samples > 0)
        out.centre = Vec2{static_cast<float>(sx / static_cast<double>(out.samples)),
                          static_cast<float>(sy / static_cast<double>(out.samples))};
    return out;
}

}  // namespace game::line_outline
