// Colliders: the shapes of physics bodies.
//
// A collider belongs to the Rigidbody2D on its own object or on the nearest
// ancestor; its shapes are placed in that body's frame (offset, the object's
// place under the body and its lossy scale included). A collider with no
// Rigidbody2D above it gets a static body of its own object. Disabling the
// component (SetEnabled(false)) or its object removes its shapes.
//
// Changing a property rebuilds the collider's shapes; what is added, changed
// or removed is applied before the next physics step or query. A scale change
// of the object rebuilds the shapes at the next step.
//
// Collision and trigger callbacks go to the components of the collider's
// object and, when different, of its rigidbody's object, after the physics
// step (see PhysicsWorld).
#pragma once

#include <memory>
#include <vector>

#include "platform/asset_fields.h"
#include "platform/object.h"
#include "platform/physics/decompose.h"
#include "platform/physics/physics_material2d.h"

class b2Fixture;
class b2Shape;

namespace ink {

class PhysicsWorld;
class Rigidbody2D;
struct BodyRecord;
class PhysicsWorldImpl;
class InkContactListener;

// Maps a collider's local space into its body's frame: p' = M p + t.
struct ShapeFrame {
    float a = 1.0f, b = 0.0f;  // M = | a b |
    float c = 0.0f, d = 1.0f;  //     | c d |
    Vec2 t;

    Vec2 Apply(Vec2 p) const { return {a * p.x + b * p.y + t.x, c * p.x + d * p.y + t.y}; }
    // How much a radius grows: the longer of the two axes.
    float RadiusScale() const;
    bool Mirrors() const { return a * d - b * c < 0.0f; }
    bool operator==(const ShapeFrame&) const = default;
};

class Collider2D : public Component {
  public:
    Collider2D();
    ~Collider2D() override;

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool on);
    // Local offset of the shape, in the object's space.
    Vec2 offset() const { return offset_; }
    void SetOffset(Vec2 offset);
    // Null means the default material (friction 0.4, bounciness 0).
    const std::shared_ptr<PhysicsMaterial2D>& sharedMaterial() const { return material_; }
    void SetSharedMaterial(std::shared_ptr<PhysicsMaterial2D> material);
    float friction() const;
    float bounciness() const;
    // Used for the body's mass with useAutoMass, and to spread a set mass over
    // several colliders. Default 1.
    float density() const { return density_; }
    void SetDensity(float density);

    // The Rigidbody2D whose body carries this collider (null when static or disabled).
    Rigidbody2D* attachedRigidbody() const;
    // World-space box around the shapes; empty (at the object) while there are none.
    Rect bounds() const;
    bool OverlapPoint(Vec2 worldPoint) const;
    // Whether this collider touches the other one now (as of the last step).
    bool IsTouching(const Collider2D* other) const;

    // Box2D fixtures of this collider (null entries: pieces with no usable shape).
    const std::vector<b2Fixture*>& fixtures() const;
    int shapeCount() const;

    // --- lifecycle ---
    void OnEnable() override;
    void OnDisable() override;

  protected:
    // Emits this collider's shapes, given the frame from the object's local
    // space into the body's. Use AddShape for each.
    virtual void BuildShapes(const ShapeFrame& frame) = 0;
    b2Fixture* AddShape(const b2Shape& shape);       // creates and keeps the fixture
    b2Fixture* CreateFixture(const b2Shape& shape);  // creates it only
    void DestroyFixture(b2Fixture* fixture);
    // Rebuilds every shape (after a property change), now when attached.
    void Rebuild();
    bool attached() const { return attached_ != nullptr; }
    void MarkShapesChanged();  // the body's mass data is due again
    const ShapeFrame& frame() const { return frame_; }

    // Fixture slots (PolygonCollider2D keeps one slot per piece).
    std::vector<b2Fixture*> fixtures_;

  private:
    // The world keeps the members from here to touchingPairs_ (see
    // PhysicsWorldImpl); the collider reads them and changes none but world_.
    friend class PhysicsWorldImpl;

