#include "platform/physics/target_joint2d.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/physics/physics_internal.h"

namespace ink {

TargetJoint2D::~TargetJoint2D() { OnDisable(); }

void TargetJoint2D::OnEnable() {
    PhysicsWorld* w = CurrentPhysicsWorld();
    if (!w || world_) return;
    world_ = w;
    w->impl().joints.push_back(this);
    w->impl().jointsDirty = true;
}

void TargetJoint2D::OnDisable() {
    if (!world_) return;
    PhysicsWorldImpl& w = world_->impl();
    if (joint_) w.world.DestroyJoint(joint_);
    joint_ = nullptr;
    jointBody_ = nullptr;
    auto it = std::find(w.joints.begin(), w.joints.end(), this);
    if (it != w.joints.end()) w.joints.erase(it);
    world_ = nullptr;
}

Rigidbody2D* TargetJoint2D::attachedRigidbody() const { return joint_ ? jointBody_ : nullptr; }

void TargetJoint2D::SetTarget(Vec2 p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
        Log::Error("TargetJoint2D: target must be finite");
        return;
    }
    target_ = p;
    targetSet_ = true;
    if (joint_) joint_->SetTarget(b2Vec2(p.x, p.y));
}

void TargetJoint2D::SetAnchor(Vec2 p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
        Log::Error("TargetJoint2D: anchor must be finite");
        return;
    }
    anchor_ = p;
    // The anchor is fixed when the joint is made: make it again.
    if (joint_ && world_) {
        world_->impl().world.DestroyJoint(joint_);
        joint_ = nullptr;
        jointBody_ = nullptr;
        world_->impl().jointsDirty = true;
    }
}

void TargetJoint2D::SetFrequency(float hz) {
    if (!std::isfinite(hz) || hz <= 0.0f) {
        Log::Error("TargetJoint2D: frequency must be a finite value > 0");
        return;
    }
    frequency_ = hz;
    Apply();
}

void TargetJoint2D::SetDampingRatio(float ratio) {
    if (!std::isfinite(ratio) || ratio < 0.0f) {
        Log::Error("TargetJoint2D: dampingRatio must be a finite value >= 0");
        return;
    }
    dampingRatio_ = ratio;
    Apply();
}

void TargetJoint2D::SetMaxForce(float force) {
    if (!std::isfinite(force) || force < 0.0f) {
        Log::Error("TargetJoint2D: maxForce must be a finite value >= 0");
        return;
    }
    maxForce_ = force;
    Apply();
}

void TargetJoint2D::Apply() {
    if (!joint_) return;
    // Stiffness follows the body's mass, which may have changed.
    float stiffness = 0.0f, damping = 0.0f;
    b2LinearStiffness(stiffness, damping, frequency_, dampingRatio_, joint_->GetBodyA(), joint_->GetBodyB());
    joint_->SetStiffness(stiffness);
    joint_->SetDamping(damping);
    joint_->SetMaxForce(maxForce_);
    b2Vec2 t(target_.x, target_.y);
    if (!(joint_->GetTarget() == t)) joint_->SetTarget(t);
}

}  // namespace ink
