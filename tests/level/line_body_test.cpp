// The line body: the outline in its live and final forms, the incremental
// strip, the centre of mass and the mass of a committed stroke, dots, and the
// tuning component.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "case_names.h"
#include "drawing_fixture.h"
#include "level/line_outline.h"
#include "platform/physics/physics2d.h"
#include "platform/physics/physics_material2d.h"

namespace game {
namespace {

using ink::Vec2;
namespace lo = line_outline;
using testing_drawing::DrawingScene;

// Tight enough for coordinates of about one unit, yet it leaves room for a few float roundings.
constexpr float kEps = 1e-6f;

// Uses EXPECT rather than ASSERT, so one wrong axis doesn't hide the other and the caller's loop
// goes on. `what` and `i` only label the failure.
void ExpectNear(Vec2 a, Vec2 b, float eps, const char* what, std::size_t i) {
    EXPECT_NEAR(a.x, b.x, eps) << what << " " << i;
    EXPECT_NEAR(a.y, b.y, eps) << what << " " << i;
}

// A wiggly stroke with turns both ways and a fold back on itself.
std::vector<Vec2> Wiggle(int n) {
    // Returns n + 1 points and needs n >= 3, because the fold looks up element n - 3.
    std::vector<Vec2> pts;
    for (int i = 0; i < n; ++i) {
        float s = static_cast<float>(i) * 0.11f;
        // The two sines run at different rates, so the curve bends both ways, and the small drift
        // in y keeps later loops off the earlier ones.
        pts.push_back(Vec2{3.5f * std::sin(s * 0.9f), 2.0f * std::sin(s * 1.7f) + 0.02f * static_cast<float>(i)});
    }
    pts.push_back(pts[static_cast<std::size_t>(n) - 3]);  // straight back onto an older point
    return pts;
}

// --- the outline -------------------------------------------------------------------

struct RectangleCase {
    float w;
    Vec2 release;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of
// RectangleCase.
void PrintTo(const RectangleCase& c, std::ostream* os) {
    *os << "width " << c.w << " released at (" << c.release.x << ", " << c.release.y << ")";
}

class OutlineRectangle : public ::testing::TestWithParam<RectangleCase> {};

TEST_P(OutlineRectangle, ThreeAcceptedPointsOnALineGiveTheSixCornersInOrder) {
    const RectangleCase c = GetParam();
    float angle = 0.0f;
    // The last point handed to FinalOutline is the release, so four points yield three pairs of
    // corners.
    std::vector<Vec2> out = lo::FinalOutline({{0, 0}, {0.2f, 0}, {0.4f, 0}, c.release}, c.w, c.w, angle);
    const float h = c.w / 2;
    // The walk starts at the newest point's minus corner, goes back to the oldest, then returns
    // along the plus side. An eastward step has the angle 3*pi/2, so minus is the upper side here:
    // width 0.18 gives y = 0.09 first and -0.09 after the turn.
    const std::vector<Vec2> expected{{0.4f, h}, {0.2f, h}, {0, h}, {0, -h}, {0.2f, -h}, {0.4f, -h}};
    ASSERT_EQ(out.size(), expected.size());
    for (std::size_t i = 0; i < out.size(); ++i) ExpectNear(out[i], expected[i], kEps, "corner", i);
}

// Wherever the finger lifts, the release point adds nothing to the outline.
INSTANTIATE_TEST_SUITE_P(ReleaseAnywhere, OutlineRectangle,
                         ::testing::Values(RectangleCase{0.18f, {0.4f, 0.0f}}, RectangleCase{0.18f, {0.45f, 0.0f}},
                                           RectangleCase{0.18f, {3.0f, -2.0f}}, RectangleCase{0.5f, {-1.0f, 4.0f}}),
                         testing_names::CaseName());

struct LiveEndCase {
    const char* name;
    Vec2 step;  // direction of the last segment
};

void PrintTo(const LiveEndCase& c, std::ostream* os) { *os << c.name; }

class LiveEnd : public ::testing::TestWithParam<LiveEndCase> {};

TEST_P(LiveEnd, TheNewestEndIsVerticalWhileDrawingAndFollowsTheSegmentAfterRelease) {
    const Vec2 step = GetParam().step;
    const float w = 0.18f;
    std::vector<Vec2> accepted{{1, 1}, Vec2{1, 1} + step, Vec2{1, 1} + step * 2.0f};
    float angle = 0.0f;
    // No release is passed while drawing. The newest point then acts as its own successor, its
    // step is zero and the angle falls back to pi/2, which is straight up whatever the direction
    // of the stroke.
    std::vector<Vec2> live = lo::LiveOutline(accepted, w, w, angle);
    ASSERT_EQ(live.size(), 6u);
    const Vec2 newest = accepted.back();
    // Live: [minus(newest), ..., plus(newest)]; the newest pair stands straight up.
    ExpectNear(live.back(), newest + Vec2{0, w / 2}, kEps, "plus", 0);
    ExpectNear(live.front(), newest - Vec2{0, w / 2}, kEps, "minus", 0);
    // The angle comes back through the reference argument and holds the value used for the newest
    // pair.
    EXPECT_FLOAT_EQ(angle, ink::kPi / 2);

    std::vector<Vec2> withRelease = accepted;
    // The release lies further along the same line, so it adds no corners: three accepted points
    // still give six.
    withRelease.push_back(newest + step * 5.0f);
    std::vector<Vec2> fin = lo::FinalOutline(withRelease, w, w, angle);
    ASSERT_EQ(fin.size(), 6u);
    // Back and front are the plus and minus corners of the newest accepted point, so their
    // difference is the closing edge of the line.
    const Vec2 across = fin.back() - fin.front();
    EXPECT_NEAR(across.Length(), w, kEps);
    EXPECT_NEAR(ink::Dot(across, step.Normalized()), 0.0f, kEps);  // perpendicular to the last segment
}

// The case name becomes the suffix of the test name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Directions, LiveEnd,
                         ::testing::Values(LiveEndCase{"East", {0.2f, 0}}, LiveEndCase{"NorthEast", {0.15f, 0.15f}},
                                           LiveEndCase{"South", {0, -0.2f}}, LiveEndCase{"West", {-0.2f, 0}},
                                           LiveEndCase{"Steep", {0.03f, -0.25f}}),
                         [](const ::testing::TestParamInfo<LiveEndCase>& i) { return i.param.name; });

TEST(LineOutline, WidthsRunFromTheFirstToTheLastAcceptedPoint) {
    // The point (5, 5) stands for the release and gets no width. The five before it should measure
    // 0.1, 0.15, 0.2, 0.25 and 0.3; for i = 2 that is 0.1 + 0.2 * 2 / 4 = 0.2.
    std::vector<Vec2> q{{0, 0}, {0.2f, 0}, {0.4f, 0}, {0.6f, 0}, {0.8f, 0}, {5, 5}};
    std::vector<Vec2> plus, minus;
    float angle = 0.0f;
    lo::BuildSides(q, 0.1f, 0.3f, true, angle, plus, minus);
    ASSERT_EQ(plus.size(), 5u);
    for (std::size_t i = 0; i < plus.size(); ++i)
        EXPECT_NEAR(ink::Distance(plus[i], minus[i]), 0.1f + 0.2f * static_cast<float>(i) / 4.0f, kEps) << i;
}

TEST(LineOutline, OneAcceptedPointAndTheReleaseGiveAFiniteOutlineWhateverTheWidths) {
    // With a single accepted point there is no span to taper over, and dividing by count - 1 would
    // be dividing by zero. Both end widths must give the same result: half the start width, 0.09,
    // on either side of (1, 1).
    for (float we : {0.18f, 0.3f}) {
        float angle = 0.0f;
        std::vector<Vec2> out = lo::FinalOutline({{1, 1}, {1.05f, 1}}, 0.18f, we, angle);
        ASSERT_EQ(out.size(), 2u);
        for (Vec2 p : out) {
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << we;
            EXPECT_NEAR(ink::Distance(p, Vec2{1, 1}), 0.09f, kEps) << we;
        }
    }
}

TEST(LineOutline, AngleIsTheSinglePrecisionNormalOfTheStepBack) {
    // The angle is taken from the newer point back to the older one, then turned a quarter. The
    // comparison is exact, so the same sum done in double precision could miss it by a rounding.
    EXPECT_EQ(lo::StepAngle({0, 0}, {1, 0}), std::atan2(0.0f, -1.0f) + ink::kPi * 0.5f);
    EXPECT_EQ(lo::StepAngle({2, 3}, {2, 3}), ink::kPi * 0.5f);  // atan2(0, 0) = 0
    // An upward step gives -pi/2 + pi/2, about zero, so the plus side of a rising line lies to its
    // right.
    EXPECT_EQ(lo::StepAngle({0, 0}, {0, 1}), std::atan2(-1.0f, 0.0f) + ink::kPi * 0.5f);
}

// --- the incremental strip ----------------------------------------------------------

struct StripCase {
    const char* name;
    float widthStart;
    float widthEnd;
    // Whether a new point should leave the older pairs alone. With a taper, each width depends on
    // the number of points, so one more point changes the widths along the line and the strip has
    // to be rebuilt.
    bool incremental;
};

void PrintTo(const StripCase& c, std::ostream* os) { *os << c.name; }

class LiveStripTest : public ::testing::TestWithParam<StripCase> {};

TEST_P(LiveStripTest, MatchesAFullLiveBuildAfterEveryPoint) {
    const StripCase c = GetParam();
    const std::vector<Vec2> stroke = Wiggle(300);
    lo::LiveStrip strip;
    // The first Update already sees two points, and each later one sees exactly one more than the
    // call before.
    std::vector<Vec2> accepted{stroke[0]};
    float stripAngle = 0.0f;
    for (std::size_t n = 1; n < stroke.size(); ++n) {
        accepted.push_back(stroke[n]);
        strip.Update(accepted, c.widthStart, c.widthEnd, stripAngle);

        std::vector<Vec2> q = accepted;
        // Repeating the newest point gives BuildSides the zero last step that makes the live end
        // vertical. The reference is rebuilt from nothing for every n.
        q.push_back(accepted.back());
        std::vector<Vec2> plus, minus;
        float angle = 0.0f;
        lo::BuildSides(q, c.widthStart, c.widthEnd, false, angle, plus, minus);
        // Compared exactly, not within a tolerance: the incremental path must do the same
        // arithmetic as the full build, or small differences could pile up along a long stroke.
        ASSERT_EQ(strip.plusSide(), plus) << n;
        ASSERT_EQ(strip.minusSide(), minus) << n;
        ASSERT_EQ(stripAngle, angle) << n;
        // The first update has no earlier strip to extend, so how it is built isn't pinned down
        // here.
        if (n >= 2) {
            EXPECT_EQ(!strip.lastWasFullRebuild(), c.incremental) << n;
            if (c.incremental) {
                // Two pairs change for each new point: the new one, and the one before it, which
                // stops being the vertical end and takes the direction of its segment. At n = 5
                // there are six points, and pairs 4 and 5 are the changed ones.
                EXPECT_EQ(strip.firstChanged(), n - 1) << n;
            }
        }
    }
    std::vector<Vec2> joined;
    lo::JoinSides(strip.plusSide(), strip.minusSide(), joined);
    float angle = 0.0f;
    EXPECT_EQ(joined, lo::LiveOutline(accepted, c.widthStart, c.widthEnd, angle));
}

INSTANTIATE_TEST_SUITE_P(Widths, LiveStripTest,
                         ::testing::Values(StripCase{"Even", 0.18f, 0.18f, true},
                                           StripCase{"Tapered", 0.1f, 0.25f, false}),
                         [](const ::testing::TestParamInfo<StripCase>& i) { return i.param.name; });

// --- centre of mass ------------------------------------------------------------------

TEST(LineMassCentre, SegmentsWeighTheirHundredthsOfLengthPlusOne) {
    EXPECT_EQ(lo::SegmentSampleCount({0, 0}, {1, 0}, 100), 101);
    EXPECT_EQ(lo::SegmentSampleCount({1, 0}, {1, 0.5f}, 100), 51);
    // A segment of no length still counts as one sample, so a stroke of repeated points doesn't
    // end in a division by zero.
    EXPECT_EQ(lo::SegmentSampleCount({0, 0}, {0, 0}, 100), 1);
    // 0.105 * 100 is 10.5; the fraction is dropped and one is added, giving 11.
    EXPECT_EQ(lo::SegmentSampleCount({0, 0}, {0.105f, 0}, 100), 11);
    lo::MassCentre c = lo::PolylineMassCentre({{0, 0}, {1, 0}, {1, 0.5f}}, 100);
    EXPECT_EQ(c.samples, 152);
    // Each segment pulls with its sample count at its midpoint: 101 at (0.5, 0) and 51 at (1,
    // 0.25). That makes x = 101.5 / 152 and y = 12.75 / 152.
    EXPECT_NEAR(c.centre.x, (101 * 0.5f + 51 * 1.0f) / 152, 1e-6f);
    EXPECT_NEAR(c.centre.y, (51 * 0.25f) / 152, 1e-6f);
}

// --- commits through the drawing --------------------------------------------------------

class LineBodyTest : public DrawingScene {
  protected:
    // A real stroke begun by the finger, then given exactly these accepted
    // points and released with the pen at `release`.
    void CommitWith(const std::vector<Vec2>& accepted, Vec2 release) {
        // Pressing and moving once makes the drawing create its clone, body and collider, which
        // the steps below rely on.
        Down(Vec2{0.0f, 0.0f});
        JumpTo(Vec2{0.2f, 0.0f}, 1);
        ASSERT_NE(dm->clone.get(), nullptr);
        // Read before makeLinePhysics, which replaces the body's mass with that of the finished
        // stroke.
        templateMass = dm->pathRigidbody->mass();
        // Both lists are overwritten, so no point left by the short real drag gets into the
        // outline, the centre or the mass.
        dm->newVerticies = accepted;
        dm->newVerticies_ = accepted;
        // Only x and y move; the pen keeps its own depth. makeLinePhysics takes the release point
        // from this position.
        pen->SetPosition(ink::Vec3{release, pen->position().z});
        dm->makeLinePhysics();
    }
    float templateMass = 0.0f;
};

TEST_F(LineBodyTest, CommitGivesTheColliderTheFinalRectangleAndASolidDynamicBody) {
    const float w = dm->widthStart;
    CommitWith({{0, 0}, {0.2f, 0}, {0.4f, 0}}, Vec2{2.5f, 1.0f});
    const float h = w / 2;
    const std::vector<Vec2> expected{{0.4f, h}, {0.2f, h}, {0, h}, {0, -h}, {0.2f, -h}, {0.4f, -h}};
    ASSERT_EQ(dm->newVerticies2.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) ExpectNear(dm->newVerticies2[i], expected[i], kEps, "corner", i);
    EXPECT_FALSE(dm->pathPolygonCollider->isTrigger());
    EXPECT_EQ(dm->pathPolygonCollider->sharedMaterial(), ink::PhysicsMaterial2D::Named("Line"));
    EXPECT_EQ(dm->pathRigidbody->bodyType(), ink::RigidbodyType2D::Dynamic);
    // The release point joined the list but not the outline: nothing reaches toward it.
    ASSERT_EQ(dm->newVerticies.size(), 4u);
    // Without this the bounds could still be those of the place where the stroke was drawn.
    ink::Physics2D::SyncTransforms();  // the stroke was moved to the origin this frame
    // The collider holds the rectangle as two quads (one per segment), nothing more.
    EXPECT_EQ(dm->pathPolygonCollider->pieceCount(), 2);
    ink::Rect box = dm->pathPolygonCollider->bounds();
    // Bounds may reach past the corners by this radius, so the box is checked a little more
    // loosely than the outline.
    const float skin = 0.011f;  // Box2D's polygon radius
    EXPECT_NEAR(box.x, 0.0f, skin);
    EXPECT_NEAR(box.y, -h, skin);
    EXPECT_NEAR(box.x + box.w, 0.4f, skin);
    EXPECT_NEAR(box.y + box.h, h, skin);
}

TEST_F(LineBodyTest, CentreOfMassIsTheWeightedAverageOfSegmentMidpoints) {
    CommitWith({{0, 0}, {1, 0}, {1, 0.5f}}, Vec2{-3.0f, 2.0f});
    // 101 + 51 samples from the two accepted segments. A segment to the release at (-3, 2) would
    // add hundreds more and drag the centre to the left.
    EXPECT_EQ(dm->centerOfMassCount, 152);
    const Vec2 expected{(101 * 0.5f + 51 * 1.0f) / 152, (51 * 0.25f) / 152};
    EXPECT_NEAR(dm->centerOfMass.x, expected.x, 1e-5f);
    EXPECT_NEAR(dm->centerOfMass.y, expected.y, 1e-5f);
    // Literal values check the formula above as well, so a slip in it can't go unnoticed.
    EXPECT_NEAR(expected.x, 0.668f, 5e-4f);
    EXPECT_NEAR(expected.y, 0.084f, 5e-4f);
    // The body must really have received the computed centre instead of one the physics engine
    // derives from the collider's shape.
    const Vec2 body = dm->pathRigidbody->centerOfMass();
    EXPECT_NEAR(body.x, expected.x, 1e-4f);
    EXPECT_NEAR(body.y, expected.y, 1e-4f);
}

// LineBodyTest already derives from testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class LineMassTest : public LineBodyTest, public ::testing::WithParamInterface<float> {};

TEST_P(LineMassTest, MassIsTemplateMassPlusAcceptedPointsTimesTheLineMass) {
    // Set before the commit, because makeLinePhysics works the scale into the mass.
    dm->massScale = GetParam();
    CommitWith({{0, 0}, {0.3f, 0.1f}, {0.6f, 0.0f}}, Vec2{0.7f, 0.0f});
    // A template mass of zero would let the next check pass even if the template's share were
    // dropped.
    EXPECT_GT(templateMass, 0.0f);
    // The 3 is the number of accepted points; the release isn't counted. The scale multiplies the
    // whole sum, not just the points' share.
    EXPECT_NEAR(dm->pathRigidbody->mass(), (templateMass + 3.0f) * GetParam(), 1e-4f);
    // The finger never lifted in this test, so an active drawing could carry on with the stroke
    // during the frames below.
    dm->gameObject()->SetActive(false);  // the release itself would do this
    Frame(2);                            // still so after physics steps
    EXPECT_NEAR(dm->pathRigidbody->mass(), (templateMass + 3.0f) * GetParam(), 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(LineMass, LineMassTest, ::testing::Values(0.4f, 1.0f, 2.5f),
                         [](const ::testing::TestParamInfo<float>& i) {
                             // A value such as 0.4 contains a dot, which a test name can't hold,
                             // so the text goes through Identifier.
                             return testing_names::Identifier("mass " + ::testing::PrintToString(i.param));
                         });

TEST_F(LineBodyTest, LiveColliderEndIsVerticalAndTheReleaseNeverWidensTheDrawnLine) {
    Down(Vec2{-2.0f, -2.0f});
    DragTo(Vec2{1.0f, 1.0f});
    Hold(3);
    const float w = dm->widthStart;
    const auto& plus = dm->liveStrip().plusSide();
    const auto& minus = dm->liveStrip().minusSide();
    // The live strip holds one pair for each accepted point, the newest included.
    ASSERT_EQ(plus.size(), dm->newVerticies.size());
    const Vec2 newest = dm->newVerticies.back();
    ExpectNear(plus.back(), newest + Vec2{0, w / 2}, 1e-5f, "plus", 0);
    ExpectNear(minus.back(), newest - Vec2{0, w / 2}, 1e-5f, "minus", 0);
    // The point before the newest follows the diagonal.
    const Vec2 across = plus[plus.size() - 2] - minus[minus.size() - 2];
    EXPECT_NEAR(ink::Dot(across, Vec2{1, 1}.Normalized()), 0.0f, 1e-4f);
    // The outline built on demand is the strip, walked round.
    dm->BuildLiveOutline();
    // The walk is the same as in the final outline: it opens at the newest minus corner and closes
    // at the newest plus corner.
    EXPECT_EQ(dm->newVerticies2.front(), minus.back());
    EXPECT_EQ(dm->newVerticies2.back(), plus.back());

    // Lift with the pen far past the last point: the outline still ends there.
    const std::vector<Vec2> accepted = dm->newVerticies;
    pen->SetPosition(ink::Vec3{Vec2{4.0f, 4.0f}, pen->position().z});
    dm->makeLinePhysics();
    ASSERT_EQ(dm->newVerticies2.size(), 2 * accepted.size());
    for (std::size_t i = 0; i < dm->newVerticies2.size(); ++i) {
        float nearest = 1e9f;
        // Each corner must lie within half a width of some accepted point. A corner built around
        // the release at (4, 4) would be more than four units from the end of the drag near (1,
        // 1).
        for (Vec2 q : accepted) nearest = std::min(nearest, ink::Distance(q, dm->newVerticies2[i]));
        EXPECT_LE(nearest, w / 2 + 1e-5f) << i;
    }
    // Once released, the end pair is no longer vertical but square to the last accepted step.
    const Vec2 endAcross = dm->newVerticies2.back() - dm->newVerticies2.front();
    const Vec2 lastStep = accepted.back() - accepted[accepted.size() - 2];
    EXPECT_NEAR(ink::Dot(endAcross, lastStep.Normalized()), 0.0f, 1e-4f);
}

TEST_F(LineBodyTest, ACommittedStrokeLandsOnTheGroundAndRestsThere) {
    Box("Ground", Vec2{0.0f, -6.0f}, Vec2{9.0f, 1.0f});
    Stroke({Vec2{-2.0f, 2.0f}, Vec2{2.0f, 2.0f}});
    ink::GameObject* stroke = dm->clone.get();
    ASSERT_NE(stroke, nullptr);
    // Time enough to fall about 7.5 units, from y = 2 to the ground's top at -6 + 0.5 = -5.5, and
    // to settle.
    Frame(240);
    ink::Rect box = stroke->GetComponent<ink::PolygonCollider2D>()->bounds();
    EXPECT_NEAR(box.y, -5.5f, 0.05f);  // on the ground's top face
    EXPECT_LT(std::fabs(stroke->GetComponent<ink::Rigidbody2D>()->velocity().y), 0.05f);
}

// --- tuning ---------------------------------------------------------------------------

class AdjustmentTest : public DrawingScene {
  protected:
    void TearDown() override {
        // The named materials belong to the whole process: put the defaults back.
        Adjustment defaults;
        defaults.setConfigure();
        DrawingScene::TearDown();
    }
};

TEST_F(AdjustmentTest, SetConfigureTunesTheFiveSharedMaterialsAndTheLine) {
    // Pointers to members tie each material name to its two fields, so the same table drives both
    // the writing and the checking.
    struct Pair {
        const char* material;
        float Adjustment::*friction;
        float Adjustment::*bounciness;
    };
    const Pair pairs[] = {
        {"Character", &Adjustment::characterFriction, &Adjustment::characterBounciness},
        {"Target", &Adjustment::targetFriction, &Adjustment::targetBounciness},
        {"GreenObstacle", &Adjustment::greenObstacleFriction, &Adjustment::greenObstacleBounciness},
        {"YellowObstacle", &Adjustment::yellowObstacleFriction, &Adjustment::yellowObstacleBounciness},
        {"Line", &Adjustment::lineFriction, &Adjustment::lineBounciness},
    };
    EXPECT_EQ(Adjustment::instance, adjustment);
    // Friction runs 0.11, 0.21, 0.31, 0.41, 0.51, with bounciness a tenth of it. No two materials
    // share a value, so a mix-up between them shows.
    float v = 0.11f;
    for (const Pair& p : pairs) {
        adjustment->*p.friction = v;
        adjustment->*p.bounciness = v / 10;
        v += 0.1f;
    }
    adjustment->lineThickness = 0.25f;
    adjustment->lineMass = 0.7f;
    adjustment->setConfigure();
    // Starts again from the same value and adds in the same order, so each material is compared
    // with what it was given.
    v = 0.11f;
    for (const Pair& p : pairs) {
        auto m = ink::PhysicsMaterial2D::Named(p.material);
        EXPECT_FLOAT_EQ(m->friction(), v) << p.material;
        EXPECT_FLOAT_EQ(m->bounciness(), v / 10) << p.material;
        v += 0.1f;
    }
    EXPECT_EQ(adjustment->linePhysicsMaterial2D, ink::PhysicsMaterial2D::Named("Line"));
    // One thickness sets both end widths, so the drawn line has an even width, the case in which
    // the live strip can grow without a full rebuild.
    EXPECT_FLOAT_EQ(dm->widthStart, 0.25f);
    EXPECT_FLOAT_EQ(dm->widthEnd, 0.25f);
    EXPECT_FLOAT_EQ(dm->massScale, 0.7f);
}

}  // namespace
}  // namespace game
