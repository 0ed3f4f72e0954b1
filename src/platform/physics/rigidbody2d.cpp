/*
 * Keeps the physics settings in the component's fields and mirrors them into a Box2D body while
 * one exists. Enabling builds the body from the fields and queues the colliders; disabling saves
 * the motion back into them. Damping, gravity and velocity go straight to the live body, while
 * changes that touch the mass data mark the record dirty for the world's next flush. Getters that
 * depend on computed mass force that flush first; pose and velocity are read from the body as it
 * stands. Without a body, pose comes from the object and velocity from the stored fields.
 */
#include "platform/physics/rigidbody2d.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/assets.h"
#include "platform/log.h"
#include "platform/physics/physics_internal.h"
#include "platform/world_limits.h"

namespace ink {

const char* RigidbodyTypeName(RigidbodyType2D type) {
    switch (type) {
        case RigidbodyType2D::Kinematic:
            return "Kinematic";
        case RigidbodyType2D::Static:
            return "Static";
        case RigidbodyType2D::Dynamic:
            break;
    }
    // Dynamic leaves the switch by break, so a value outside the enum gets this name too instead
    // of running off the end.
    return "Dynamic";
}

// Returns an empty string on success and the error text otherwise, leaving out untouched on
// failure. Names are compared with RigidbodyTypeName, so reading and naming cannot drift apart;
// the match is case-sensitive.
std::string FieldCodec<RigidbodyType2D>::Read(const Json& j, RigidbodyType2D& out, LoadContext&) {
    if (!j.is_string()) return "expected \"Dynamic\", \"Kinematic\" or \"Static\"";
    const std::string s = j.get<std::string>();
    for (RigidbodyType2D t : {RigidbodyType2D::Dynamic, RigidbodyType2D::Kinematic, RigidbodyType2D::Static})
        if (s == RigidbodyTypeName(t)) {
            out = t;
            return "";
        }
    return "unknown body type \"" + s + "\" (expected Dynamic, Kinematic or Static)";
}

Rigidbody2D::Rigidbody2D() = default;

Rigidbody2D::~Rigidbody2D() { DestroyBody(); }

void Rigidbody2D::OnEnable() { CreateBody(); }
void Rigidbody2D::OnDisable() { DestroyBody(); }

void Rigidbody2D::FlushWorld() const {
    if (world_) world_->impl().Flush();
}

void Rigidbody2D::EnsureMass() const {
    FlushWorld();
    // The flush may leave the mass data stale, so what is still flagged is computed here, just
    // before a getter reads the computed fields.
    if (world_ && record_ && massStale_) world_->impl().ApplyMass(record_, true);
}

void Rigidbody2D::CreateBody() {
    // A second enable keeps the existing body. With no current world nothing is made, and the
    // setters go on storing values for a later CreateBody.
    if (record_) return;
    PhysicsWorld* w = CurrentPhysicsWorld();
    if (!w) return;
    world_ = w;
    PhysicsWorldImpl& impl = w->impl();
    b2BodyDef def;
    def.type = ToBox2D(bodyType_);
    def.linearVelocity.Set(velocity_.x, velocity_.y);
    // Box2D works in radians and this class in degrees: 180 degrees per second becomes about 3.14.
    def.angularVelocity = angularVelocity_ * kDegToRad;
    def.linearDamping = drag_;
    def.angularDamping = angularDrag_;
    def.gravityScale = gravityScale_;
    def.fixedRotation = freezeRotation_;
    def.enabled = simulated_;
    record_ = impl.CreateRecord(gameObject(), this, def);
    impl.MarkDirty(record_);
    // Colliders here and below (down to the next body) move onto this body at
    // the next flush, whether they came before or after this component.
    std::vector<Collider2D*> cols;
    gameObject()->GetComponentsInChildren<Collider2D>(cols);
    for (Collider2D* c : cols) impl.AddPending(c);  // only those of this world
}

void Rigidbody2D::DestroyBody() {
    if (!record_ || !world_) return;
    // Keep the motion for when the body comes back.
    velocity_ = velocity();
    angularVelocity_ = angularVelocity();
    world_->impl().DestroyRecord(record_);
    record_ = nullptr;
    world_ = nullptr;
}

b2Body* Rigidbody2D::raw() const { return record_ ? record_->body : nullptr; }

b2Body* Rigidbody2D::body() const {
    FlushWorld();
    return raw();
}

// --- kind and mass ---

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    if (type == bodyType_) return;
    bodyType_ = type;
    if (b2Body* b = raw()) {
        b->SetType(ToBox2D(type));  // resets Box2D's mass data: ours is applied again
        world_->impl().MarkDirty(record_);
    }
}

