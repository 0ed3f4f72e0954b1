// Physics2D: the queries and settings of the engine's physics world, and the
// records handed to collision callbacks.
//
// Every function works on PhysicsWorld::Get(); settings belong to that
// world, so Engine::Init starts from the defaults again (gravity (0, -9.81),
// queries hit triggers and colliders around their start, every layer collides
// with every layer).
//
// Queries see the bodies as of the last physics step, plus every collider and
// body added or changed since (those are applied before the query runs).
// Transforms moved by code reach the bodies at the next step; call
// SyncTransforms() to push them at once.
//
// Results are deterministic: hits sort by distance, ties and "first" results
// by creation order of the colliders, never by memory address.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "platform/layers.h"
#include "platform/math.h"

namespace ink {

class Collider2D;
class GameObject;
class Rigidbody2D;

struct ContactPoint2D {
    Vec2 point;   // world
    Vec2 normal;  // unit, from the other collider toward this one
};

// What OnCollisionEnter2D receives, seen from the receiving side.
struct Collision2D {
    Collider2D* collider = nullptr;  // this side's collider
    Collider2D* otherCollider = nullptr;
    Rigidbody2D* rigidbody = nullptr;       // attached to `collider` (null for a static collider)
    Rigidbody2D* otherRigidbody = nullptr;  // attached to `otherCollider`
    GameObject* gameObject = nullptr;       // the other collider's object
    std::array<ContactPoint2D, 2> contacts{};
    int contactCount = 0;
    // Velocity of the other side minus this side's, at the first contact
    // point, as the two met (before the impact was resolved).
    Vec2 relativeVelocity;

    const ContactPoint2D& GetContact(int i) const { return contacts[static_cast<std::size_t>(i & 1)]; }
};

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Rigidbody2D* rigidbody = nullptr;  // the collider's attached rigidbody, or null
    Vec2 point;                        // world
    Vec2 normal;                       // surface normal at the hit (-direction when the ray starts inside)
    float distance = 0.0f;             // from the origin, world units
    float fraction = 0.0f;             // distance / the ray's length
};

namespace Physics2D {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Rays longer than this (infinite ones included) are cut to this length.
constexpr float kMaxRayDistance = 10000.0f;

// Nearest collider along the ray, skipping layers outside `layerMask`. A
// collider containing the origin is hit at distance 0 (see
// queriesStartInColliders). A zero-length direction (or distance 0) makes a
// point query at the origin.
std::optional<RaycastHit2D> Raycast(Vec2 origin, Vec2 direction, float distance = kInfinity,
                                    std::uint32_t layerMask = Layers::kDefaultRaycast);
// Every collider along the ray, once each (a collider of many pieces is
// reported at its nearest piece), ordered by distance, ties by creation order.
std::vector<RaycastHit2D> RaycastAll(Vec2 origin, Vec2 direction, float distance = kInfinity,
                                     std::uint32_t layerMask = Layers::kDefaultRaycast);

// Whether the segment from `from` to `to` is clear: no collider on the layers
// of `layerMask` crosses it or holds its start (as RaycastAll would report
// them) other than those `mayCross` lets through. `mayCross` is asked once
// per collider met, and the pieces of a collider it let through cost next to
// nothing after that, so a segment over a long line of many pieces (a stroke
// crossing itself) costs about what it does over a short one.
bool SegmentClear(Vec2 from, Vec2 to, const std::function<bool(const Collider2D&)>& mayCross,
                  std::uint32_t layerMask = Layers::kDefaultRaycast);

// The first collider (creation order) containing the point. Edges contain nothing.
Collider2D* OverlapPoint(Vec2 point, std::uint32_t layerMask = Layers::kDefaultRaycast);
std::vector<Collider2D*> OverlapPointAll(Vec2 point, std::uint32_t layerMask = Layers::kDefaultRaycast);
// The first collider (creation order) overlapping the circle.
Collider2D* OverlapCircle(Vec2 center, float radius, std::uint32_t layerMask = Layers::kDefaultRaycast);
std::vector<Collider2D*> OverlapCircleAll(Vec2 center, float radius, std::uint32_t layerMask = Layers::kDefaultRaycast);

// The layer collision matrix. Triggers obey it too. A change applies to the
// very next step, contacts already touching included.
void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
bool GetIgnoreLayerCollision(int layerA, int layerB);

// Whether queries report trigger colliders (default true).
bool queriesHitTriggers();
void SetQueriesHitTriggers(bool on);
// Whether ray casts report the colliders their origin lies in (default true).
bool queriesStartInColliders();
void SetQueriesStartInColliders(bool on);

Vec2 gravity();
void SetGravity(Vec2 g);

// Pushes transforms edited by code into the bodies now, instead of at the next step.
void SyncTransforms();

}  // namespace Physics2D
}  // namespace ink
