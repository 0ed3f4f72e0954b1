// The shape of a drawn line: the closed outline its collider gets, and the
// samples that give it its centre of mass.
//
// The outline follows the centre points q0 ... q(m-1). Centre point i is
// pushed out to both sides along the normal of the step from q(i+1) back to
// qi, by half the line width at that point (widths run from the start to the
// end of the line). The plus side collects qi + d, the minus side qi - d; the
// closed outline walks the minus side from the end back to the start and then
// the plus side forward: [minus(n-1) ... minus0, plus0 ... plus(n-1)].
//
// Two forms:
//  - live, while the finger draws: the newest point is paired with itself, so
//    its step has no length, atan2(0, 0) = 0 and its offset is vertical;
//  - final, at release: the release point closes the list, the last accepted
//    point reuses the direction of the step before it, and the release point
//    itself gets no offsets (it never widens the line).
//
// Everything is single precision, like the rest of the physics.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/math.h"

namespace game::line_outline {

// Direction (radians) of the offset at a centre point: the normal of the step
// from `next` back to `point`.
float StepAngle(ink::Vec2 point, ink::Vec2 next);

// Half the line width at centre point i of a list of m points: widths run
// linearly from the first point (i = 0) to point m - 2. A list of two points
// has no run and uses the start width.
float HalfWidth(std::size_t i, std::size_t m, float widthStart, float widthEnd);

// The offset of a centre point from its angle and half width.
ink::Vec2 Offset(float angle, float halfWidth);

// Both sides of the outline over q (m entries; the sides get m - 1 entries,
// one per point but the last). With `finalForm` the last side entry reuses the
// angle of the entry before it (or `colliderAngle` as it was, when it is the
// only one). `colliderAngle` ends as the angle used for the last entry.
void BuildSides(const std::vector<ink::Vec2>& q, float widthStart, float widthEnd, bool finalForm, float& colliderAngle,
                std::vector<ink::Vec2>& plusSide, std::vector<ink::Vec2>& minusSide);

// The closed outline of two sides: the minus side backwards, then the plus side.
void JoinSides(const std::vector<ink::Vec2>& plusSide, const std::vector<ink::Vec2>& minusSide,
               std::vector<ink::Vec2>& outline);

// The whole live outline of the accepted points (the newest paired with itself).
std::vector<ink::Vec2> LiveOutline(const std::vector<ink::Vec2>& accepted, float widthStart, float widthEnd,
                                   float& colliderAngle);
// The whole final outline of the accepted points followed by the release point.
std::vector<ink::Vec2> FinalOutline(const std::vector<ink::Vec2>& acceptedAndRelease, float widthStart, float widthEnd,
                                    float& colliderAngle);

// The live outline kept as two sides and brought up to date point by point.
// With equal start and end widths a new point moves only the offsets of the
// last two centre points (the one before it now has a real step, the new one
// is vertical), so Update costs the same for a stroke of 20 points or 2,000.
// When the widths differ, every half width depends on the stroke's length and
// the sides are built again from scratch.
class LiveStrip {
  public:
    void Clear();
    // Brings the sides up to date with `accepted` (the accepted points so far,
    // the newest last). Identical, bit for bit, to BuildSides in the live form.
    void Update(const std::vector<ink::Vec2>& accepted, float widthStart, float widthEnd, float& colliderAngle);

    const std::vector<ink::Vec2>& plusSide() const { return plus_; }
    const std::vector<ink::Vec2>& minusSide() const { return minus_; }
    // Index of the first side entry the last Update changed (= size when none).
    std::size_t firstChanged() const { return firstChanged_; }
    // Whether the last Update had to rebuild the sides from scratch.
    bool lastWasFullRebuild() const { return fullRebuild_; }

  private:
    void Rebuild(const std::vector<ink::Vec2>& accepted, float widthStart, float widthEnd, float& colliderAngle);

    std::vector<ink::Vec2> plus_;
    std::vector<ink::Vec2> minus_;
    std::vector<ink::Vec2> scratch_;  // the accepted points with the newest repeated, for full rebuilds
    float widthStart_ = 0.0f;
    float widthEnd_ = 0.0f;
    std::size_t firstChanged_ = 0;
    bool fullRebuild_ = false;
};

// Centre-of-mass samples of one segment a-b: its midpoint, taken
// floor(length x precision) + 1 times. Returns how many samples that is.
int SegmentSampleCount(ink::Vec2 a, ink::Vec2 b, int precision);
ink::Vec2 SegmentMidpoint(ink::Vec2 a, ink::Vec2 b);

// The centre of mass of a polyline from its segment samples, and the number of
// samples; (0, 0) and 0 for fewer than two points.
struct MassCentre {
    ink::Vec2 centre;
    long long samples = 0;
};
MassCentre PolylineMassCentre(const std::vector<ink::Vec2>& points, int precision);

}  // namespace game::line_outline
