// Asset names and fields of the physics components. Fields go through the
// components' setters, so an asset reads like code that sets them.
#include "platform/assets.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/physics/target_joint2d.h"

namespace ink {
namespace {

// A field read as V and handed to a setter of T. A value the setter refuses
// (a negative mass, a size beyond the world) comes back to the asset loader,
// which names the file and the field.
template <class V, class T>
void Setter(TypeBuilder<T>& r, const char* name, void (T::*set)(V)) {
    r.Custom(name, [set](T& c, const Json& j, LoadContext& ctx) {
        std::decay_t<V> v{};
        std::string e = FieldCodec<std::decay_t<V>>::Read(j, v, ctx);
        if (e.empty()) (c.*set)(v);
        return e;
    });
}

template <class T>
void ColliderFields(TypeBuilder<T>& r, bool withDensity) {
    Setter<bool, T>(r, "isTrigger", &Collider2D::SetIsTrigger);
    Setter<Vec2, T>(r, "offset", &Collider2D::SetOffset);
    Setter<std::shared_ptr<PhysicsMaterial2D>, T>(r, "material", &Collider2D::SetSharedMaterial);
    if (withDensity) Setter<float, T>(r, "density", &Collider2D::SetDensity);
}

}  // namespace

INK_COMPONENT(Rigidbody2D, "Rigidbody2D") {
    Setter<RigidbodyType2D>(r, "bodyType", &Rigidbody2D::SetBodyType);
    Setter<float>(r, "mass", &Rigidbody2D::SetMass);
    Setter<bool>(r, "useAutoMass", &Rigidbody2D::SetUseAutoMass);
    Setter<float>(r, "gravityScale", &Rigidbody2D::SetGravityScale);
    Setter<float>(r, "drag", &Rigidbody2D::SetDrag);
    Setter<float>(r, "angularDrag", &Rigidbody2D::SetAngularDrag);
    Setter<bool>(r, "freezeRotation", &Rigidbody2D::SetFreezeRotation);
    Setter<Vec2>(r, "velocity", &Rigidbody2D::SetVelocity);
    Setter<float>(r, "angularVelocity", &Rigidbody2D::SetAngularVelocity);
    Setter<bool>(r, "simulated", &Rigidbody2D::SetSimulated);
    Setter<Vec2>(r, "centerOfMass", &Rigidbody2D::SetCenterOfMass);
}

INK_COMPONENT(CircleCollider2D, "CircleCollider2D") {
    Setter<float>(r, "radius", &CircleCollider2D::SetRadius);
    ColliderFields(r, true);
}

INK_COMPONENT(BoxCollider2D, "BoxCollider2D") {
    Setter<Vec2>(r, "size", &BoxCollider2D::SetSize);
    Setter<float>(r, "edgeRadius", &BoxCollider2D::SetEdgeRadius);
    ColliderFields(r, true);
}

INK_COMPONENT(PolygonCollider2D, "PolygonCollider2D") {
    Setter<const std::vector<Vec2>&>(r, "points", &PolygonCollider2D::SetPath);
    ColliderFields(r, true);
}

INK_COMPONENT(EdgeCollider2D, "EdgeCollider2D") {
    Setter<const std::vector<Vec2>&>(r, "points", &EdgeCollider2D::SetPoints);
    ColliderFields(r, false);
}

INK_COMPONENT(TargetJoint2D, "TargetJoint2D") {
    Setter<float>(r, "frequency", &TargetJoint2D::SetFrequency);
    Setter<float>(r, "dampingRatio", &TargetJoint2D::SetDampingRatio);
    Setter<float>(r, "maxForce", &TargetJoint2D::SetMaxForce);
    Setter<Vec2>(r, "anchor", &TargetJoint2D::SetAnchor);
    Setter<Vec2>(r, "target", &TargetJoint2D::SetTarget);
}

}  // namespace ink
