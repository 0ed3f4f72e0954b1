// DrawingManager: turns the player's finger into the level's one line.
//
// A pen object ("MousePointer") follows the finger through a target joint.
// While the finger is held the stroke follows the finger's path, as the device
// reported it, and lays a point every `verticesDistance` along it (where the
// path leaves that distance from the last point), each one only when the
// straight segment to it crosses nothing but the stroke itself, the pen, other
// strokes and objects marked with Target. So a line's points, and the stars
// and shape that follow from them, depend on the line the finger drew and not
// on how fast it moved or how often the phone reported it. A refused segment
// shows the warning segment from the last point to the finger instead. The
// point count drives the star meter. On release the stroke becomes a dynamic body (outline,
// centre of mass, mass) and this component switches its object off: one line
// per attempt. A tap that does not move drops a dot and keeps drawing open.
//
// The line body (outline, commit, dots) lives here too; see line_outline.h
// for the shape itself and adjustment.h for the tuning values.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "level/line_outline.h"
#include "platform/asset_fields.h"
#include "platform/graphics/line_renderer.h"
#include "platform/object.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/physics_material2d.h"
#include "platform/physics/rigidbody2d.h"

namespace game {

class LevelHud;

class DrawingManager : public ink::Component {
  public:
    DrawingManager();
    const char* TypeName() const override { return "DrawingManager"; }

    // --- scene references ---
    ink::Ref<ink::GameObject> mousePointer;  // found by name at the first frame
    ink::Prefab path;                        // the stroke template ("Prefabs/Stroke")
    ink::Ref<ink::LineRenderer> blockLine;   // the warning segment
    ink::Prefab pointPrefab;                 // the dot template ("Prefabs/Dot")
    ink::Ref<LevelHud> _uiManager;
    ink::Color lineMaterial{1, 1, 1, 1};  // tint of the stroke's render material
    std::uint32_t layerMask = 0;          // layers on which a stroke may not start

    // --- settings (fixed at the first frame, widths and mass from Adjustment) ---
    ink::Color colorStart{0, 0, 0, 1};
    ink::Color colorEnd{0, 0, 0, 1};
    float verticesDistance = 0.1f;  // world units between the points laid along the finger's path
    int massCenterPrecision = 100;
    float gravityScale = 1.0f;
    float widthStart = 0.18f;
    float widthEnd = 0.18f;
    float massScale = 1.0f;
    std::shared_ptr<ink::PhysicsMaterial2D> material;  // the line's friction and bounciness ("Line")

    // --- working state ---
    ink::Ref<ink::GameObject> clone;  // the stroke being drawn
    ink::Ref<ink::LineRenderer> pathLineRenderer;
    ink::Ref<ink::Rigidbody2D> pathRigidbody;
    ink::Ref<ink::PolygonCollider2D> pathPolygonCollider;
    static inline int cloneNumber = 0;
    int posCount = 0;
    std::vector<ink::Vec2> newVerticies;   // accepted points, stroke space (outline source)
    std::vector<ink::Vec2> newVerticies_;  // accepted points again (spacing test)
    std::vector<ink::Vec2> newVerticies2;  // the collider outline (built at the commit or on demand)
    float colliderAngle = 0.0f;
    ink::Vec2 centerOfMass;
    int centerOfMassCount = 0;
    ink::Ref<ink::Collider2D> mouseRay;
    bool canDraw = false;
    bool isBeginDrawOnTouch = false;
    bool prepareDrawFinish = false;
    ink::Vec2 touchDownPosition;
    int UILayer = 0;

    // True when the segment may be drawn: it crosses nothing but the pen and
    // what StrokeMayCross lets through.
    bool canPassWhenDraw(ink::Vec2 begin, ink::Vec2 end);
    // Whether a stroke may be drawn across this object's colliders: other
    // strokes ("Drawing" in the name) and objects carrying Target. The level
    // solver plans its strokes by the same rule.
    static bool StrokeMayCross(const ink::GameObject& go);
    // Moves the warning segment, keeping its z.
    void setBlockLine(ink::Vec3 begin, ink::Vec3 end);
    void setBlockLineVisiable(bool visiable);

    // --- line body ---
    // The live outline of the stroke so far into newVerticies2 (the collider
    // gets the same shape in its strip form while drawing).
    void BuildLiveOutline();
    // Commits the stroke: final outline, solid collider, centre of mass, mass, dynamic body.
    void makeLinePhysics();
    // Centre-of-mass samples of the segments between accepted points, and the
    // mass increment; `width` = the number of accepted points.
    void CalculatesPrevCenterOfMassAndMass(float width);
    // Drops a dot at a world point.
    ink::GameObject* makeAPoint(ink::Vec3 position);

    // The steps of a touch, open for tools and benchmarks that build strokes
    // without a finger. BeginStroke starts a stroke at the finger's world
    // point; AcceptPoint takes a pen position as the stroke's next point
    // (renderer, both point lists, live outline and collider strip).
    void BeginStroke();
    void AcceptPoint(ink::Vec3 p);
    // Follows the finger from where the stroke last saw it to the world point
    // `to` in a straight line, laying every point that falls on the way.
    void FollowFinger(ink::Vec2 to);

    // The strip form of the live outline (plus and minus sides).
    const line_outline::LiveStrip& liveStrip() const { return strip_; }

    void Start() override;
    void FixedUpdate() override;
    void Update() override;

  private:
    void TouchDown();
    void StartTest();
    void TouchMove();
    void ExtendStroke();
    void TouchUp();
    void BeginStrokeAt(ink::Vec3 start);
    // Follows this frame's path of the finger (the device's reports in order).
    void FollowFingerPath();
    ink::Vec3 FingerWorld() const;
    ink::Vec3 ScreenToWorld(ink::Vec2 screen) const;
    float CameraZ() const;

    line_outline::LiveStrip strip_;
    std::vector<ink::Vec2> finalPlus_;  // the final outline's sides, for the collider
    std::vector<ink::Vec2> finalMinus_;
    double comSumX_ = 0.0;  // the centre-of-mass sum, kept exact over long strokes
    double comSumY_ = 0.0;
    float pendingMass_ = 0.0f;  // body mass during the commit, set on the body once
    bool firstTouch_ = true;
    // The finger's path as the stroke follows it (world units).
    ink::Vec2 pathCursor_;      // where the finger was last seen
    bool downAllowed_ = false;  // this touch went down on a spot where drawing may start
    // The path has left reach of the last point along a refused segment: the
    // next point is looked for every `verticesDistance` of the finger's travel
    // (`refusedTravel_` is the travel since the last look).
    bool refused_ = false;
    float refusedTravel_ = 0.0f;
    // How much of this frame's path has been followed (a frame whose finger
    // went down and up again runs both the move and the release).
    std::uint64_t followedFrame_ = ~std::uint64_t{0};
    std::size_t followedReports_ = 0;
};

}  // namespace game