float Rigidbody2D::mass() const {
    // A fixed mass needs no flush, since it does not depend on the colliders.
    if (!useAutoMass_) return mass_;
    EnsureMass();
    return computedMass_;
}

void Rigidbody2D::SetMass(float mass) {
    // Past a billion the ratio to the game's other bodies (a few units)
    // breaks the solver's tolerances.
    constexpr float kMaxMass = 1.0e9f;
    // The negated comparisons also refuse NaN, for which each comparison is false; infinity fails
    // the upper limit.
    if (!(mass > 0.0f) || !(mass <= kMaxMass)) {
        RefuseValue(*this, "Rigidbody2D", "mass", "expected a mass above 0 and at most 1e9");
        return;
    }
    mass_ = mass;
    if (record_) world_->impl().MarkDirty(record_);
}

void Rigidbody2D::SetUseAutoMass(bool on) {
    if (on == useAutoMass_) return;
    useAutoMass_ = on;
    if (record_) world_->impl().MarkDirty(record_);
}

Vec2 Rigidbody2D::centerOfMass() const {
    EnsureMass();
    // With no body the computed centre may be left over from an earlier one, so the custom centre
    // is reported, or the local origin when none is set.
    return record_ ? computedCenter_ : (customCenter_ ? centerOfMass_ : Vec2{});
}

void Rigidbody2D::SetCenterOfMass(Vec2 local) {
    if (!WithinWorld(local)) {
        RefuseValue(*this, "Rigidbody2D", "centerOfMass", "expected a place within 10000 units");
        return;
    }
    customCenter_ = true;
    centerOfMass_ = local;
    if (record_) world_->impl().MarkDirty(record_);
}

void Rigidbody2D::ResetCenterOfMass() {
    customCenter_ = false;
    if (record_) world_->impl().MarkDirty(record_);
}

Vec2 Rigidbody2D::worldCenterOfMass() const {
    EnsureMass();
    if (b2Body* b = raw()) {
        // The computed centre is in body space. GetWorldPoint turns and shifts it: centre (1, 0)
        // on a body at (5, 5) rotated 90 degrees gives (5, 6).
        b2Vec2 c = b->GetWorldPoint(b2Vec2(computedCenter_.x, computedCenter_.y));
        return {c.x, c.y};
    }
    return gameObject() ? gameObject()->position().xy() : Vec2{};
}

float Rigidbody2D::inertia() const {
    EnsureMass();
    // There is no separate fallback: without a body this is the last computed value, or 0 if none
    // was ever computed.
    return computedInertia_;
}

// --- motion ---

Vec2 Rigidbody2D::velocity() const {
    if (b2Body* b = raw()) {
        const b2Vec2& v = b->GetLinearVelocity();
        return {v.x, v.y};
    }
    return velocity_;
}

void Rigidbody2D::SetVelocity(Vec2 v) {
    v = {Finite(v.x, 0.0f, "velocity.x"), Finite(v.y, 0.0f, "velocity.y")};
    // Stored even when a body exists, though the getter then prefers the body. The simulation does
    // not update this copy; DestroyBody refreshes it.
    velocity_ = v;
    if (b2Body* b = raw()) b->SetLinearVelocity(b2Vec2(v.x, v.y));
}

float Rigidbody2D::angularVelocity() const {
    if (b2Body* b = raw()) return b->GetAngularVelocity() * kRadToDeg;
    return angularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    angularVelocity_ = Finite(degreesPerSecond, 0.0f, "angularVelocity");
    if (b2Body* b = raw()) b->SetAngularVelocity(angularVelocity_ * kDegToRad);
}

void Rigidbody2D::SetGravityScale(float scale) {
    gravityScale_ = Finite(scale, 1.0f, "gravityScale");
    if (b2Body* b = raw()) b->SetGravityScale(gravityScale_);
}

void Rigidbody2D::SetDrag(float drag) {
    // The finite test is needed beside the sign test, because NaN < 0 is false and would slip
    // through.
    if (!std::isfinite(drag) || drag < 0.0f) {
        RefuseValue(*this, "Rigidbody2D", "drag", "expected a finite number of at least 0");
        return;
    }
    drag_ = drag;
    if (b2Body* b = raw()) b->SetLinearDamping(drag);
}

