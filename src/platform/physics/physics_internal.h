// Internals shared by the physics components and the world. Game code uses
// the component headers and physics2d.h instead.
#pragma once

#include <box2d/box2d.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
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

struct PhysicsWorldImpl;

class InkContactFilter final : public b2ContactFilter {
  public:
    PhysicsWorldImpl* w = nullptr;
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
};

class InkContactListener final : public b2ContactListener {
  public:
    PhysicsWorldImpl* w = nullptr;
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
};

class InkDestructionListener final : public b2DestructionListener {
  public:
    void SayGoodbye(b2Joint* joint) override;
    void SayGoodbye(b2Fixture*) override {}
};

inline Collider2D* OwnerOf(const b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

struct PhysicsWorldImpl {
    explicit PhysicsWorldImpl(PhysicsWorld* owner);
    ~PhysicsWorldImpl();

    PhysicsWorld* owner;
    b2World world{b2Vec2(0.0f, -9.81f)};
    InkContactFilter filter;
    InkContactListener listener;
    InkDestructionListener destruction;
    b2Body* ground = nullptr;  // anchor of target joints

    std::vector<BodyRecord*> bodies;  // creation order; dead ones freed at the next flush
    int deadBodies = 0;
    std::map<std::uint64_t, BodyRecord*> implicitBodies;  // by object id
    std::vector<Collider2D*> pending;                     // colliders waiting to be attached
    std::vector<BodyRecord*> dirty;                       // mass data or orphans to apply
    std::vector<TargetJoint2D*> joints;
    bool jointsDirty = false;  // a joint to make or to update

    std::array<std::uint32_t, 32> collides;  // bit b of collides[a]: layers a and b collide
    bool queriesHitTriggers = true;
    bool queriesStartInColliders = true;
    std::uint64_t materialEpoch = 0;

    std::map<PairKey, PairState> pairs;
    std::vector<PairKey> activeTriggers;  // in the order they began
    std::vector<ContactEvent> events;
    bool flushing = false;

    // --- bodies and colliders ---
    // The enabled Rigidbody2D nearest above (or on) the object, or null.
    static Rigidbody2D* FindBodyAbove(const GameObject* go);
    BodyRecord* CreateRecord(GameObject* go, Rigidbody2D* rb, const b2BodyDef& def);
    void DestroyRecord(BodyRecord* r);
    BodyRecord* ImplicitBody(GameObject* go);
    void AddPending(Collider2D* c);
    void RemovePending(Collider2D* c);
    void Attach(Collider2D* c);
    void Detach(Collider2D* c);
    void DestroyFixturesNow(Collider2D* c);  // keeps the collider attached
    void RefreshFrame(Collider2D* c, BodyRecord* r);
    // Flips the collider's fixtures to its isTrigger in place (no rebuild).
    void SetSensor(Collider2D* c);
    void CheckLayer(Collider2D* c);
    void MarkDirty(BodyRecord* r);
    // Only dynamic bodies need their mass data at once; for the others it is
    // computed when asked for (or when they turn dynamic), unless `now`.
    void ApplyMass(BodyRecord* r, bool now = false);
    void ApplyMaterial(Collider2D* c);
    void UpdateJoint(TargetJoint2D* j);  // makes the joint when its body exists, pushes its settings
    // False when the collider's object is no longer under the body's object.
    bool FrameOf(const Collider2D* c, const BodyRecord* r, ShapeFrame* out) const;

    // --- per step ---
    void Flush();
    void PushTransforms(float dt);
    void PullTransforms();
    void Deliver();
    void RefilterAll();

    // --- contacts ---
    void PurgePairs(Collider2D* c);
    bool LayersCollide(int a, int b) const { return (collides[a & 31] >> (b & 31)) & 1u; }
    bool Queryable(const b2Fixture* f, std::uint32_t mask) const;
};

// The world of the running engine, or null before Engine::Init.
PhysicsWorld* CurrentPhysicsWorld();
b2BodyType ToBox2D(RigidbodyType2D type);
// A finite value, else `fallback` (a non-finite value from game code is logged).
float Finite(float v, float fallback, const char* what);
// `v` when it is finite and within the world (kMaxWorldExtent), else
// `fallback` with an error line naming `what`.
float InWorld(float v, float fallback, const char* what);

}  // namespace ink
