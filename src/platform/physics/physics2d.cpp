/*
 * Turns point, circle, ray and segment questions into Box2D queries and answers them per collider
 * instead of per fixture. Queries reach the current world through Ready(), which flushes it first,
 * while the settings accessors take the world directly. Box2D hands candidate fixtures to small
 * callback objects that filter them with Queryable; their owners are then reduced to one entry per
 * collider, in collider order for overlaps and by distance for rays. SegmentClear needs only a yes
 * or no, so it walks the broad phase itself and stops at the first blocker. With no current world,
 * queries come back empty, SegmentClear answers true, getters return defaults and setters do
 * nothing.
 */
#include "platform/physics/physics2d.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/shape_util.h"

namespace ink::Physics2D {
namespace {

// Flush() has to run before the Box2D world is queried, so a new query should get its world here
// and not from CurrentPhysicsWorld(). Null means there is no world, and each caller picks its own
// answer for that.
PhysicsWorldImpl* Ready() {
    PhysicsWorld* w = CurrentPhysicsWorld();
    if (!w) return nullptr;
    w->impl().Flush();
    return &w->impl();
}

// The one ordering shared by Unique and by the binary search in Cast; the two must keep using the
// same one.
bool ByOrder(const Collider2D* a, const Collider2D* b) { return a->order() < b->order(); }

// Every queryable fixture whose shape contains the point, by collider.
class PointQuery final : public b2QueryCallback {
  public:
    PointQuery(const PhysicsWorldImpl& w, b2Vec2 p, std::uint32_t mask) : w_(w), p_(p), mask_(mask) {}
    // QueryAABB reports fixtures by their bounding boxes, which are larger than the shapes, so
    // TestPoint makes the real decision. A collider with several fixtures over the point is pushed
    // once for each; Unique removes the repeats. Returning true keeps the query going.
    bool ReportFixture(b2Fixture* f) override {
        if (w_.Queryable(f, mask_) && f->TestPoint(p_)) found.push_back(OwnerOf(f));
        return true;
    }
    std::vector<Collider2D*> found;

  private:
    const PhysicsWorldImpl& w_;
    b2Vec2 p_;
    std::uint32_t mask_;
};

class CircleQuery final : public b2QueryCallback {
  public:
    CircleQuery(const PhysicsWorldImpl& w, b2Vec2 c, float r, std::uint32_t mask) : w_(w), mask_(mask) {
        // The centre is stored in world coordinates inside the shape itself, which is why the
        // circle is tested with an identity transform while the fixture's shape uses its body's
        // transform.
        circle_.m_p = c;
        circle_.m_radius = r;
        identity_.SetIdentity();
    }
    bool ReportFixture(b2Fixture* f) override {
        if (w_.Queryable(f, mask_) &&
            b2TestOverlap(&circle_, 0, f->GetShape(), 0, identity_, f->GetBody()->GetTransform()))
            found.push_back(OwnerOf(f));
        return true;
    }
    std::vector<Collider2D*> found;

  private:
    const PhysicsWorldImpl& w_;
    b2CircleShape circle_;
    b2Transform identity_;
    std::uint32_t mask_;
};

class RayQuery final : public b2RayCastCallback {
  public:
    RayQuery(const PhysicsWorldImpl& w, std::uint32_t mask, bool nearestOnly)
        : w_(w), mask_(mask), nearestOnly_(nearestOnly) {}
    float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        if (!w_.Queryable(f, mask_)) return -1.0f;  // ignore, go on
        hits.push_back({OwnerOf(f), point, normal, fraction});
        // The return value steers Box2D: returning the fraction cuts the ray there, so after a hit
        // at 0.6 only shapes nearer than that are still of interest, while 1 keeps the full
        // length. Fixtures arrive in tree order, not by distance, so even with nearestOnly several
        // hits can be collected and Cast still has to sort them.
        return nearestOnly_ ? fraction : 1.0f;
    }
    struct Hit {
        Collider2D* collider;
        b2Vec2 point;
        b2Vec2 normal;
        float fraction;
    };
    std::vector<Hit> hits;

