// Internals shared by the physics components and the world. Game code uses
// the component headers and physics2d.h instead.
#pragma once

#include <box2d/box2d.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/math.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/physics2d.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/physics/target_joint2d.h"

namespace ink {

// One Box2D body and the colliders on it.
struct BodyRecord {
    b2Body* body = nullptr;
    GameObject* object = nullptr;
    Rigidbody2D* rigidbody = nullptr;    // null: the implicit static body of `object`
    std::vector<Collider2D*> colliders;  // creation order
    // Fixtures of colliders that left, destroyed at the next flush unless the
    // body goes first (then they go with it, at no cost).
    std::vector<b2Fixture*> orphans;
    std::uint32_t stamp = 0;  // object's physicsStamp as last synced
    Vec2 position;            // object's world pose as last synced
    float rotation = 0.0f;    // degrees
    b2Vec2 pulledPosition;    // body pose as last synced
    float pulledAngle = 0.0f;
    Vec2 scale{1.0f, 1.0f};  // object's lossy scale the shapes were built with
    bool dirty = false;      // in the world's dirty list (mass and orphans)
    bool dead = false;
    bool childColliders = false;  // some collider sits on another object than `object`
    // MovePosition / MoveRotation for the next step.
    bool movePosition = false;
    bool moveRotation = false;
    bool moved = false;
    Vec2 moveTarget;
    float moveAngle = 0.0f;  // radians
    b2Vec2 savedVelocity;
    float savedAngularVelocity = 0.0f;
};

using PairKey = std::pair<std::uint64_t, std::uint64_t>;  // collider orders, smaller first

struct PairState {
    Collider2D* a = nullptr;
    Collider2D* b = nullptr;
    int touching = 0;  // touching fixture pairs
    bool trigger = false;
};

struct ContactEvent {
    Collider2D* a = nullptr;  // Box2D's fixture A side
    Collider2D* b = nullptr;
    std::weak_ptr<char> lifeA;
    std::weak_ptr<char> lifeB;
    bool trigger = false;
    std::array<Vec2, 2> points{};
    int pointCount = 0;
    Vec2 normal;  // from A toward B
    Vec2 velocityA;
    Vec2 velocityB;
};

inline Collider2D* OwnerOf(const b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

// The world behind PhysicsWorld. Beside Box2D it keeps its own books, and
// those stay private: which colliders wait to be attached (the attach list
// and each collider's pending_ flag), which bodies need their mass data again
// (the dirty list and each record's dirty flag), the records of dead bodies
// still to free, and the pairs of touching colliders (each pair's record,
// the triggers among them, and each collider's count of pairs naming it).
// The components change them only through the operations below, and
// CheckInvariants() checks them after every step where INK_CHECK_INVARIANTS
// is on.
class PhysicsWorldImpl {
  public:
    explicit PhysicsWorldImpl(PhysicsWorld* owner);
    ~PhysicsWorldImpl();
    PhysicsWorldImpl(const PhysicsWorldImpl&) = delete;
    PhysicsWorldImpl& operator=(const PhysicsWorldImpl&) = delete;

    b2World world{b2Vec2(0.0f, -9.81f)};  // queries and gravity read it directly
    // Query settings (Physics2D::queriesHitTriggers and queriesStartInColliders).
    bool queriesHitTriggers = true;
    bool queriesStartInColliders = true;

    // --- bodies and colliders (Rigidbody2D, Collider2D) ---
    // The enabled Rigidbody2D nearest above (or on) the object, or null.
    static Rigidbody2D* FindBodyAbove(const GameObject* go);
    BodyRecord* CreateRecord(GameObject* go, Rigidbody2D* rb, const b2BodyDef& def);
    void DestroyRecord(BodyRecord* r);
    void AddPending(Collider2D* c);
    void RemovePending(Collider2D* c);
    void Detach(Collider2D* c);
    void DestroyFixturesNow(Collider2D* c);  // keeps the collider attached
    // Flips the collider's fixtures to its isTrigger in place (no rebuild).
    void SetSensor(Collider2D* c);
    void MarkDirty(BodyRecord* r);
    // Only dynamic bodies need their mass data at once; for the others it is
    // computed when asked for (or when they turn dynamic), unless `now`.
    void ApplyMass(BodyRecord* r, bool now = false);
    void ApplyMaterial(Collider2D* c);

    // --- target joints (TargetJoint2D) ---
    void AddJoint(TargetJoint2D* j);
    void RemoveJoint(TargetJoint2D* j);  // destroys its Box2D joint
    // A joint to make again or to update at the next flush.
    void JointsChanged() { jointsDirty_ = true; }

    // --- contacts and layers (Collider2D, Physics2D) ---
    // Whether the two colliders touch as of the last step.
    bool Touching(const Collider2D* a, const Collider2D* b) const;
    bool LayersCollide(int a, int b) const { return (collides_[a & 31] >> (b & 31)) & 1u; }
    // Lets layers a and b collide or not; fixtures are filtered again on a change.
    void SetLayersCollide(int a, int b, bool collide);
    bool Queryable(const b2Fixture* f, std::uint32_t mask) const;

    // --- per step (PhysicsWorld) ---
    void Flush();
    // Game-side edits into Box2D, body by body: see the steps it is made of.
    void PushTransforms(float dt);
    void PullTransforms();
    void Deliver();
    // Checks the books against each other and stops the program on a slip,
    // in builds with INK_CHECK_INVARIANTS; nothing in other builds.
    void CheckInvariants() const;

  private:
    class ContactFilter final : public b2ContactFilter {
      public:
        PhysicsWorldImpl* w = nullptr;
        bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
    };
    // Inside Box2D's step: records only, delivered after the step.
    class ContactListener final : public b2ContactListener {
      public:
        PhysicsWorldImpl* w = nullptr;
        void BeginContact(b2Contact* contact) override { w->BeginPair(contact); }
        void EndContact(b2Contact* contact) override { w->EndPair(contact); }
    };
    class DestructionListener final : public b2DestructionListener {
      public:
        PhysicsWorldImpl* w = nullptr;
        void SayGoodbye(b2Joint* joint) override { w->JointGone(joint); }
        void SayGoodbye(b2Fixture*) override {}
    };

    // --- bodies and colliders ---
    BodyRecord* ImplicitBody(GameObject* go);
    void Attach(Collider2D* c);
    void RefreshFrame(Collider2D* c, BodyRecord* r);
    void CheckLayer(Collider2D* c);
    // False when the collider's object is no longer under the body's object.
    bool FrameOf(const Collider2D* c, const BodyRecord* r, ShapeFrame* out) const;
    void UpdateJoint(TargetJoint2D* j);  // makes the joint when its body exists, pushes its settings
    void JointGone(b2Joint* joint);      // Box2D destroyed it with its body

    // --- the steps of PushTransforms ---
    // The object's pose was set from game code: the body jumps there.
    void Teleport(BodyRecord* r);
    // The object's scale changed: the shapes are made again at the new scale.
    void Rescale(BodyRecord* r);
    // The object's layer changed: its own colliders' fixtures are filtered again.
    void RefilterOwnColliders(BodyRecord* r);
    // A static object moved under a Rigidbody2D joins that body.
    void JoinBodyAbove(BodyRecord* r);
    // Colliders on children edited since the last step: new frames and layers.
    void SyncChildColliders(BodyRecord* r);
    // MovePosition / MoveRotation asked for the coming step.
    void ApplyMoves(BodyRecord* r, float dt);

    // --- contacts ---
    void BeginPair(b2Contact* contact);
    void EndPair(b2Contact* contact);
    void PurgePairs(Collider2D* c);
    void RefilterAll();

    PhysicsWorld* owner_;
    ContactFilter filter_;
    ContactListener listener_;
    DestructionListener destruction_;
    b2Body* ground_ = nullptr;  // anchor of target joints

    std::vector<BodyRecord*> bodies_;                      // creation order; dead ones freed at the next flush
    int deadBodies_ = 0;                                   // dead records in bodies_
    std::map<std::uint64_t, BodyRecord*> implicitBodies_;  // by object id
    std::vector<Collider2D*> pendingColliders_;            // waiting to be attached
    std::vector<BodyRecord*> dirtyBodies_;                 // mass data or orphans to apply
    std::vector<TargetJoint2D*> joints_;
    bool jointsDirty_ = false;  // a joint to make or to update

    std::array<std::uint32_t, 32> collides_;  // bit b of collides_[a]: layers a and b collide
    std::uint64_t materialEpoch_ = 0;

    std::map<PairKey, PairState> pairs_;
    std::vector<PairKey> activeTriggers_;  // in the order they began
    std::vector<ContactEvent> events_;
    bool flushing_ = false;
};

// The world of the running engine, or null before Engine::Init.
PhysicsWorld* CurrentPhysicsWorld();
b2BodyType ToBox2D(RigidbodyType2D type);
// Refuses a value handed to a setter of `c`, a component of kind `type`
// (see platform/refusal.h: an asset's error line while an asset is loaded).
void RefuseValue(const Component& c, const char* type, const char* field, std::string_view problem);
// A finite value, else `fallback` (a non-finite value from game code is logged).
float Finite(float v, float fallback, const char* what);
// `v` when it is finite and within the world (kMaxWorldExtent), else
// `fallback` with an error line naming `what`.
float InWorld(float v, float fallback, const char* what);

}  // namespace ink
