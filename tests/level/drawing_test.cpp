// Line drawing through the engine: the pen, the spacing of points, refused
// segments and the warning segment, taps and dots, discarded strokes, refused
// touches, and drawing switching itself off after the one line.
#include <gtest/gtest.h>

#include <cmath>

#include "app/app.h"
#include "case_names.h"
#include "core/game_constant.h"
#include "drawing_fixture.h"
#include "hud/ui_manager.h"
#include "level/game_controller.h"
#include "level/level.h"
#include "platform/audio/audio_device.h"
#include "platform/graphics/line_renderer.h"
#include "platform/graphics/sprite_renderer.h"
#include "platform/log.h"
#include "platform/physics/physics2d.h"
#include "platform/physics/target_joint2d.h"
#include "platform/store.h"
#include "platform/ui/image.h"

namespace game {
namespace {

using ink::Vec2;
using testing_drawing::DrawingScene;

class DrawingTest : public DrawingScene {};

TEST_F(DrawingTest, PenFollowsTheFingerThroughItsJointWithoutGravity) {
    auto* joint = pen->GetComponent<ink::TargetJoint2D>();
    auto* body = pen->GetComponent<ink::Rigidbody2D>();
    ASSERT_NE(joint, nullptr);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->gravityScale(), 0.0f);
    Down(Vec2{-2.0f, 1.0f});
    DragTo(Vec2{2.0f, 1.0f});
    Hold(10);
    // The joint's target is the finger; the spring brings the pen onto it.
    EXPECT_NEAR(joint->target().x, 2.0f, 0.01f);
    EXPECT_NEAR(joint->target().y, 1.0f, 0.01f);
    EXPECT_NEAR(pen->position().x, 2.0f, 0.02f);
    EXPECT_NEAR(pen->position().y, 1.0f, 0.02f);
    // Held still, it stays there (no gravity, no drift).
    Hold(30);
    EXPECT_NEAR(pen->position().y, 1.0f, 0.02f);
}

TEST_F(DrawingTest, StrokeTakesSpacedPointsAndBecomesADynamicLineOnRelease) {
    Down(Vec2{-2.0f, 0.0f});
    DragTo(Vec2{2.0f, 0.0f});
    ink::GameObject* stroke = dm->clone.get();
    ASSERT_NE(stroke, nullptr);
    EXPECT_EQ(stroke->name(), "Drawing0");
    EXPECT_EQ(stroke->tag(), "Line");
    EXPECT_EQ(stroke->layer(), kLayerOnDraw);
    // While drawing: kinematic, a trigger, at the origin, no edge collider.
    EXPECT_EQ(dm->pathRigidbody->bodyType(), ink::RigidbodyType2D::Kinematic);
    EXPECT_TRUE(dm->pathPolygonCollider->isTrigger());
    EXPECT_EQ(stroke->position(), (ink::Vec3{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(stroke->GetComponent<ink::EdgeCollider2D>(), nullptr);
    // The pen became a trigger the width of the line.
    EXPECT_TRUE(pen->GetComponent<ink::CircleCollider2D>()->isTrigger());
    EXPECT_FLOAT_EQ(pen->localScale().x, dm->widthEnd);

    // A point every 0.1 along the finger's 4 units, from where it pressed.
    const auto& pts = dm->newVerticies_;
    ASSERT_GE(pts.size(), 40u);
    EXPECT_LE(pts.size(), 41u);
    for (std::size_t i = 1; i < pts.size(); ++i) {
        EXPECT_NEAR(ink::Distance(pts[i], pts[i - 1]), 0.1f, 1e-4f) << i;
        EXPECT_NEAR(pts[i].y, 0.0f, 1e-4f) << i;
    }
    // The renderer holds every accepted point, local space, at z 0.
    ink::LineRenderer* lr = dm->pathLineRenderer.get();
    ASSERT_EQ(lr->positionCount(), static_cast<int>(pts.size()));
    EXPECT_FALSE(lr->useWorldSpace);
    for (int i = 0; i < lr->positionCount(); ++i) {
        EXPECT_FLOAT_EQ(lr->GetPosition(i).x, pts[static_cast<std::size_t>(i)].x);
        EXPECT_FLOAT_EQ(lr->GetPosition(i).z, 0.0f);
    }
    EXPECT_EQ(lr->startColor, (ink::Color{0, 0, 0, 1}));
    EXPECT_FLOAT_EQ(lr->startWidth, adjustment->lineThickness);
    EXPECT_FLOAT_EQ(pts.front().x, -2.0f);  // where the finger pressed
    EXPECT_NEAR(pts.back().x, 2.0f, 0.1f);

    const int points = lr->positionCount();
    Up();
    EXPECT_FALSE(dm->gameObject()->activeSelf());
    EXPECT_EQ(stroke->layer(), kLayerDrawing);
    EXPECT_EQ(dm->pathRigidbody->bodyType(), ink::RigidbodyType2D::Dynamic);
    EXPECT_FALSE(dm->pathPolygonCollider->isTrigger());
    EXPECT_GT(dm->pathPolygonCollider->shapeCount(), 0);
    EXPECT_EQ(lr->positionCount(), points);
    // A dynamic body under gravity: it falls.
    Frame(30);
    EXPECT_LT(stroke->position().y, -0.5f);
}

TEST_F(DrawingTest, WallRefusesTheSegmentShowsTheWarningAndDrawingResumesWithinReach) {
    Box("Wall", Vec2{0.0f, 0.0f}, Vec2{0.4f, 4.0f});
    Down(Vec2{-2.0f, 0.0f});
    DragTo(Vec2{1.5f, 0.0f});
    Hold(6);
    const auto& pts = dm->newVerticies;
    ASSERT_GE(pts.size(), 5u);
    // Nothing at or past the wall's near face.
    for (Vec2 p : pts) EXPECT_LT(p.x, -0.2f);
    EXPECT_GT(pts.back().x, -0.45f);  // the last point is the last one before the wall
    // The warning segment runs from the last point to the finger.
    ASSERT_TRUE(warning->activeSelf());
    ink::LineRenderer* warn = warning->GetComponent<ink::LineRenderer>();
    EXPECT_FLOAT_EQ(warn->GetPosition(0).x, pts.back().x);
    EXPECT_FLOAT_EQ(warn->GetPosition(0).y, pts.back().y);
    EXPECT_NEAR(warn->GetPosition(1).x, 1.5f, 0.01f);
    EXPECT_NEAR(warn->GetPosition(1).y, 0.0f, 0.01f);
    const std::size_t blocked = pts.size();

    // Back around the wall's top: reachable in a straight line again.
    DragTo(Vec2{-1.0f, 3.0f});
    Hold(6);
    EXPECT_GT(dm->newVerticies.size(), blocked);
    EXPECT_FALSE(warning->activeSelf());
    Up();
    EXPECT_FALSE(warning->activeSelf());
}

TEST_F(DrawingTest, CrossingATargetObjectOrTheStrokeItselfIsAllowed) {
    ink::GameObject* dog = Box("Dog", Vec2{0.0f, 0.0f}, Vec2{0.6f, 0.6f}, kLayerCharacter);
    dog->AddComponent<Target>();
    // Right through the marked object, then back across the stroke's own start.
    Down(Vec2{-2.0f, 0.0f});
    DragTo(Vec2{2.0f, 0.0f});
    DragTo(Vec2{2.0f, 1.0f});
    DragTo(Vec2{-1.0f, 1.0f});
    DragTo(Vec2{-1.0f, -1.0f});
    Hold(6);
    EXPECT_FALSE(warning->activeSelf());
    const auto& pts = dm->newVerticies;
    ASSERT_FALSE(pts.empty());
    bool throughDog = false;
    for (Vec2 p : pts) throughDog = throughDog || (std::fabs(p.x) < 0.3f && std::fabs(p.y) < 0.3f);
    EXPECT_TRUE(throughDog);
    EXPECT_NEAR(pts.back().x, -1.0f, 0.05f);
    EXPECT_NEAR(pts.back().y, -1.0f, 0.15f);
}

TEST_F(DrawingTest, AnUnmarkedObjectOfAnyLayerRefusesTheSegment) {
    // Not on the start mask, not named "Drawing", no Target: still in the way.
    Box("Balloon", Vec2{0.0f, 0.0f}, Vec2{0.6f, 0.6f}, kLayerBee);
    Down(Vec2{-2.0f, 0.0f});
    DragTo(Vec2{2.0f, 0.0f});
    Hold(4);
    for (Vec2 p : dm->newVerticies) EXPECT_LT(p.x, -0.3f);
    EXPECT_TRUE(warning->activeSelf());
}

struct TapCase {
    const char* name;
    float move;      // how far the finger moves before the release
    bool stillOpen;  // drawing stays on (a plain tap)
};

void PrintTo(const TapCase& c, std::ostream* os) { *os << c.name; }

class TapTest : public DrawingScene, public ::testing::WithParamInterface<TapCase> {};

TEST_P(TapTest, ShortMovesDropADot) {
    const TapCase& c = GetParam();
    const Vec2 at{1.0f, 2.0f};
    Down(at);
    JumpTo(Vec2{at.x + c.move, at.y}, 3);
    Up();
    std::vector<ink::GameObject*> dots = ObjectsNamed("Dot");
    ASSERT_EQ(dots.size(), 1u);
    EXPECT_TRUE(Strokes().empty());
    EXPECT_EQ(DrawingManager::cloneNumber, 0);
    EXPECT_EQ(dm->gameObject()->activeSelf(), c.stillOpen);
    // The dot lies where the finger (tap) or the pen (discarded stroke) was, at z 0.
    EXPECT_NEAR(dots[0]->position().x, at.x + c.move, 0.02f);
    EXPECT_NEAR(dots[0]->position().y, at.y, 0.02f);
    EXPECT_EQ(dots[0]->position().z, 0.0f);
    auto* sprite = dots[0]->GetComponent<ink::SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->color, (ink::Color{0, 0, 0, 1}));
    // Mass from the collider's area and density, times the line's mass factor.
    auto* body = dots[0]->GetComponent<ink::Rigidbody2D>();
    auto* circle = dots[0]->GetComponent<ink::CircleCollider2D>();
    ASSERT_NE(body, nullptr);
    ASSERT_NE(circle, nullptr);
    EXPECT_FALSE(body->useAutoMass());
    const float r = circle->radius();
    EXPECT_NEAR(body->mass(), ink::kPi * r * r * circle->density() * adjustment->lineMass, 1e-3f);
    EXPECT_EQ(circle->sharedMaterial(), ink::PhysicsMaterial2D::Named("Line"));
}

INSTANTIATE_TEST_SUITE_P(Moves, TapTest,
                         ::testing::Values(TapCase{"Still", 0.0f, true}, TapCase{"WithinTapSlack", 0.04f, true},
                                           TapCase{"StrokeTooShort", 0.08f, false}),
                         [](const ::testing::TestParamInfo<TapCase>& i) { return i.param.name; });

TEST_F(DrawingTest, APlainTapKeepsDrawingOpenForALaterStroke) {
    Down(Vec2{0.0f, 3.0f});
    Up();
    ASSERT_TRUE(dm->gameObject()->activeSelf());
    Stroke({Vec2{-2.0f, 0.0f}, Vec2{2.0f, 0.0f}});
    EXPECT_EQ(Strokes().size(), 1u);
    EXPECT_EQ(ObjectsNamed("Drawing0").size(), 1u);
    EXPECT_FALSE(dm->gameObject()->activeSelf());
}

TEST_F(DrawingTest, DiscardedShortStrokeGivesItsNumberBack) {
    Down(Vec2{0.0f, 0.0f});
    JumpTo(Vec2{0.09f, 0.0f}, 4);  // the stroke begins, but the pen never gets 0.1 away
    ASSERT_NE(dm->clone.get(), nullptr);
    EXPECT_EQ(DrawingManager::cloneNumber, 1);
    Up();
    EXPECT_EQ(DrawingManager::cloneNumber, 0);
    EXPECT_TRUE(Strokes().empty());
    EXPECT_EQ(ObjectsNamed("Dot").size(), 1u);
    EXPECT_FALSE(dm->gameObject()->activeSelf());
    // The next stroke (drawing switched back on) reuses the number.
    dm->gameObject()->SetActive(true);
    Stroke({Vec2{-2.0f, 0.0f}, Vec2{2.0f, 0.0f}});
    EXPECT_EQ(ObjectsNamed("Drawing0").size(), 1u);
    EXPECT_EQ(DrawingManager::cloneNumber, 1);
}

TEST_F(DrawingTest, TouchStartingOnABlockedColliderDrawsNothingUntilTheFingerLeavesIt) {
    Box("Rock", Vec2{0.0f, 0.0f}, Vec2{2.0f, 2.0f});
    Down(Vec2{0.0f, 0.0f});
    DragTo(Vec2{0.6f, 0.0f});
    Hold(4);
    EXPECT_FALSE(dm->canDraw);
    EXPECT_EQ(dm->clone.get(), nullptr);
    EXPECT_TRUE(Strokes().empty());
    // Off the rock: the stroke starts out there.
    DragTo(Vec2{2.5f, 0.0f});
    DragTo(Vec2{2.5f, 2.5f});
    ASSERT_NE(dm->clone.get(), nullptr);
    EXPECT_GT(dm->newVerticies.front().x, 1.0f);
    Up();
    EXPECT_EQ(ObjectsNamed("Drawing0").size(), 1u);
}

TEST_F(DrawingTest, ARefusedTouchReleasedInPlaceEndsTheDrawingWithoutADot) {
    Box("Rock", Vec2{0.0f, 0.0f}, Vec2{2.0f, 2.0f});
    Down(Vec2{0.3f, 0.3f});
    Up();
    EXPECT_TRUE(ObjectsNamed("Dot").empty());
    EXPECT_TRUE(Strokes().empty());
    EXPECT_FALSE(dm->gameObject()->activeSelf());
}

TEST_F(DrawingTest, AfterAFinishedStrokeFurtherTouchesDrawNothing) {
    Stroke({Vec2{-2.0f, 2.0f}, Vec2{2.0f, 2.0f}});
    ASSERT_EQ(Strokes().size(), 1u);
    ink::LineRenderer* lr = dm->pathLineRenderer.get();
    ASSERT_NE(lr, nullptr);
    const int points = lr->positionCount();
    Vec2 target = pen->GetComponent<ink::TargetJoint2D>()->target();
    Stroke({Vec2{-2.0f, -2.0f}, Vec2{2.0f, -3.0f}});
    Down(Vec2{0.0f, 4.0f});
    Up();
    EXPECT_EQ(Strokes().size(), 1u);
    EXPECT_TRUE(ObjectsNamed("Dot").empty());
    EXPECT_EQ(lr->positionCount(), points);
    // Nothing steers the pen any more (the physics step of drawing is off too).
    EXPECT_EQ(pen->GetComponent<ink::TargetJoint2D>()->target(), target);
}

TEST_F(DrawingTest, ReleaseOverAnInterfaceAreaLeavesAnUnfinishedStrokeAndTheNextOneStartsClean) {
    Box("HintArea", Vec2{3.0f, 0.0f}, Vec2{1.0f, 1.0f}, kLayerUIIgnorge);
    Down(Vec2{-2.0f, 0.0f});
    DragTo(Vec2{3.0f, 0.0f});  // ends over the interface area
    Up();
    // The release was not seen: the stroke stays a kinematic trigger, drawing stays on.
    std::vector<ink::GameObject*> strokes = Strokes();
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_TRUE(strokes[0]->GetComponent<ink::PolygonCollider2D>()->isTrigger());
    EXPECT_EQ(strokes[0]->GetComponent<ink::Rigidbody2D>()->bodyType(), ink::RigidbodyType2D::Kinematic);
    EXPECT_TRUE(dm->gameObject()->activeSelf());

    Stroke({Vec2{-2.0f, -3.0f}, Vec2{1.0f, -3.0f}});
    ASSERT_EQ(ObjectsNamed("Drawing1").size(), 1u);
    // The new stroke's renderer holds exactly its own points: none left over
    // from the unfinished one (which would sit at the origin).
    ink::LineRenderer* lr = ObjectsNamed("Drawing1")[0]->GetComponent<ink::LineRenderer>();
    const auto& pts = dm->newVerticies;  // the accepted points and the release point
    ASSERT_EQ(lr->positionCount() + 1, static_cast<int>(pts.size()));
    for (int i = 0; i < lr->positionCount(); ++i) EXPECT_NEAR(lr->GetPosition(i).y, -3.0f, 0.02f) << i;
}

TEST_F(DrawingTest, FirstFrameFixesTheSettingsAndTakesTheLineFromTheTuning) {
    EXPECT_EQ(dm->UILayer, 1 << kLayerUIIgnorge);
    EXPECT_TRUE(ink::Physics2D::GetIgnoreLayerCollision(kLayerOnDraw, kLayerOnDraw));
    EXPECT_EQ(dm->mousePointer.get(), pen);
    EXPECT_FLOAT_EQ(dm->verticesDistance, 0.1f);
    EXPECT_EQ(dm->massCenterPrecision, 100);
    EXPECT_FLOAT_EQ(dm->widthStart, adjustment->lineThickness);
    EXPECT_FLOAT_EQ(dm->widthEnd, adjustment->lineThickness);
    EXPECT_FLOAT_EQ(dm->massScale, adjustment->lineMass);
    EXPECT_EQ(dm->material, ink::PhysicsMaterial2D::Named("Line"));
}

// The drawing inside the real level scene: the star meter, the hint button.
class LevelSceneDrawingTest : public testing_drawing::FingerTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        ink::Store::SetInt(GameConstant::CURRENT_LEVEL, 0);
        InstallFinger();
        ASSERT_TRUE(ink::Engine::Get().LoadSceneNow("Level"));
        Frame(2);
        dm = scene().FindObjectOfType<DrawingManager>();
        ui = scene().FindObjectOfType<UIManager>();
        ASSERT_NE(dm, nullptr);
        ASSERT_NE(ui, nullptr);
        ASSERT_TRUE(ui->_starProgress);
        ASSERT_NE(GameController::instance, nullptr);
    }
    float Meter() const { return ui->_starProgress->fillAmount; }
    // The meter of a line of n points on this level.
    float MeterFor(int n) const {
        const int budget = GameController::instance->currentLevel->numberPointStar;
        return 1.0f - static_cast<float>(n - 2) / static_cast<float>(budget);
    }

    DrawingManager* dm = nullptr;
    UIManager* ui = nullptr;
};

TEST_F(LevelSceneDrawingTest, MeterFollowsThePointsWhileDrawingAndFreezesAfterTheLine) {
    Down(Vec2{-3.5f, 1.0f});
    EXPECT_FALSE(ui->_hintBtn->gameObject()->activeSelf());  // a touch hides the hint
    float last = Meter();
    int checks = 0;
    for (float x : {-2.5f, -1.5f, -0.5f, 0.5f}) {
        DragTo(Vec2{x, 1.0f});
        Hold(2);  // a physics step after the last point
        ASSERT_TRUE(dm->pathLineRenderer);
        const int n = dm->pathLineRenderer->positionCount();
        EXPECT_FLOAT_EQ(Meter(), MeterFor(n)) << n;
        EXPECT_LT(Meter(), last);
        last = Meter();
        ++checks;
    }
    EXPECT_EQ(checks, 4);
    Up();
    const float finished = Meter();
    EXPECT_EQ(GameController::instance->currentState, GameController::PLAYING);
    // More touches, more frames: no new line, the meter stays.
    Stroke({Vec2{-3.0f, -1.0f}, Vec2{2.0f, -1.5f}, Vec2{2.0f, 1.0f}});
    Frame(30);
    EXPECT_EQ(Meter(), finished);
    EXPECT_EQ(Strokes().size(), 1u);
}

}  // namespace
}  // namespace game
