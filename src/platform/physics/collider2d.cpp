/*
 * Turns collider settings into Box2D fixtures on a body that the physics world picks. Enabling a
 * collider only queues it with the world. Once the world has attached it, the stored frame maps
 * local shapes into the body's space, and property setters either rebuild the fixtures or just
 * mark the body for a later update. Queries that read fixtures or the attached body flush the
 * queued work first, so they see recent edits. Circle, box and edge colliders append whatever
 * fixtures they can make, while the polygon collider keeps one slot per convex piece so that a
 * growing stroke replaces only the pieces that differ.
 */
#include "platform/physics/collider2d.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/log.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/shape_util.h"
#include "platform/world_limits.h"

namespace ink {

// --- Collider2D ---

Collider2D::Collider2D() = default;

// Does the same work as OnDisable, for a collider destroyed while still registered. The world's
// attach list and the fixtures' user data hold raw pointers to this object, so both ties must be
// cut before the memory goes.
Collider2D::~Collider2D() {
    if (world_) {
        PhysicsWorldImpl& w = world_->impl();
        w.RemovePending(this);
        w.Detach(this);
        world_ = nullptr;
    }
}

// No fixture is made here: attached_ stays null until the world works through its attach list, so
// setters called before then only store their values.
void Collider2D::OnEnable() {
    PhysicsWorld* w = CurrentPhysicsWorld();
    if (!w) return;
    world_ = w;
    w->impl().AddPending(this);
}

void Collider2D::OnDisable() {
    if (!world_) return;
    PhysicsWorldImpl& w = world_->impl();
    w.RemovePending(this);
    w.Detach(this);
    world_ = nullptr;
}

// Flips the existing fixtures in place instead of rebuilding them. While the collider is
// unattached the stored flag is enough, because CreateFixture reads it.
void Collider2D::SetIsTrigger(bool on) {
    if (on == isTrigger_) return;
    isTrigger_ = on;
    if (attached_ && world_) world_->impl().SetSensor(this);
}

void Collider2D::SetOffset(Vec2 offset) {
    offset = {InWorld(offset.x, 0.0f, "collider offset.x"), InWorld(offset.y, 0.0f, "collider offset.y")};
    if (offset == offset_) return;
    offset_ = offset;
    Rebuild();
}

void Collider2D::SetSharedMaterial(std::shared_ptr<PhysicsMaterial2D> material) {
    // Compares pointers, not contents: passing the same material object again does nothing here,
    // even if its values have changed.
    if (material == material_) return;
    material_ = std::move(material);
    if (world_) world_->impl().ApplyMaterial(this);
}

float Collider2D::friction() const { return material_ ? material_->friction() : kDefaultFriction; }
float Collider2D::bounciness() const { return material_ ? material_->bounciness() : kDefaultBounciness; }

void Collider2D::SetDensity(float density) {
    // The finite test comes first because NaN < 0 is false, so the range test alone would let NaN
    // through.
    if (!std::isfinite(density) || density < 0.0f) {
        RefuseValue(*this, "Collider2D", "density", "expected a finite number of at least 0");
        return;
    }
    if (density == density_) return;
    density_ = density;
    // Fixtures are created with density 0, so a new density needs no rebuild, only a fresh mass
    // calculation for the body.
    if (world_ && attached_) world_->impl().MarkDirty(attached_);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    if (world_) world_->impl().Flush();
    return attached_ ? attached_->rigidbody : nullptr;
}

// Joins the boxes of the fixtures at the body's current transform. The flag `any` is needed
// because a fresh b2AABB holds no usable values: the first box is copied and later ones are
// combined with it.
Rect Collider2D::bounds() const {
    if (world_) world_->impl().Flush();
    b2AABB box;
    bool any = false;
    if (attached_ && attached_->body) {
        const b2Transform& xf = attached_->body->GetTransform();
        for (const b2Fixture* f : fixtures_) {
            if (!f) continue;
            b2AABB one;
            f->GetShape()->ComputeAABB(&one, xf, 0);
            if (any)
                box.Combine(one);
            else
                box = one;
            any = true;
        }
    }
    if (!any) {
        Vec3 p = gameObject() ? gameObject()->position() : Vec3{};
        return Rect{p.x, p.y, 0.0f, 0.0f};
    }
    return Rect{box.lowerBound.x, box.lowerBound.y, box.upperBound.x - box.lowerBound.x,
                box.upperBound.y - box.lowerBound.y};
}

// Box2D edge shapes have no interior and fail every point test, so this is false for an
// EdgeCollider2D.
bool Collider2D::OverlapPoint(Vec2 p) const {
    if (world_) world_->impl().Flush();
    for (const b2Fixture* f : fixtures_)
        if (f && f->TestPoint(b2Vec2(p.x, p.y))) return true;
    return false;
}

// Does not flush, unlike the other queries: contacts come from the last step, and attaching shapes
// now would not create any.
bool Collider2D::IsTouching(const Collider2D* other) const {
    if (!world_ || !other || other == this) return false;
    return world_->impl().Touching(this, other);
}

const std::vector<b2Fixture*>& Collider2D::fixtures() const {
    if (world_) world_->impl().Flush();
    return fixtures_;
}

int Collider2D::shapeCount() const {
    const auto& fs = fixtures();
    return static_cast<int>(std::count_if(fs.begin(), fs.end(), [](const b2Fixture* f) { return f != nullptr; }));
}

// Box2D clones the shape, so callers may pass one from the stack. The user data leads from a
// fixture back to its collider.
b2Fixture* Collider2D::CreateFixture(const b2Shape& shape) {
    if (!attached_ || !attached_->body) return nullptr;
    b2FixtureDef fd;
    fd.shape = &shape;
    fd.density = 0.0f;  // the world sets the body's mass once, see PhysicsWorldImpl::ApplyMass
    fd.friction = friction();
    fd.restitution = bounciness();
    fd.isSensor = isTrigger_;
    fd.userData.pointer = reinterpret_cast<std::uintptr_t>(this);
    return attached_->body->CreateFixture(&fd);
}

// A failed creation adds no entry, so here the index in fixtures_ says nothing about which shape
// it was. Code that needs fixed slots calls CreateFixture and stores the null itself.
b2Fixture* Collider2D::AddShape(const b2Shape& shape) {
    b2Fixture* f = CreateFixture(shape);
    if (f) fixtures_.push_back(f);
    return f;
}

// Leaves the pointer in fixtures_, where it now dangles. The caller must overwrite or drop that
// entry, as ApplyPieces does.
void Collider2D::DestroyFixture(b2Fixture* fixture) {
    if (!fixture || !attached_ || !attached_->body) return;
    attached_->body->DestroyFixture(fixture);
    world_->impl().MarkDirty(attached_);
}

void Collider2D::MarkShapesChanged() {
    if (world_ && attached_) world_->impl().MarkDirty(attached_);
}

// Reuses the frame stored at the last attach or update. The old fixtures go before BuildShapes
// appends new ones, otherwise both sets would sit on the body. When unattached there is nothing to
// do, since shapes are built from the current properties later.
void Collider2D::Rebuild() {
    if (!attached_ || !world_) return;
    PhysicsWorldImpl& w = world_->impl();
    w.DestroyFixturesNow(this);
    BuildShapes(frame_);
    w.MarkDirty(attached_);
}

// --- CircleCollider2D ---

void CircleCollider2D::SetRadius(float radius) {
    // Written as !(radius > 0) so that NaN is refused too.
    if (!(radius > 0.0f) || !WithinWorld(radius)) {
        RefuseValue(*this, "CircleCollider2D", "radius", "expected a length above 0 and at most 10000");
        return;
    }
    if (radius == radius_) return;
    radius_ = radius;
    Rebuild();
}

void CircleCollider2D::BuildShapes(const ShapeFrame& frame) {
    // A circle stays a circle under uneven scale and takes the longer axis: radius 0.5 at scale
    // (3, 1) becomes 1.5.
    float r = radius_ * frame.RadiusScale();
    if (!(r > kMinShapeRadius) || !std::isfinite(r)) {
        Log::Warning("CircleCollider2D on '" + name() + "': radius too small after scaling, no shape");
        return;
    }
    Vec2 c = frame.Apply(offset());
    // The setters check local values only, so the limit is tested again here: a radius of 9000 is
    // accepted, but at scale 2 it reaches 18000.
    if (!WithinWorld(r) || !WithinWorld(c)) {
        Log::Warning("CircleCollider2D on '" + name() + "': circle beyond the world after scaling, no shape");
        return;
    }
    b2CircleShape shape;
    shape.m_p.Set(c.x, c.y);
    shape.m_radius = r;
    AddShape(shape);
}

// --- BoxCollider2D ---

void BoxCollider2D::SetSize(Vec2 size) {
    if (!WithinWorld(size.x) || !WithinWorld(size.y)) {
        RefuseValue(*this, "BoxCollider2D", "size", "expected a size of at most 10000 on each side");
        return;
    }
    // Signs are dropped before the comparison, so (-1, 1) equals the default (1, 1) and causes no
    // rebuild.
    size = {std::fabs(size.x), std::fabs(size.y)};
    if (size == size_) return;
    size_ = size;
    Rebuild();
}

void BoxCollider2D::SetEdgeRadius(float radius) {
    if (!(radius >= 0.0f) || !WithinWorld(radius)) {
        RefuseValue(*this, "BoxCollider2D", "edgeRadius", "expected a length from 0 to 10000");
        return;
    }
    if (radius == edgeRadius_) return;
    edgeRadius_ = radius;
    Rebuild();
}

void BoxCollider2D::BuildShapes(const ShapeFrame& frame) {
    Vec2 h = size_ * 0.5f;
    Vec2 o = offset();
    Vec2 corners[4] = {{o.x - h.x, o.y - h.y}, {o.x + h.x, o.y - h.y}, {o.x + h.x, o.y + h.y}, {o.x - h.x, o.y + h.y}};
    b2PolygonShape shape;
    if (!MakePolygon(corners, 4, frame, &shape)) {
        Log::Warning("BoxCollider2D on '" + name() + "': box too thin or beyond the world after scaling, no shape");
        return;
    }
    // The rounding is added to Box2D's own polygon skin, not put in its place: edgeRadius 0.1 at
    // scale 2 adds 0.2.
    shape.m_radius = b2_polygonRadius + edgeRadius_ * frame.RadiusScale();
    AddShape(shape);
}

// --- EdgeCollider2D ---

void EdgeCollider2D::SetPoints(const std::vector<Vec2>& points) {
    // Refused points are skipped one by one, so their neighbours end up joined directly. There is
    // no equality check: each call rebuilds.
    points_.clear();
    points_.reserve(points.size());
    for (Vec2 p : points)
        if (WithinWorld(p))
            points_.push_back(p);
        else
            RefuseValue(*this, "EdgeCollider2D", "points", "a point beyond 10000 units is left out");
    Rebuild();
}

void EdgeCollider2D::BuildShapes(const ShapeFrame& frame) {
    Vec2 o = offset();
    bool have = false;
    Vec2 last;
    for (Vec2 p : points_) {
        Vec2 q = frame.Apply(p + o);
        if (!have) {
            last = q;
            have = true;
            continue;
        }
        // Lengths are measured in the body's frame, after scaling. `last` moves only when a
        // segment is made, so short steps add up: with x = 0, 0.003, 0.006 the middle point is
        // skipped and one segment runs from 0 to 0.006.
        if ((q - last).LengthSquared() <= kMinEdgeLength * kMinEdgeLength) continue;
        b2EdgeShape shape;
        shape.SetTwoSided(b2Vec2(last.x, last.y), b2Vec2(q.x, q.y));
        AddShape(shape);
        last = q;
    }
}

// --- PolygonCollider2D ---

namespace {

// Compares bits, and only the corners in use. A mismatch such as 0 against -0 merely costs a
// rebuild, and two empty pieces count as the same.
bool SamePiece(const ConvexPiece& a, const ConvexPiece& b) {
    if (a.count != b.count) return false;
    return std::memcmp(a.v.data(), b.v.data(), sizeof(Vec2) * static_cast<std::size_t>(a.count)) == 0;
}

// First index from `from` on where the two runs differ (bit for bit), or
// min(size): memcmp over blocks, then point by point inside the block that
// differs.
std::size_t FirstDifference(const std::vector<Vec2>& a, const std::vector<Vec2>& b, std::size_t from = 0) {
    constexpr std::size_t kBlock = 256;
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t i = std::min(from, n);
    while (i + kBlock <= n && std::memcmp(a.data() + i, b.data() + i, kBlock * sizeof(Vec2)) == 0) i += kBlock;
    for (; i < n; ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(Vec2)) != 0) return i;
    return n;
}

}  // namespace