void Rigidbody2D::SetAngularDrag(float drag) {
    if (!std::isfinite(drag) || drag < 0.0f) {
        RefuseValue(*this, "Rigidbody2D", "angularDrag", "expected a finite number of at least 0");
        return;
    }
    angularDrag_ = drag;
    if (b2Body* b = raw()) b->SetAngularDamping(drag);
}

void Rigidbody2D::SetFreezeRotation(bool on) {
    if (on == freezeRotation_) return;
    freezeRotation_ = on;
    if (b2Body* b = raw()) {
        b->SetFixedRotation(on);  // resets Box2D's mass data: ours is applied again
        world_->impl().MarkDirty(record_);
    }
}

void Rigidbody2D::SetSimulated(bool on) {
    if (on == simulated_) return;
    simulated_ = on;
    // The record and its body stay in place, so turning simulation back on needs no rebuild.
    if (b2Body* b = raw()) b->SetEnabled(on);
}

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
    b2Body* b = raw();
    // Forces are not stored for later: without a body the call has no effect. The same goes for
    // AddForceAtPosition and AddTorque.
    if (!b) return;
    if (!std::isfinite(force.x) || !std::isfinite(force.y)) {
        Log::Error("Rigidbody2D: AddForce with a non-finite force ignored");
        return;
    }
    if (mode == ForceMode2D::Impulse) {
        // An impulse changes velocity at once: 10 on a mass of 2 adds 5 units per second, so a
        // pending mass change must be applied first. A force is only accumulated, and Box2D
        // divides it by the mass during the step.
        FlushWorld();  // the impulse divides by the mass now
        b->ApplyLinearImpulseToCenter(b2Vec2(force.x, force.y), true);
    } else {
        b->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
    }
}

void Rigidbody2D::AddForceAtPosition(Vec2 force, Vec2 point, ForceMode2D mode) {
    b2Body* b = raw();
    if (!b) return;
    if (!std::isfinite(force.x) || !std::isfinite(force.y) || !std::isfinite(point.x) || !std::isfinite(point.y)) {
        Log::Error("Rigidbody2D: AddForceAtPosition with a non-finite value ignored");
        return;
    }
    if (mode == ForceMode2D::Impulse) {
        // An impulse off the centre of mass also adds spin, so the centre and the inertia must be
        // current as well as the mass.
        FlushWorld();
        b->ApplyLinearImpulse(b2Vec2(force.x, force.y), b2Vec2(point.x, point.y), true);
    } else {
        b->ApplyForce(b2Vec2(force.x, force.y), b2Vec2(point.x, point.y), true);
    }
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    b2Body* b = raw();
    if (!b) return;
    if (!std::isfinite(torque)) {
        Log::Error("Rigidbody2D: AddTorque with a non-finite torque ignored");
        return;
    }
    if (mode == ForceMode2D::Impulse) {
        // Box2D divides the angular impulse by the inertia immediately, so pending collider or
        // mass changes have to be in place.
        FlushWorld();
        b->ApplyAngularImpulse(torque, true);
    } else {
        b->ApplyTorque(torque, true);
    }
}

void Rigidbody2D::MovePosition(Vec2 p) {
    if (!record_ || !std::isfinite(p.x) || !std::isfinite(p.y)) return;
    // Only records a request; the body does not move here. A second call before the request is
    // used replaces the target, and position and rotation have separate flags, so either can be
    // requested alone.
    record_->movePosition = true;
    record_->moveTarget = p;
}

void Rigidbody2D::MoveRotation(float degrees) {
    if (!record_ || !std::isfinite(degrees)) return;
    record_->moveRotation = true;
    // Kept in radians, unlike the public angle: 90 degrees is stored as about 1.571.
    record_->moveAngle = degrees * kDegToRad;
}

Vec2 Rigidbody2D::position() const {
    if (b2Body* b = raw()) return {b->GetPosition().x, b->GetPosition().y};
    return gameObject() ? gameObject()->position().xy() : Vec2{};
}

float Rigidbody2D::rotation() const {
    if (b2Body* b = raw()) return b->GetAngle() * kRadToDeg;
    return gameObject() ? gameObject()->rotation() : 0.0f;
}

bool Rigidbody2D::IsAwake() const {
    b2Body* b = raw();
    return b && b->IsAwake();
}

void Rigidbody2D::WakeUp() {
    if (b2Body* b = raw()) b->SetAwake(true);
}

void Rigidbody2D::Sleep() {
    // Putting a Box2D body to sleep also zeroes its velocities and clears accumulated forces, so
    // waking it does not resume the old motion.
    if (b2Body* b = raw()) b->SetAwake(false);
}

}  // namespace ink