  private:
    const PhysicsWorldImpl& w_;
    std::uint32_t mask_;
    bool nearestOnly_;
};

// Sorting puts repeats of a collider next to each other, which std::unique needs. The result stays
// in ascending order(), and callers rely on that: front() is the lowest-order collider, and Cast
// searches the list by bisection.
std::vector<Collider2D*> Unique(std::vector<Collider2D*> v) {
    std::sort(v.begin(), v.end(), ByOrder);
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
}

std::vector<Collider2D*> CollidersAt(PhysicsWorldImpl& w, Vec2 p, std::uint32_t mask) {
    b2Vec2 q(p.x, p.y);
    PointQuery query(w, q, mask);
    b2AABB box;
    // The small margin only gives the broad phase a box with some area; PointQuery still tests the
    // exact point, so it does not widen the result.
    box.lowerBound = q - b2Vec2(b2_linearSlop, b2_linearSlop);
    box.upperBound = q + b2Vec2(b2_linearSlop, b2_linearSlop);
    w.world.QueryAABB(&query, box);
    return Unique(std::move(query.found));
}

// The collider must not be null, since its rigidbody is read from it.
RaycastHit2D MakeHit(Collider2D* c, Vec2 point, Vec2 normal, float distance, float fraction) {
    RaycastHit2D h;
    h.collider = c;
    h.rigidbody = c->attachedRigidbody();
    h.point = point;
    h.normal = normal;
    h.distance = distance;
    h.fraction = fraction;
    return h;
}

bool Finite2(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Shared by Raycast and RaycastAll. `nearestOnly` keeps only the first hit.
std::vector<RaycastHit2D> Cast(Vec2 origin, Vec2 direction, float distance, std::uint32_t mask, bool nearestOnly) {
    std::vector<RaycastHit2D> out;
    PhysicsWorldImpl* w = Ready();
    if (!w) return out;
    // Distance is checked for NaN only, because infinity is a valid request that the clamp below
    // shortens to kMaxRayDistance. A negative distance becomes 0 and is handled as a ray of no
    // length.
    if (!Finite2(origin) || !Finite2(direction) || std::isnan(distance)) {
        Log::Error("Physics2D: ray cast with a non-finite origin, direction or distance ignored");
        return out;
    }
    Vec2 dir = direction.Normalized();
    float length = std::min(std::max(distance, 0.0f), Physics2D::kMaxRayDistance);
    // This branch answers from the point alone and does not consult queriesStartInColliders. If
    // the direction was zero too, the reported normal is zero.
    if (dir == Vec2{} || length <= 0.0f) {
        // A ray of no length: what the origin lies in.
        for (Collider2D* c : CollidersAt(*w, origin, mask)) {
            out.push_back(MakeHit(c, origin, -dir, 0.0f, 0.0f));
            if (nearestOnly) break;
        }
        return out;
    }
    // Colliders around the origin are hit at once (Box2D reports none: a ray
    // leaving a shape does not cross its outline from outside).
    std::vector<Collider2D*> inside;
    if (w->queriesStartInColliders) inside = CollidersAt(*w, origin, mask);
    // A collider around the origin is at distance 0, so nothing on the ray can be nearer and the
    // cast is skipped. When several hold the origin, the one with the lowest order() wins.
    if (nearestOnly && !inside.empty()) {
        out.push_back(MakeHit(inside.front(), origin, -dir, 0.0f, 0.0f));
        return out;
    }
    RayQuery query(*w, mask, nearestOnly);
    b2Vec2 p1(origin.x, origin.y);
    // Since dir has unit length, a fraction of this segment times length is a world distance:
    // fraction 0.25 of a ray of length 20 is reported as distance 5.
    b2Vec2 p2 = p1 + length * b2Vec2(dir.x, dir.y);
    w->world.RayCast(&query, p1, p2);
    auto& hits = query.hits;
    // One hit per collider, its nearest; then by distance, ties by creation order.
    auto nearer = [](const RayQuery::Hit& a, const RayQuery::Hit& b) {
        if (a.fraction != b.fraction) return a.fraction < b.fraction;
        return a.collider->order() < b.collider->order();
    };
    // Groups the hits by collider with the nearest first, so that the erase below keeps the right
    // one. Hits A 0.5, B 0.3, A 0.2 become A 0.2, A 0.5, B 0.3, and then A 0.2, B 0.3.
    std::stable_sort(hits.begin(), hits.end(), [&](const RayQuery::Hit& a, const RayQuery::Hit& b) {
        if (a.collider != b.collider) return a.collider->order() < b.collider->order();
        return a.fraction < b.fraction;
    });
    hits.erase(std::unique(hits.begin(), hits.end(),
                           [](const RayQuery::Hit& a, const RayQuery::Hit& b) { return a.collider == b.collider; }),
               hits.end());
    std::stable_sort(hits.begin(), hits.end(), nearer);
    for (Collider2D* c : inside) out.push_back(MakeHit(c, origin, -dir, 0.0f, 0.0f));
    for (const auto& h : hits) {
        // A collider made of several pieces can hold the origin with one and be crossed by the ray
        // at another; it is already listed at distance 0 and must not appear twice. The search
        // works because inside comes sorted from Unique.
        if (std::binary_search(inside.begin(), inside.end(), h.collider, ByOrder)) continue;
        out.push_back(
            MakeHit(h.collider, {h.point.x, h.point.y}, {h.normal.x, h.normal.y}, h.fraction * length, h.fraction));
        if (nearestOnly) break;
    }
    return out;
}

// What SegmentClear asks of the colliders it meets, remembered for the last
// one (the pieces of one collider tend to come together).
class CrossingJudge {
  public:
    // Keeps a reference to the caller's function, so the judge must not outlive it.
    explicit CrossingJudge(const std::function<bool(const Collider2D&)>& mayCross) : mayCross_(mayCross) {}
    bool MayCross(const Collider2D* c) {
        if (c == last_) return lastVerdict_;
        last_ = c;
        // A null collider gets the verdict false, so it blocks. Only the last verdict is kept, so
        // mayCross can be asked again about a collider whose pieces are met interleaved with
        // another's.
        lastVerdict_ = c && mayCross_(*c);
        return lastVerdict_;
    }

  private:
    const std::function<bool(const Collider2D&)>& mayCross_;
    const Collider2D* last_ = nullptr;
    bool lastVerdict_ = false;
};

// Straight through the broad phase, so that the pieces of a collider already
// let through are passed over before their shapes are tested.
class ClearRay {
  public:
    ClearRay(const PhysicsWorldImpl& w, const b2BroadPhase& bp, std::uint32_t mask, CrossingJudge& judge)
        : w_(w), bp_(bp), mask_(mask), judge_(judge) {}
    float RayCastCallback(const b2RayCastInput& input, int32 proxyId) {
        const auto* proxy = static_cast<const b2FixtureProxy*>(bp_.GetUserData(proxyId));
        const b2Fixture* f = proxy->fixture;
        const Collider2D* c = OwnerOf(f);
        // Returning the incoming maxFraction leaves the ray at its current length and goes on.
        if (c == lastPassed_ || !w_.Queryable(f, mask_)) return input.maxFraction;
        b2RayCastOutput out;
        // The exact shape test comes before the judge, so mayCross is asked only about colliders
        // the ray really meets, not those whose boxes it merely passes through.
        if (!f->RayCast(&out, input, proxy->childIndex)) return input.maxFraction;
        if (judge_.MayCross(c)) {
            lastPassed_ = c;
            return input.maxFraction;
        }
        blocked = true;
        return 0.0f;  // one is enough
    }
    bool blocked = false;

  private:
    const PhysicsWorldImpl& w_;
    const b2BroadPhase& bp_;
    std::uint32_t mask_;
    CrossingJudge& judge_;
    const Collider2D* lastPassed_ = nullptr;
};

// The point counterpart of ClearRay: the same filter, shape test and verdict, but the broad phase
// query is continued with true and ended with false.
class ClearPoint {
  public:
    ClearPoint(const PhysicsWorldImpl& w, const b2BroadPhase& bp, b2Vec2 p, std::uint32_t mask, CrossingJudge& judge)
        : w_(w), bp_(bp), p_(p), mask_(mask), judge_(judge) {}
    bool QueryCallback(int32 proxyId) {
        const auto* proxy = static_cast<const b2FixtureProxy*>(bp_.GetUserData(proxyId));
        const b2Fixture* f = proxy->fixture;
        const Collider2D* c = OwnerOf(f);
        if (c == lastPassed_ || !w_.Queryable(f, mask_) || !f->TestPoint(p_)) return true;
        if (judge_.MayCross(c)) {
            lastPassed_ = c;
            return true;
        }
        blocked = true;
        return false;
    }
    bool blocked = false;

  private:
    const PhysicsWorldImpl& w_;
    const b2BroadPhase& bp_;
    b2Vec2 p_;
    std::uint32_t mask_;
    CrossingJudge& judge_;
    const Collider2D* lastPassed_ = nullptr;
};

// Whether a collider that SegmentClear does not let through holds the point.
bool PointBlocked(PhysicsWorldImpl& w, Vec2 p, std::uint32_t mask, CrossingJudge& judge) {
    const b2BroadPhase& bp = w.world.GetContactManager().m_broadPhase;
    b2Vec2 q(p.x, p.y);
    ClearPoint query(w, bp, q, mask, judge);
    b2AABB box;
    box.lowerBound = q - b2Vec2(b2_linearSlop, b2_linearSlop);
    box.upperBound = q + b2Vec2(b2_linearSlop, b2_linearSlop);
    bp.Query(&query, box);
    return query.blocked;
}

}  // namespace

bool SegmentClear(Vec2 from, Vec2 to, const std::function<bool(const Collider2D&)>& mayCross, std::uint32_t mask) {
    PhysicsWorldImpl* w = Ready();
    if (!w) return true;
    const Vec2 d = to - from;
    const float distance = d.Length();
    // Checking d covers the end point as well: a non-finite end, or a difference that overflows,
    // makes d non-finite.
    if (!Finite2(from) || !Finite2(d) || std::isnan(distance)) {
        Log::Error("Physics2D: ray cast with a non-finite origin, direction or distance ignored");
        return true;
    }
    CrossingJudge judge(mayCross);
    const Vec2 dir = d.Normalized();
    // A segment longer than kMaxRayDistance is tested only up to that distance from its start.
    const float length = std::min(std::max(distance, 0.0f), Physics2D::kMaxRayDistance);
    if (dir == Vec2{} || length <= 0.0f) return !PointBlocked(*w, from, mask, judge);
    // The ray does not report a shape it starts inside, so the start needs its own test. With
    // queriesStartInColliders off, a blocker around the start is not counted.
    if (w->queriesStartInColliders && PointBlocked(*w, from, mask, judge)) return false;
    const b2BroadPhase& bp = w->world.GetContactManager().m_broadPhase;
    ClearRay ray(*w, bp, mask, judge);
    b2RayCastInput input;
    input.p1.Set(from.x, from.y);
    input.p2 = input.p1 + length * b2Vec2(dir.x, dir.y);
    input.maxFraction = 1.0f;
    bp.RayCast(&ray, input);
    return !ray.blocked;
}

std::optional<RaycastHit2D> Raycast(Vec2 origin, Vec2 direction, float distance, std::uint32_t layerMask) {
    std::vector<RaycastHit2D> hits = Cast(origin, direction, distance, layerMask, true);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

std::vector<RaycastHit2D> RaycastAll(Vec2 origin, Vec2 direction, float distance, std::uint32_t layerMask) {
    return Cast(origin, direction, distance, layerMask, false);
}

// When several colliders hold the point, the one with the lowest order() is returned.
Collider2D* OverlapPoint(Vec2 point, std::uint32_t layerMask) {
    std::vector<Collider2D*> all = OverlapPointAll(point, layerMask);
    return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> OverlapPointAll(Vec2 point, std::uint32_t layerMask) {
    PhysicsWorldImpl* w = Ready();
    if (!w || !Finite2(point)) return {};
    return CollidersAt(*w, point, layerMask);
}

Collider2D* OverlapCircle(Vec2 center, float radius, std::uint32_t layerMask) {
    std::vector<Collider2D*> all = OverlapCircleAll(center, radius, layerMask);
    return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> OverlapCircleAll(Vec2 center, float radius, std::uint32_t layerMask) {
    PhysicsWorldImpl* w = Ready();
    if (!w || !Finite2(center) || !std::isfinite(radius)) return {};
    // Any smaller radius, zero and negative included, is raised to the minimum, so the query still
    // has a proper circle and box.
    radius = std::max(radius, kMinShapeRadius);
    b2Vec2 c(center.x, center.y);
    CircleQuery query(*w, c, radius, layerMask);
    b2AABB box;
    box.lowerBound = c - b2Vec2(radius, radius);
    box.upperBound = c + b2Vec2(radius, radius);
    w->world.QueryAABB(&query, box);
    return Unique(std::move(query.found));
}

void IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    PhysicsWorld* pw = CurrentPhysicsWorld();
    if (!pw) return;
    if (layerA < 0 || layerA >= Layers::kCount || layerB < 0 || layerB >= Layers::kCount) {
        Log::Error("Physics2D: IgnoreLayerCollision with a layer outside 0..31");
        return;
    }
    // The world stores whether layers collide, the opposite of this function's flag, hence the
    // negation here and in GetIgnoreLayerCollision.
    pw->impl().SetLayersCollide(layerA, layerB, !ignore);
}

bool GetIgnoreLayerCollision(int layerA, int layerB) {
    PhysicsWorld* pw = CurrentPhysicsWorld();
    // A layer out of range reads as not ignored, without the error the setter logs.
    if (!pw || layerA < 0 || layerA >= Layers::kCount || layerB < 0 || layerB >= Layers::kCount) return false;
    return !pw->impl().LayersCollide(layerA, layerB);
}

bool queriesHitTriggers() {
    PhysicsWorld* pw = CurrentPhysicsWorld();
    return pw ? pw->impl().queriesHitTriggers : true;
}

void SetQueriesHitTriggers(bool on) {
    if (PhysicsWorld* pw = CurrentPhysicsWorld()) pw->impl().queriesHitTriggers = on;
}

bool queriesStartInColliders() {
    PhysicsWorld* pw = CurrentPhysicsWorld();
    return pw ? pw->impl().queriesStartInColliders : true;
}

void SetQueriesStartInColliders(bool on) {
    if (PhysicsWorld* pw = CurrentPhysicsWorld()) pw->impl().queriesStartInColliders = on;
}

Vec2 gravity() {
    PhysicsWorld* pw = CurrentPhysicsWorld();
    if (!pw) return {0.0f, -9.81f};
    b2Vec2 g = pw->impl().world.GetGravity();
    return {g.x, g.y};
}

// A non-finite value is rejected and the previous gravity stays in force. Only dynamic bodies are
// woken, as gravity does not move static or kinematic ones.
void SetGravity(Vec2 g) {
    PhysicsWorld* pw = CurrentPhysicsWorld();
    if (!pw) return;
    if (!Finite2(g)) {
        Log::Error("Physics2D: gravity must be finite");
        return;
    }
    pw->impl().world.SetGravity(b2Vec2(g.x, g.y));
    // Sleeping bodies would not notice.
    for (b2Body* b = pw->impl().world.GetBodyList(); b; b = b->GetNext())
        if (b->GetType() == b2_dynamicBody) b->SetAwake(true);
}

void SyncTransforms() {
    if (PhysicsWorld* pw = CurrentPhysicsWorld()) pw->SyncTransforms();
}

}  // namespace ink::Physics2D
