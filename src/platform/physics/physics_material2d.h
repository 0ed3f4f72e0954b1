// PhysicsMaterial2D: friction and bounciness shared by the colliders that use it.
//
// Materials are shared: every collider holding the same material sees its
// changes. A change reaches the fixtures (and the contacts already touching)
// before the next physics step or query, not at once. Named("Line") returns
// one instance per name for the whole process, so assets and code that name a
// material agree on it. A collider without a material uses the defaults below.
// Box2D mixes two touching materials: friction sqrt(a * b), bounciness max(a, b).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/asset_fields.h"

namespace ink {

constexpr float kDefaultFriction = 0.4f;
constexpr float kDefaultBounciness = 0.0f;

class PhysicsMaterial2D {
  public:
    explicit PhysicsMaterial2D(std::string name = "", float friction = kDefaultFriction,
                               float bounciness = kDefaultBounciness);

    // The shared material of this name, made with the default values on first use.
    static std::shared_ptr<PhysicsMaterial2D> Named(const std::string& name);

    const std::string& name() const { return name_; }
    float friction() const { return friction_; }
    float bounciness() const { return bounciness_; }
    // Negative or non-finite values are refused (logged) and leave the value as it was.
    void SetFriction(float friction);
    void SetBounciness(float bounciness);

    // Bumped on every change of this material.
    std::uint64_t version() const { return version_; }
    // Bumped on every change of any material: the physics world compares it
    // once per step to know whether to look for changed materials at all.
    static std::uint64_t changeEpoch();

  private:
    std::string name_;
    float friction_;
    float bounciness_;
    std::uint64_t version_ = 1;
};

// Assets name a material by a string: "material": "Line". null means none.
template <>
struct FieldCodec<std::shared_ptr<PhysicsMaterial2D>> {
    static std::string Read(const Json& j, std::shared_ptr<PhysicsMaterial2D>& out, LoadContext&);
};

}  // namespace ink
