// Rigidbody2D: puts its object under physics control.
//
// The body is made when the component is enabled (from the object's world
// position and rotation) and goes away when it is disabled or destroyed. The
// colliders on this object and on its children (down to the next Rigidbody2D)
// become the body's shapes, whichever of them was added first.
//
// After every physics step a moving body writes its pose into its object; a
// transform moved by code is pushed into the body before the next step (for a
// kinematic or dynamic body that is a teleport, velocity kept).
//
// Mass: with useAutoMass the mass is the sum of collider area x density; else
// it is exactly mass(), with the rotational inertia scaled from the colliders'
// shapes. The mass data is computed once per batch of changes (colliders
// added, resized, removed...), before the next step or query.
//
// Units: world units, seconds, degrees (rotation and angular velocity).
#pragma once

#include "platform/asset_fields.h"
#include "platform/object.h"

class b2Body;

namespace ink {

class PhysicsWorld;
struct BodyRecord;
class PhysicsWorldImpl;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
const char* RigidbodyTypeName(RigidbodyType2D type);

// Force: applied over the next step (newtons). Impulse: an instant change of momentum.
enum class ForceMode2D { Force, Impulse };

class Rigidbody2D : public Component {
  public:
    Rigidbody2D();
    ~Rigidbody2D() override;
    const char* TypeName() const override { return "Rigidbody2D"; }

    // --- kind and mass ---
    RigidbodyType2D bodyType() const { return bodyType_; }
    void SetBodyType(RigidbodyType2D type);  // at any time, also while simulating
    bool isKinematic() const { return bodyType_ == RigidbodyType2D::Kinematic; }

    // The body's mass: the set value, or the computed one with useAutoMass.
    float mass() const;
    void SetMass(float mass);  // > 0
    bool useAutoMass() const { return useAutoMass_; }
    void SetUseAutoMass(bool on);
    // Local space. Setting it overrides the centre computed from the colliders.
    Vec2 centerOfMass() const;
    void SetCenterOfMass(Vec2 local);
    void ResetCenterOfMass();  // back to the colliders' centre
    Vec2 worldCenterOfMass() const;
    float inertia() const;  // about the centre of mass

    // --- motion ---
    Vec2 velocity() const;
    void SetVelocity(Vec2 v);
    float angularVelocity() const;  // degrees per second, counter-clockwise
    void SetAngularVelocity(float degreesPerSecond);
    float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float scale);
    float drag() const { return drag_; }  // linear damping
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    bool freezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool on);
    // False takes the body out of the simulation (no contacts, no queries) without removing it.
    bool simulated() const { return simulated_; }
    void SetSimulated(bool on);

    // World force through the centre of mass.
    void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

    // Moves a kinematic body to the point over the next step, so that what it
    // pushes is pushed smoothly (a transform edit would teleport it instead).
    // Works on dynamic bodies too.
    void MovePosition(Vec2 worldPosition);
    void MoveRotation(float degrees);

    // The body's pose (equal to the object's after each step).
    Vec2 position() const;
    float rotation() const;  // degrees

    bool IsAwake() const;
    void WakeUp();
    void Sleep();

    // The Box2D body, or null while disabled, with every pending change
    // applied. For what this class does not cover.
    b2Body* body() const;

    // --- lifecycle ---
    void OnEnable() override;
    void OnDisable() override;

  private:
    // The world reads the settings below for the mass data, writes the
    // computed* results and massStale_, and forgets record_ and world_ when
    // it goes first (see PhysicsWorldImpl).
    friend class PhysicsWorldImpl;
    void CreateBody();
    void DestroyBody();
    void FlushWorld() const;
    void EnsureMass() const;  // FlushWorld, and the mass data of a non-dynamic body
    b2Body* raw() const;      // the body as it is

    PhysicsWorld* world_ = nullptr;
    BodyRecord* record_ = nullptr;

    RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
    float mass_ = 1.0f;
    bool useAutoMass_ = false;
    bool customCenter_ = false;
    Vec2 centerOfMass_;
    float gravityScale_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool freezeRotation_ = false;
    bool simulated_ = true;
    // Kept while there is no body, given to the body when it is made.
    Vec2 velocity_;
    float angularVelocity_ = 0.0f;
    // Computed by the world when it applies the mass data.
    float computedMass_ = 1.0f;
    float computedInertia_ = 0.0f;
    Vec2 computedCenter_;
    bool massStale_ = false;
};

template <>
struct FieldCodec<RigidbodyType2D> {
    // "Dynamic", "Kinematic" or "Static".
    static std::string Read(const Json& j, RigidbodyType2D& out, LoadContext&);
};

}  // namespace ink