// A null result is normal and marks a slot without a shape. The piece must have at most
// kMaxPieceVertices corners, the size of the local array.
b2Fixture* PolygonCollider2D::MakePieceFixture(const ConvexPiece& piece) {
    if (piece.count < 3 || !attached()) return nullptr;
    Vec2 pts[kMaxPieceVertices];
    Vec2 o = offset();
    for (int i = 0; i < piece.count; ++i) pts[i] = piece.v[static_cast<std::size_t>(i)] + o;
    b2PolygonShape shape;
    if (!MakePolygon(pts, piece.count, frame(), &shape)) return nullptr;
    return CreateFixture(shape);
}

// Nulls are stored as well, so fixtures_[i] always belongs to pieces_[i]; ApplyPieces relies on
// that.
void PolygonCollider2D::BuildShapes(const ShapeFrame&) {
    fixtures_.clear();
    fixtures_.reserve(pieces_.size());
    for (const ConvexPiece& p : pieces_) fixtures_.push_back(MakePieceFixture(p));
}

// Slots before `first` are left alone. With 5 old pieces, first = 3 and a tail of 4, there are 7
// afterwards; if piece 3 matches, slots 4, 5 and 6 are rebuilt and only the old fixture 4 is
// destroyed.
void PolygonCollider2D::ApplyPieces(std::size_t first, std::vector<ConvexPiece> tail) {
    const std::size_t oldCount = pieces_.size();
    const std::size_t newCount = first + tail.size();
    const bool live = attached();
    lastRebuilt_ = 0;
    // Which slots change: destroy those fixtures first, newest first.
    std::vector<std::size_t> changed;
    for (std::size_t i = first; i < newCount; ++i)
        if (i >= oldCount || !SamePiece(pieces_[i], tail[i - first])) changed.push_back(i);
    if (live) {
        // Must run before the resize, which would lose the surplus pointers. The index drops
        // before use: going from 5 pieces to 3 visits 4, then 3.
        for (std::size_t i = oldCount; i-- > newCount;) DestroyFixture(fixtures_[i]);
        for (auto it = changed.rbegin(); it != changed.rend(); ++it)
            if (*it < oldCount) DestroyFixture(fixtures_[*it]);
        fixtures_.resize(newCount, nullptr);
    }
    pieces_.resize(newCount);
    // Pieces are stored even when unattached, so that BuildShapes can make their fixtures later.
    for (std::size_t i : changed) {
        pieces_[i] = tail[i - first];
        if (live) fixtures_[i] = MakePieceFixture(pieces_[i]);
    }
    lastRebuilt_ = static_cast<int>(changed.size());
    // Creating a fixture does not mark the mass as due, so a strip that only grew depends on this
    // call.
    if (live && (!changed.empty() || oldCount > newCount)) MarkShapesChanged();
}

