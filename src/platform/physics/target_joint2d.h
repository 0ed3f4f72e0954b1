// TargetJoint2D: a spring that pulls its object's Rigidbody2D toward a world
// target (a Box2D mouse joint). The anchor is a point of the body in its
// local space; the spring pulls that point.
//
// The joint exists while this component and the Rigidbody2D on the same object
// are enabled (it is made again when the body is). Until SetTarget is called
// the target is where the anchor was when the joint was first made, so adding
// the joint does not move anything. The target never follows the body by itself.
#pragma once

#include "platform/object.h"

class b2MouseJoint;

namespace ink {

class PhysicsWorld;
class Rigidbody2D;
class PhysicsWorldImpl;
class InkDestructionListener;

class TargetJoint2D : public Component {
  public:
    ~TargetJoint2D() override;
    const char* TypeName() const override { return "TargetJoint2D"; }

    Vec2 target() const { return target_; }
    void SetTarget(Vec2 worldPoint);
    Vec2 anchor() const { return anchor_; }
    void SetAnchor(Vec2 localPoint);
    // Spring frequency in Hz (> 0, default 5) and damping ratio (>= 0, default 1).
    float frequency() const { return frequency_; }
    void SetFrequency(float hz);
    float dampingRatio() const { return dampingRatio_; }
    void SetDampingRatio(float ratio);
    // The largest force the spring may apply (>= 0, default 10000).
    float maxForce() const { return maxForce_; }
    void SetMaxForce(float force);
    bool autoConfigureTarget() const { return false; }

    Rigidbody2D* attachedRigidbody() const;
    b2MouseJoint* joint() const { return joint_; }

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsWorldImpl;
    void Apply();  // pushes the settings into the joint

    PhysicsWorld* world_ = nullptr;
    b2MouseJoint* joint_ = nullptr;
    Rigidbody2D* jointBody_ = nullptr;
    bool targetSet_ = false;
    Vec2 target_;
    Vec2 anchor_;
    float frequency_ = 5.0f;
    float dampingRatio_ = 1.0f;
    float maxForce_ = 10000.0f;
};

}  // namespace ink
