// Asset names and fields of the physics components. Fields go through the
// components' setters, so an asset reads like code that sets them.
#include "platform/assets.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/physics/target_joint2d.h"
#include "platform/world_limits.h"

namespace ink {
namespace {

// A field read as V and handed to a setter of T. `check`, when given, names
// what is wrong with a value the setter would refuse, so that the asset's
// error line names the file and the field instead of the setter's own line.
template <class V, class T>
void Setter(TypeBuilder<T>& r, const char* name, void (T::*set)(V),
            std::string (*check)(const std::decay_t<V>&) = nullptr) {
    r.Custom(name, [set, check](T& c, const Json& j, LoadContext& ctx) {
        std::decay_t<V> v{};
        std::string e = FieldCodec<std::decay_t<V>>::Read(j, v, ctx);
        if (e.empty() && check) e = check(v);
        if (e.empty()) (c.*set)(v);
        return e;
    });
}

// What Box2D may be given: sizes, radii and places within the world.
std::string PositiveLength(const float& v) {
    return v > 0.0f && WithinWorld(v) ? "" : "expected a length above 0 and at most 10000";
}
std::string Length(const float& v) { return v >= 0.0f && WithinWorld(v) ? "" : "expected a length from 0 to 10000"; }
std::string Size(const Vec2& v) { return WithinWorld(v) ? "" : "expected a size of at most 10000 on each side"; }
std::string Place(const Vec2& v) { return WithinWorld(v) ? "" : "expected a place within 10000 units"; }
std::string Points(const std::vector<Vec2>& points) {
    for (std::size_t i = 0; i < points.size(); ++i)
        if (!WithinWorld(points[i])) return "point " + std::to_string(i) + ": expected a place within 10000 units";
    return "";
}
std::string Mass(const float& v) { return v > 0.0f && v <= 1.0e9f ? "" : "expected a mass above 0 and at most 1e9"; }

template <class T>
void ColliderFields(TypeBuilder<T>& r, bool withDensity) {
    Setter<bool, T>(r, "isTrigger", &Collider2D::SetIsTrigger);
    Setter<Vec2, T>(r, "offset", &Collider2D::SetOffset, Place);
    Setter<std::shared_ptr<PhysicsMaterial2D>, T>(r, "material", &Collider2D::SetSharedMaterial);
    if (withDensity) Setter<float, T>(r, "density", &Collider2D::SetDensity);
}

}  // namespace

INK_COMPONENT(Rigidbody2D, "Rigidbody2D") {
    Setter<RigidbodyType2D>(r, "bodyType", &Rigidbody2D::SetBodyType);
    Setter<float>(r, "mass", &Rigidbody2D::SetMass, Mass);
    Setter<bool>(r, "useAutoMass", &Rigidbody2D::SetUseAutoMass);
    Setter<float>(r, "gravityScale", &Rigidbody2D::SetGravityScale);
    Setter<float>(r, "drag", &Rigidbody2D::SetDrag);
    Setter<float>(r, "angularDrag", &Rigidbody2D::SetAngularDrag);
    Setter<bool>(r, "freezeRotation", &Rigidbody2D::SetFreezeRotation);
    Setter<Vec2>(r, "velocity", &Rigidbody2D::SetVelocity);
    Setter<float>(r, "angularVelocity", &Rigidbody2D::SetAngularVelocity);
    Setter<bool>(r, "simulated", &Rigidbody2D::SetSimulated);
    Setter<Vec2>(r, "centerOfMass", &Rigidbody2D::SetCenterOfMass, Place);
}

INK_COMPONENT(CircleCollider2D, "CircleCollider2D") {
    Setter<float>(r, "radius", &CircleCollider2D::SetRadius, PositiveLength);
    ColliderFields(r, true);
}

INK_COMPONENT(BoxCollider2D, "BoxCollider2D") {
    Setter<Vec2>(r, "size", &BoxCollider2D::SetSize, Size);
    Setter<float>(r, "edgeRadius", &BoxCollider2D::SetEdgeRadius, Length);
    ColliderFields(r, true);
}

INK_COMPONENT(PolygonCollider2D, "PolygonCollider2D") {
    Setter<const std::vector<Vec2>&>(r, "points", &PolygonCollider2D::SetPath, Points);
    ColliderFields(r, true);
}

INK_COMPONENT(EdgeCollider2D, "EdgeCollider2D") {
    Setter<const std::vector<Vec2>&>(r, "points", &EdgeCollider2D::SetPoints, Points);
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
