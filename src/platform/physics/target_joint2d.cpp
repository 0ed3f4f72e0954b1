/*
 * Holds the spring's settings and passes them to a Box2D mouse joint when there is one. Enabling
 * registers the component with the current world and disabling removes it; the setters work before
 * the joint exists, since their values are stored first.
 */
#include "platform/physics/target_joint2d.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/physics/physics_internal.h"

namespace ink {

TargetJoint2D::~TargetJoint2D() { OnDisable(); }

void TargetJoint2D::OnEnable() {
    PhysicsWorld* w = CurrentPhysicsWorld();
    // An already registered component is not added twice.
    if (!w || world_) return;
    world_ = w;
    w->impl().AddJoint(this);
}

void TargetJoint2D::OnDisable() {
    // Also makes the destructor's call harmless after a normal disable.
    if (!world_) return;
    world_->impl().RemoveJoint(this);
    world_ = nullptr;
}

Rigidbody2D* TargetJoint2D::attachedRigidbody() const { return joint_ ? jointBody_ : nullptr; }

void TargetJoint2D::SetTarget(Vec2 p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
        RefuseValue(*this, "TargetJoint2D", "target", "expected finite numbers");
        return;
    }
    target_ = p;
    // Marks the target as chosen by the caller, even if no joint exists yet.
    targetSet_ = true;
    if (joint_) joint_->SetTarget(b2Vec2(p.x, p.y));
}

void TargetJoint2D::SetAnchor(Vec2 p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
        RefuseValue(*this, "TargetJoint2D", "anchor", "expected finite numbers");
        return;
    }
    anchor_ = p;
    // The anchor is fixed when the joint is made: make it again.
    if (joint_ && world_) {
        world_->impl().world.DestroyJoint(joint_);
        // DestroyJoint frees the joint, so the pointers are cleared before the world is told of
        // the change.
        joint_ = nullptr;
        jointBody_ = nullptr;
        world_->impl().JointsChanged();
    }
}

void TargetJoint2D::SetFrequency(float hz) {
    if (!std::isfinite(hz) || hz <= 0.0f) {
        RefuseValue(*this, "TargetJoint2D", "frequency", "expected a finite number above 0 (hertz)");
        return;
    }
    frequency_ = hz;
    Apply();
}

void TargetJoint2D::SetDampingRatio(float ratio) {
    if (!std::isfinite(ratio) || ratio < 0.0f) {
        RefuseValue(*this, "TargetJoint2D", "dampingRatio", "expected a finite number of at least 0");
        return;
    }
    dampingRatio_ = ratio;
    Apply();
}

void TargetJoint2D::SetMaxForce(float force) {
    if (!std::isfinite(force) || force < 0.0f) {
        RefuseValue(*this, "TargetJoint2D", "maxForce", "expected a finite number of at least 0 (newtons)");
        return;
    }
    maxForce_ = force;
    Apply();
}

void TargetJoint2D::Apply() {
    if (!joint_) return;
    // Stiffness follows the body's mass, which may have changed.
    float stiffness = 0.0f, damping = 0.0f;
    // Converts hertz and ratio using the bodies' masses: for mass 1, 5 Hz and ratio 1, stiffness
    // is about 987 and damping about 62.8.
    b2LinearStiffness(stiffness, damping, frequency_, dampingRatio_, joint_->GetBodyA(), joint_->GetBodyB());
    joint_->SetStiffness(stiffness);
    joint_->SetDamping(damping);
    joint_->SetMaxForce(maxForce_);
    b2Vec2 t(target_.x, target_.y);
    // A new target wakes the body; skipping an equal one lets it stay asleep.
    if (!(joint_->GetTarget() == t)) joint_->SetTarget(t);
}

}  // namespace ink