void PolygonCollider2D::SetPath(const std::vector<Vec2>& points) {
    for (std::size_t i = 0; i < points.size(); ++i)
        if (!WithinWorld(points[i])) {
            RefuseValue(*this, "PolygonCollider2D", "points",
                        "point " + std::to_string(i) + ": expected a place within 10000 units");
            return;
        }
    // Reached only if each point passed, so a refused outline leaves the old one whole. Clearing
    // the strip sides makes the next SetStrip compare from section 0.
    path_ = points;
    plus_.clear();
    minus_.clear();
    ApplyPieces(0, DecomposePath(path_));
}

void PolygonCollider2D::SetPieces(std::vector<ConvexPiece> pieces) {
    path_.clear();
    plus_.clear();
    minus_.clear();
    ApplyPieces(0, std::move(pieces));
}

void PolygonCollider2D::SetStrip(const std::vector<Vec2>& plusSide, const std::vector<Vec2>& minusSide,
                                 std::size_t unchanged) {
    const std::size_t n = std::min(plusSide.size(), minusSide.size());
    if (!path_.empty()) {
        // Coming from an outline: every piece is new.
        path_.clear();
        plus_.clear();
        minus_.clear();
    }
    // Sections the caller vouches for, as far as both runs reach.
    const std::size_t skip = std::min({unchanged, n, plus_.size(), minus_.size()});
    std::size_t same = std::min({FirstDifference(plus_, plusSide, skip), FirstDifference(minus_, minusSide, skip), n});
    // The size checks matter when the strip gets shorter: all n sections match, yet the pieces
    // past the new end must still go.
    if (same == n && n == plus_.size() && n == minus_.size()) {
        lastRebuilt_ = 0;
        return;
    }
    plus_.resize(n);
    minus_.resize(n);
    std::copy(plusSide.begin() + static_cast<std::ptrdiff_t>(same), plusSide.begin() + static_cast<std::ptrdiff_t>(n),
              plus_.begin() + static_cast<std::ptrdiff_t>(same));
    std::copy(minusSide.begin() + static_cast<std::ptrdiff_t>(same), minusSide.begin() + static_cast<std::ptrdiff_t>(n),
              minus_.begin() + static_cast<std::ptrdiff_t>(same));
    // Piece i spans sections i and i + 1.
    const std::size_t slots = n >= 2 ? n - 1 : 0;
    // Steps back one because piece same - 1 ends at the first changed section. Growing from 10
    // sections to 11 gives same = 10, slots = 10 and first = 9, so one piece is built. Shrinking
    // to 5 unchanged sections gives first = 4 and an empty tail, which drops the rest.
    const std::size_t first = std::min(same > 0 ? same - 1 : 0, slots);
    std::vector<ConvexPiece> tail;
    tail.reserve(slots - first);
    for (std::size_t i = first; i < slots; ++i) {
        bool ok = false;
        ConvexPiece p = StripPiece(plus_[i], minus_[i], plus_[i + 1], minus_[i + 1], &ok);
        // A section pair that yields no piece still takes its slot, with count 0, so later pieces
        // keep their index.
        if (!ok) p.count = 0;
        tail.push_back(p);
    }
    ApplyPieces(first, std::move(tail));
}

}  // namespace ink