    PhysicsWorld* world_ = nullptr;
    BodyRecord* attached_ = nullptr;  // the body this collider's fixtures are on
    bool pending_ = false;            // waiting in the world's attach list
    ShapeFrame frame_;
    std::uint32_t stamp_ = 0;  // own object's physicsStamp as last seen
    int layer_ = 0;            // layer the fixtures were filtered with
    std::uint64_t materialVersion_ = 0;
    int touchingPairs_ = 0;  // pair records naming this collider

    bool isTrigger_ = false;
    Vec2 offset_;
    std::shared_ptr<PhysicsMaterial2D> material_;
    float density_ = 1.0f;
};

class CircleCollider2D : public Collider2D {
  public:
    const char* TypeName() const override { return "CircleCollider2D"; }
    float radius() const { return radius_; }
    void SetRadius(float radius);  // > 0; default 0.5

  protected:
    void BuildShapes(const ShapeFrame& frame) override;

  private:
    float radius_ = 0.5f;
};

class BoxCollider2D : public Collider2D {
  public:
    const char* TypeName() const override { return "BoxCollider2D"; }
    Vec2 size() const { return size_; }
    void SetSize(Vec2 size);  // default (1, 1)
    // Rounds the corners: the box grows outward by this radius.
    float edgeRadius() const { return edgeRadius_; }
    void SetEdgeRadius(float radius);

  protected:
    void BuildShapes(const ShapeFrame& frame) override;

  private:
    Vec2 size_{1.0f, 1.0f};
    float edgeRadius_ = 0.0f;
};

// One closed outline of any shape, cut into convex pieces (one fixture each).
class PolygonCollider2D : public Collider2D {
  public:
    const char* TypeName() const override { return "PolygonCollider2D"; }

    // A closed outline in the object's local space, first point not repeated.
    // Concave and self-overlapping outlines (a stroke's) are fine.
    void SetPath(const std::vector<Vec2>& points);
    const std::vector<Vec2>& path() const { return path_; }

    // The stroke form, for a line while it is being drawn: plusSide[i] and
    // minusSide[i] face each other across centre point i. Only the pieces
    // whose corners changed since the last call are rebuilt, so adding a point
    // to a long stroke costs about what it does to a short one. A caller that
    // knows the first `unchanged` sections are the ones it gave last time (a
    // line growing at its end) passes that count, and they are not compared
    // again: the cost then does not grow with the line at all.
    void SetStrip(const std::vector<Vec2>& plusSide, const std::vector<Vec2>& minusSide, std::size_t unchanged = 0);

    // Convex pieces given ready-made (counter-clockwise, 3 to 8 corners each):
    // a shape built by the caller, such as the covered area of a long line.
    void SetPieces(std::vector<ConvexPiece> pieces);

    int pieceCount() const { return static_cast<int>(pieces_.size()); }
    // Pieces rebuilt by the last SetPath / SetStrip.
    int lastRebuiltPieces() const { return lastRebuilt_; }

  protected:
    void BuildShapes(const ShapeFrame& frame) override;

  private:
    // Replaces pieces [first, end) by `tail`, rebuilding only those that differ.
    void ApplyPieces(std::size_t first, std::vector<ConvexPiece> tail);
    b2Fixture* MakePieceFixture(const ConvexPiece& piece);

    std::vector<Vec2> path_;
    std::vector<Vec2> plus_;
    std::vector<Vec2> minus_;
    std::vector<ConvexPiece> pieces_;  // local space, one per fixture slot (count 0: none)
    int lastRebuilt_ = 0;
};

// A polyline of two-sided segments (not closed). Points closer than 0.005 are merged.
class EdgeCollider2D : public Collider2D {
  public:
    const char* TypeName() const override { return "EdgeCollider2D"; }
    const std::vector<Vec2>& points() const { return points_; }
    void SetPoints(const std::vector<Vec2>& points);

  protected:
    void BuildShapes(const ShapeFrame& frame) override;

  private:
    std::vector<Vec2> points_{Vec2{-0.5f, 0.0f}, Vec2{0.5f, 0.0f}};
};

}  // namespace ink
