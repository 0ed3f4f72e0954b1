/*
 * Stores the friction and bounciness of materials and lets the physics world notice when they
 * change. Each accepted change bumps two counters, the material's own version and one epoch for
 * the whole process, so a reader can compare the epoch first and look at single versions when it
 * has moved. Asset fields go through Named, so an asset and code that use the same name hold the
 * same instance.
 */
#include "platform/physics/physics_material2d.h"

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/assets.h"
#include "platform/log.h"

namespace ink {
namespace {

std::uint64_t g_materialEpoch = 1;

bool UsableCoefficient(float v, const std::string& name, const char* what) {
    if (std::isfinite(v) && v >= 0.0f) return true;
    Log::Error("PhysicsMaterial2D '" + name + "': " + what + " must be a finite value >= 0");
    return false;
}

}  // namespace

PhysicsMaterial2D::PhysicsMaterial2D(std::string name, float friction, float bounciness)
    : name_(std::move(name)), friction_(kDefaultFriction), bounciness_(kDefaultBounciness) {
    // The members already hold the defaults, so a refused argument leaves its default in place: a
    // friction of -1 gives 0.4.
    if (UsableCoefficient(friction, name_, "friction")) friction_ = friction;
    if (UsableCoefficient(bounciness, name_, "bounciness")) bounciness_ = bounciness;
}

std::shared_ptr<PhysicsMaterial2D> PhysicsMaterial2D::Named(const std::string& name) {
    // The registry owns a reference, so a named material and its changes last even while no
    // collider holds it.
    static std::map<std::string, std::shared_ptr<PhysicsMaterial2D>> registry;
    auto& slot = registry[name];
    if (!slot) slot = std::make_shared<PhysicsMaterial2D>(name);
    return slot;
}

void PhysicsMaterial2D::SetFriction(float friction) {
    // Setting the same value again bumps nothing and so costs the world no refresh. NaN equals
    // nothing, so it gets past the first test and is refused by the second.
    if (friction == friction_ || !UsableCoefficient(friction, name_, "friction")) return;
    friction_ = friction;
    ++version_;
    ++g_materialEpoch;
}

void PhysicsMaterial2D::SetBounciness(float bounciness) {
    if (bounciness == bounciness_ || !UsableCoefficient(bounciness, name_, "bounciness")) return;
    bounciness_ = bounciness;
    ++version_;
    ++g_materialEpoch;
}

std::uint64_t PhysicsMaterial2D::changeEpoch() { return g_materialEpoch; }

std::string FieldCodec<std::shared_ptr<PhysicsMaterial2D>>::Read(const Json& j, std::shared_ptr<PhysicsMaterial2D>& out,
                                                                 LoadContext&) {
    if (j.is_null()) {
        out.reset();
        return "";
    }
    if (!j.is_string() || j.get<std::string>().empty()) return "expected a material name or null";
    out = PhysicsMaterial2D::Named(j.get<std::string>());
    return "";
}

}  // namespace ink
