/*
 * Runs the physics world over Box2D and keeps it in step with the scene's objects. Components only
 * queue work (colliders to attach, bodies whose mass is out of date, joints to make), and Flush
 * carries it out when Box2D is not stepping. A step pushes object poses into the bodies, flushes,
 * simulates, pulls the new poses back and then delivers the contacts recorded on the way. Contact
 * callbacks only write to the pair records and the event list, because Box2D is locked while they
 * run. Stamps and last-synced poses on each record tell game edits from the simulation's own
 * writes.
 */
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "platform/engine.h"
#include "platform/invariant.h"
#include "platform/log.h"
#include "platform/physics/physics_internal.h"
#include "platform/refusal.h"
#include "platform/world_limits.h"

namespace ink {

// Box2D's solver passes per physics step: enough for the stacks of loose
// boxes and the rope chains of the levels to settle without jitter.
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

// --- small helpers ---

namespace {

// The physics world of the engine's run: made by Engine::Init, stepped after
// every FixedUpdate, destroyed by Shutdown after the scene's objects.
class PhysicsPart : public EnginePart {
  public:
    PhysicsPart() { current = this; }
    ~PhysicsPart() override { current = nullptr; }
    void FixedStep(float seconds) override { world.Step(seconds); }

    // Set in the constructor body, after the world member is built, and cleared in the destructor
    // body, before that member is torn down. So it names neither a half-built world nor one being
    // destroyed.
    static PhysicsPart* current;
    PhysicsWorld world;
};

PhysicsPart* PhysicsPart::current = nullptr;

}  // namespace

INK_ENGINE_PART(PhysicsPart);

// Gives null when no engine run exists, for callers that can do without a world; Get() treats the
// same case as a broken invariant.
PhysicsWorld* CurrentPhysicsWorld() { return PhysicsPart::current ? &PhysicsPart::current->world : nullptr; }

PhysicsWorld& PhysicsWorld::Get() {
    INK_INVARIANT(PhysicsPart::current, "the physics world is reached outside an engine run");
    return PhysicsPart::current->world;
}

// Starts at the object itself and climbs the parents, so a rigidbody on the object wins over one
// further up. One without a record has no body to attach to and is passed over, and the search
// goes on above it.
Rigidbody2D* PhysicsWorldImpl::FindBodyAbove(const GameObject* go) {
    for (const GameObject* o = go; o; o = o->parent())
        for (const auto& comp : o->components())
            if (auto* rb = dynamic_cast<Rigidbody2D*>(comp.get()); rb && rb->record_ && rb->IsAlive()) return rb;
    return nullptr;
}

// Dynamic leaves the switch and shares the final return, so a value outside the enumerators also
// becomes a dynamic body.
b2BodyType ToBox2D(RigidbodyType2D type) {
    switch (type) {
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
        case RigidbodyType2D::Dynamic:
            break;
    }
    return b2_dynamicBody;
}

void RefuseValue(const Component& c, const char* type, const char* field, std::string_view problem) {
    Refuse(std::string(type) + " on '" + c.name() + "'", field, problem);
}

float Finite(float v, float fallback, const char* what) {
    if (std::isfinite(v)) return v;
    Refuse("Physics", "", std::string(what) + " is not a finite number; using " + std::to_string(fallback));
    return fallback;
}

float InWorld(float v, float fallback, const char* what) {
    if (WithinWorld(v)) return v;
    Refuse("Physics", "",
           std::string(what) + " " + std::to_string(v) + " lies beyond the world (finite, within " +
               std::to_string(static_cast<int>(kMaxWorldExtent)) + " units); using " + std::to_string(fallback));
    return fallback;
}

// The columns (a, c) and (b, d) are where the frame sends the unit x and y axes, and the longer
// one scales a radius. An unrotated frame with scale (2, 3) has lengths 2 and 3 and returns 3, so
// a circle stays a circle under uneven scale.
float ShapeFrame::RadiusScale() const { return std::max(std::hypot(a, c), std::hypot(b, d)); }

namespace {

// Box2D may name either collider as fixture A, so the key is sorted by creation order: orders 7
// and 3 give {3, 7} whichever comes first. BeginPair, EndPair and Touching then find the same
// record.
PairKey KeyOf(const Collider2D* a, const Collider2D* b) {
    return a->order() < b->order() ? PairKey{a->order(), b->order()} : PairKey{b->order(), a->order()};
}

// Erases in place rather than swapping with the last entry, because the active triggers stay in
// the order they began. A key that is not listed changes nothing.
void EraseKey(std::vector<PairKey>& v, const PairKey& k) {
    auto it = std::find(v.begin(), v.end(), k);
    if (it != v.end()) v.erase(it);
}

// Calls `call` on every live component of `go` present when the delivery
// began, stopping as soon as `guard` (the life of what holds `go`) or `other`
// (the other side, which the call names) ends.
template <class F>
void SendToObject(GameObject* go, const std::weak_ptr<char>& guard, const std::weak_ptr<char>& other, F&& call) {
    const std::size_t n = go->components().size();
    for (std::size_t i = 0; i < n; ++i) {
        if (guard.expired() || other.expired()) return;
        // Fetched anew on each turn, since the previous call may have added or removed components
        // and moved the list's storage. Components added meanwhile lie past n and are not called;
        // a list that shrank ends the loop.
        const auto& list = go->components();
        if (i >= list.size()) return;
        Component* comp = list[i].get();
        if (comp->IsAlive()) call(comp);
    }
}

}  // namespace

// --- contact callbacks (inside Box2D's step: record only) ---

bool PhysicsWorldImpl::ContactFilter::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) {
    // A fixture left behind by Detach has its owner cleared, so it makes no new contacts while it
    // waits on the body to be destroyed.
    const Collider2D* a = OwnerOf(fixtureA);
    const Collider2D* b = OwnerOf(fixtureB);
    if (!a || !b) return false;
    return w->LayersCollide(a->gameObject()->layer(), b->gameObject()->layer());
}

// Box2D reports contacts per fixture pair, while game code hears about collider pairs, so this
// counts the fixture contacts of each pair. A box settling on three pieces of one collider raises
// touching to 1, 2 and 3, and only the first makes an event. Whether the pair is a trigger is
// fixed when its record is inserted, which is why SetSensor drops the record before calling here
// again.
void PhysicsWorldImpl::BeginPair(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Collider2D* a = OwnerOf(fa);
    Collider2D* b = OwnerOf(fb);
    if (!a || !b) return;
    const PairKey key = KeyOf(a, b);
    auto [it, inserted] = pairs_.try_emplace(key);
    PairState& s = it->second;
    if (inserted) {
        s.a = a;
        s.b = b;
        s.trigger = fa->IsSensor() || fb->IsSensor();
        ++a->touchingPairs_;
        ++b->touchingPairs_;
    }
    if (++s.touching != 1) return;
    if (s.trigger) activeTriggers_.push_back(key);

    ContactEvent& e = events_.emplace_back();
    e.a = a;
    e.b = b;
    // The event keeps raw pointers until Deliver runs, and either collider may be destroyed before
    // then. These weak tokens are how Deliver can tell without touching the pointers.
    e.lifeA = a->Life();
    e.lifeB = b->Life();
    e.trigger = s.trigger;
    if (!e.trigger) {
        b2WorldManifold wm;
        wm.normal.SetZero();  // stays so when the contact has no points yet (a trigger just made solid)
        contact->GetWorldManifold(&wm);
        e.pointCount = std::clamp(contact->GetManifold()->pointCount, 0, 2);
        for (int i = 0; i < e.pointCount; ++i) e.points[static_cast<std::size_t>(i)] = {wm.points[i].x, wm.points[i].y};
        e.normal = {wm.normal.x, wm.normal.y};
        // Without contact points the speeds are compared midway between the two centres of mass.
        b2Vec2 at = e.pointCount > 0 ? wm.points[0]
                                     : 0.5f * (fa->GetBody()->GetWorldCenter() + fb->GetBody()->GetWorldCenter());
        // Read now because the solver has not yet answered this contact; after the step the
        // velocities would already include the bounce.
        b2Vec2 va = fa->GetBody()->GetLinearVelocityFromWorldPoint(at);
        b2Vec2 vb = fb->GetBody()->GetLinearVelocityFromWorldPoint(at);
        e.velocityA = {va.x, va.y};
        e.velocityB = {vb.x, vb.y};
    }
}

// The pair ends only when its last touching fixture pair does. A pair that PurgePairs has already
// dropped is not found here and is ignored, so a late report from Box2D cannot lower the counts
// twice.
void PhysicsWorldImpl::EndPair(b2Contact* contact) {
    Collider2D* a = OwnerOf(contact->GetFixtureA());
    Collider2D* b = OwnerOf(contact->GetFixtureB());
    if (!a || !b) return;
    const PairKey key = KeyOf(a, b);
    auto it = pairs_.find(key);
    if (it == pairs_.end() || --it->second.touching > 0) return;
    if (it->second.trigger) EraseKey(activeTriggers_, key);
    --a->touchingPairs_;
    --b->touchingPairs_;
    pairs_.erase(it);
}

// Box2D calls this for a joint that goes down with its body, not for one destroyed through
// DestroyJoint. The pointers must be cleared, or RemoveJoint would later destroy a joint that is
// already freed.
void PhysicsWorldImpl::JointGone(b2Joint* joint) {
    if (auto* tj = reinterpret_cast<TargetJoint2D*>(joint->GetUserData().pointer)) {
        tj->joint_ = nullptr;
        tj->jointBody_ = nullptr;
        jointsDirty_ = true;  // made again when its body is back
    }
}

// --- the world ---

PhysicsWorldImpl::PhysicsWorldImpl(PhysicsWorld* o) : owner_(o) {
    // Every bit set means each of the 32 layers collides with all the others and with itself.
    collides_.fill(0xffffffffu);
    filter_.w = this;
    listener_.w = this;
    destruction_.w = this;
    world.SetContactFilter(&filter_);
    world.SetContactListener(&listener_);
    world.SetDestructionListener(&destruction_);
    b2BodyDef def;
    def.type = b2_staticBody;
    ground_ = world.CreateBody(&def);
    // Starts from the present epoch, so the first flush does not search for material changes made
    // before this world existed.
    materialEpoch_ = PhysicsMaterial2D::changeEpoch();
}

PhysicsWorldImpl::~PhysicsWorldImpl() {
    // The listeners are declared after world and are therefore destroyed before it, so the world
    // must stop pointing at them first.
    world.SetContactListener(nullptr);
    world.SetDestructionListener(nullptr);
    // Components outliving the world forget it.
    for (BodyRecord* r : bodies_) {
        // A dead record has already released its colliders in DestroyRecord, and its rigidbody
        // pointer is not followed; only the record itself is freed.
        if (!r->dead) {
            if (r->rigidbody) {
                r->rigidbody->record_ = nullptr;
                r->rigidbody->world_ = nullptr;
            }
            for (Collider2D* c : r->colliders) {
                c->attached_ = nullptr;
                c->fixtures_.clear();
                c->world_ = nullptr;
                c->touchingPairs_ = 0;
            }
        }
        delete r;
    }
    // A waiting collider may be on no body at all, and then the loop over the records has not
    // reached it.
    for (Collider2D* c : pendingColliders_) {
        c->pending_ = false;
        c->world_ = nullptr;
    }
    for (TargetJoint2D* j : joints_) {
        j->world_ = nullptr;
        j->joint_ = nullptr;
        j->jointBody_ = nullptr;
    }
}

// Makes the body at the object's current world pose; the position and angle in the definition
// passed in are overwritten. The stamp, pose and scale noted here are the baseline PushTransforms
// compares with, so a new body is not teleported or rescaled until something changes.
BodyRecord* PhysicsWorldImpl::CreateRecord(GameObject* go, Rigidbody2D* rb, const b2BodyDef& defIn) {
    auto* r = new BodyRecord;
    r->object = go;
    r->rigidbody = rb;
    b2BodyDef def = defIn;
    Vec3 p = go->position();
    float deg = go->rotation();
    def.position.Set(InWorld(p.x, 0.0f, "position.x"), InWorld(p.y, 0.0f, "position.y"));
    def.angle = Finite(deg, 0.0f, "rotation") * kDegToRad;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(r);
    r->body = world.CreateBody(&def);
    r->stamp = go->physicsStamp();
    r->position = {p.x, p.y};
    r->rotation = deg;
    // Read back from the body instead of computed again, because PullTransforms compares these
    // values exactly to decide whether the body moved.
    r->pulledPosition = r->body->GetPosition();
    r->pulledAngle = r->body->GetAngle();
    Vec3 s = go->lossyScale();
    r->scale = {s.x, s.y};
    bodies_.push_back(r);
    if (rb && !joints_.empty()) jointsDirty_ = true;  // a joint may have waited for this body
    return r;
}

void PhysicsWorldImpl::DestroyRecord(BodyRecord* r) {
    // A second call on the same record does nothing, so the dead count and the index are changed
    // once.
    if (!r || r->dead) return;
    // The colliders' fixtures go with the body; the colliders look for a new
    // body at the next flush (unless they are being disabled too).
    std::vector<Collider2D*> cols = std::move(r->colliders);
    r->colliders.clear();
    if (r->body) world.DestroyBody(r->body);  // reports the end of its contacts first
    r->body = nullptr;
    r->orphans.clear();
    for (Collider2D* c : cols) {
        c->attached_ = nullptr;
        c->fixtures_.clear();
        // Destroying the body has reported the end of its touching contacts to EndPair. Any pair
        // still counted is dropped here, since a collider on no body must not appear in a pair
        // record.
        if (c->touchingPairs_ > 0) PurgePairs(c);
        AddPending(c);
    }
    // The record is only marked, because PushTransforms may be walking bodies_ and the dirty list
    // may still hold the pointer. Flush frees it once that list has been emptied.
    r->dead = true;
    ++deadBodies_;
    // Takes the dead record out of the index, so that the next ImplicitBody call for this object
    // makes a fresh body. The object must still exist here, as its id is read.
    if (!r->rigidbody) implicitBodies_.erase(r->object->id());
}

// All colliders of an object with no rigidbody above it share this one static body. It lives as
// long as a collider is on it: Detach destroys it with the last one.
BodyRecord* PhysicsWorldImpl::ImplicitBody(GameObject* go) {
    auto it = implicitBodies_.find(go->id());
    if (it != implicitBodies_.end()) return it->second;
    b2BodyDef def;
    def.type = b2_staticBody;
    BodyRecord* r = CreateRecord(go, nullptr, def);
    implicitBodies_.emplace(go->id(), r);
    return r;
}

// The flag keeps a collider from being queued twice without searching the list. A collider that
// does not belong to this world is not queued.
void PhysicsWorldImpl::AddPending(Collider2D* c) {
    if (c->pending_ || c->world_ != owner_) return;
    c->pending_ = true;
    pendingColliders_.push_back(c);
}

void PhysicsWorldImpl::RemovePending(Collider2D* c) {
    if (!c->pending_) return;
    c->pending_ = false;
    auto it = std::find(pendingColliders_.begin(), pendingColliders_.end(), c);
    if (it != pendingColliders_.end()) pendingColliders_.erase(it);
}

// Composes the local transforms from the collider's object up to, but not including, the body's
// object, then applies the body's scale. Box2D bodies carry position and rotation but no scale, so
// scale has to go into the shapes. Starting from an identity frame, a child at (1, 0) with local
// scale 2 under a body of scale (3, 1) ends with a = 6, d = 2 and t = (3, 0). Reaching the root
// without meeting the body returns false.
bool PhysicsWorldImpl::FrameOf(const Collider2D* c, const BodyRecord* r, ShapeFrame* out) const {
    const GameObject* body = r->object;
    Vec3 ls = body->lossyScale();
    ShapeFrame f;
    const GameObject* x = c->gameObject();
    for (; x && x != body; x = x->parent()) {
        // f = T_x ∘ f, with T_x(p) = localPosition + R(localRotation) (localScale ⊙ p).
        float rad = x->localRotation() * kDegToRad;
        float cs = x->localRotation() != 0.0f ? std::cos(rad) : 1.0f;
        float sn = x->localRotation() != 0.0f ? std::sin(rad) : 0.0f;
        Vec3 s = x->localScale();
        Vec3 lp = x->localPosition();
        float ta = cs * s.x, tb = -sn * s.y, tc = sn * s.x, td = cs * s.y;
        ShapeFrame g;
        g.a = ta * f.a + tb * f.c;
        g.b = ta * f.b + tb * f.d;
        g.c = tc * f.a + td * f.c;
        g.d = tc * f.b + td * f.d;
        g.t = {ta * f.t.x + tb * f.t.y + lp.x, tc * f.t.x + td * f.t.y + lp.y};
        f = g;
    }
    // The body's scale acts after everything below it, so it multiplies whole rows: a, b and t.x
    // by x, and c, d and t.y by y.
    f.a *= ls.x;
    f.b *= ls.x;
    f.t.x *= ls.x;
    f.c *= ls.y;
    f.d *= ls.y;
    f.t.y *= ls.y;
    *out = f;
    return x == body;
}

// Puts the collider on the nearest rigidbody's body, or on its object's own static body when there
// is none. It may have been disabled since it was queued, so its state is checked first. The frame
// must be computed before BuildShapes, which takes it as input.
void PhysicsWorldImpl::Attach(Collider2D* c) {
    if (c->world_ != owner_ || !c->IsAlive() || !c->isActiveAndEnabled()) return;
    GameObject* go = c->gameObject();
    Rigidbody2D* rb = FindBodyAbove(go);
    BodyRecord* target = rb ? rb->record_ : ImplicitBody(go);
    // JoinBodyAbove and RefreshFrame queue colliders that are still attached; one that already
    // sits on the right body keeps its fixtures and contacts.
    if (target == c->attached_) return;
    Detach(c);
    c->attached_ = target;
    // Inserts by creation order, whatever order the colliders were queued in: orders 2 and 9
    // already present and a new 5 give 2, 5, 9.
    auto pos = std::upper_bound(target->colliders.begin(), target->colliders.end(), c,
                                [](const Collider2D* x, const Collider2D* y) { return x->order() < y->order(); });
    target->colliders.insert(pos, c);
    if (go != target->object) target->childColliders = true;
    FrameOf(c, target, &c->frame_);
    c->stamp_ = go->physicsStamp();
    c->layer_ = go->layer();
    c->materialVersion_ = c->sharedMaterial() ? c->sharedMaterial()->version() : 0;
    c->fixtures_.clear();
    c->BuildShapes(c->frame_);
    MarkDirty(target);
}

// Pairs are purged before the fixtures lose their owner, because afterwards EndPair can no longer
// tell whose contact has ended. The collider is not queued again here; that is left to the caller.
void PhysicsWorldImpl::Detach(Collider2D* c) {
    BodyRecord* r = c->attached_;
    if (!r) return;
    // The fixtures stay on the body, inert, until the next flush; if the body
    // goes away first (an object being destroyed) they cost nothing.
    if (c->touchingPairs_ > 0) PurgePairs(c);
    for (b2Fixture* f : c->fixtures_)
        if (f) {
            // With no owner the fixture is invisible to the contact filter, the pair records and
            // Queryable, although it is still on the body.
            f->GetUserData().pointer = 0;
            r->orphans.push_back(f);
        }
    c->fixtures_.clear();
    c->attached_ = nullptr;
    auto it = std::find(r->colliders.begin(), r->colliders.end(), c);
    if (it != r->colliders.end()) r->colliders.erase(it);
    if (!r->rigidbody && r->colliders.empty())
        DestroyRecord(r);
    else
        MarkDirty(r);
}

// Unlike in Detach, the fixtures still carry their owner as they are destroyed, so Box2D's
// end-of-contact reports reach EndPair and bring the pair counts down.
void PhysicsWorldImpl::DestroyFixturesNow(Collider2D* c) {
    BodyRecord* r = c->attached_;
    if (!r || !r->body) return;
    // Newest first: Box2D keeps fixtures newest first, so each one is found at once.
    for (auto it = c->fixtures_.rbegin(); it != c->fixtures_.rend(); ++it)
        if (*it) r->body->DestroyFixture(*it);
    c->fixtures_.clear();
    MarkDirty(r);
}

void PhysicsWorldImpl::RefreshFrame(Collider2D* c, BodyRecord* r) {
    ShapeFrame f;
    if (!FrameOf(c, r, &f)) {
        // Moved under another object: find its body again.
        AddPending(c);
        return;
    }
    // A stamp also changes for edits that leave the frame alone, such as a new layer, and those
    // must not cost the fixtures and their contacts.
    if (f == c->frame_) return;
    c->frame_ = f;
    c->Rebuild();
}

// The old pair records go first, so that BeginPair inserts new ones with the new trigger state and
// records a fresh enter event for each pair still touching.
void PhysicsWorldImpl::SetSensor(Collider2D* c) {
    BodyRecord* r = c->attached_;
    if (!r || !r->body) return;
    if (c->touchingPairs_ > 0) PurgePairs(c);
    for (b2Fixture* f : c->fixtures_)
        if (f) f->SetSensor(c->isTrigger());
    // Box2D keeps the contacts that touch and will not report them as new:
    // count them again as collisions or triggers, as if they had just begun.
    for (b2ContactEdge* e = r->body->GetContactList(); e; e = e->next) {
        b2Contact* k = e->contact;
        if (OwnerOf(k->GetFixtureA()) != c && OwnerOf(k->GetFixtureB()) != c) continue;
        e->other->SetAwake(true);  // what rests on it must notice
        if (k->IsTouching()) BeginPair(k);
    }
}

// The filter reads the layer from the object itself, so a change needs no copying into the
// fixtures. Refilter makes Box2D ask ShouldCollide again for present contacts and look for new
// ones.
void PhysicsWorldImpl::CheckLayer(Collider2D* c) {
    int layer = c->gameObject()->layer();
    if (layer == c->layer_) return;
    c->layer_ = layer;
    for (b2Fixture* f : c->fixtures_)
        if (f) f->Refilter();
}

void PhysicsWorldImpl::MarkDirty(BodyRecord* r) {
    if (r->dirty || r->dead) return;
    r->dirty = true;
    dirtyBodies_.push_back(r);
}

// Sums mass, centre and inertia over the colliders' fixtures, then fits the result to the mass the
// rigidbody asks for. The computed values are stored for any body type, but only a dynamic body
// receives them, as Box2D ignores mass data on the others.
void PhysicsWorldImpl::ApplyMass(BodyRecord* r, bool now) {
    Rigidbody2D* rb = r->rigidbody;
    if (!rb || !r->body) return;
    if (!now && r->body->GetType() != b2_dynamicBody) {
        // A line being drawn (kinematic) changes every frame: no need to sum its pieces each time.
        rb->massStale_ = true;
        return;
    }
    rb->massStale_ = false;
    // Shape mass about the body origin, densities as weights.
    bool anyDensity = false;
    // With a fixed mass, densities serve only as weights. If no collider has one, each counts as
    // density 1, so the centre still follows the shapes.
    for (const Collider2D* c : r->colliders) anyDensity = anyDensity || c->density() > 0.0f;
    double m = 0.0, cx = 0.0, cy = 0.0, i0 = 0.0;
    for (const Collider2D* c : r->colliders) {
        float density = rb->useAutoMass() || anyDensity ? c->density() : 1.0f;
        if (density <= 0.0f) continue;
        for (const b2Fixture* f : c->fixtures_) {
            if (!f) continue;
            b2MassData md;
            f->GetShape()->ComputeMass(&md, density);
            m += md.mass;
            cx += static_cast<double>(md.mass) * md.center.x;
            cy += static_cast<double>(md.mass) * md.center.y;
            i0 += md.I;
        }
    }
    double mass, icenter;
    b2Vec2 center(0.0f, 0.0f);
    if (m > 0.0) {
        center.Set(static_cast<float>(cx / m), static_cast<float>(cy / m));
        // Moves the inertia from the body origin to the centre of mass by the parallel axis rule.
        // A 1 by 1 box of mass 1 centred at (2, 0) has about 4.167 about the origin; taking away 1
        // * 4 leaves 0.167.
        icenter = i0 - m * (static_cast<double>(center.x) * center.x + static_cast<double>(center.y) * center.y);
    } else {
        icenter = 0.0;
    }
    if (rb->useAutoMass()) {
        // Auto mass with nothing to weigh, for example before any collider is attached, falls back
        // to the set mass instead of zero.
        mass = m > 0.0 ? m : rb->mass_;
    } else {
        mass = rb->mass_;
        // The shapes' inertia is scaled to the set mass: shapes summing to 4 on a body of mass 2
        // keep half of it.
        icenter = m > 0.0 ? icenter * (mass / m) : 0.0;
    }
    if (rb->customCenter_) center.Set(rb->centerOfMass_.x, rb->centerOfMass_.y);
    // Rounding in the subtraction can leave a value just below zero, which is no valid inertia.
    if (icenter < 0.0) icenter = 0.0;
    rb->computedMass_ = static_cast<float>(mass);
    rb->computedInertia_ = static_cast<float>(icenter);
    rb->computedCenter_ = {center.x, center.y};
    if (r->body->GetType() != b2_dynamicBody) return;

    b2MassData md;
    md.mass = static_cast<float>(mass);
    md.center = center;
    md.I = 0.0f;
    if (icenter > 0.0) {
        // Box2D takes the inertia about the origin and subtracts m |c|^2 again:
        // make sure what is left stays positive in float.
        float shift = md.mass * b2Dot(center, center);
        float ic = static_cast<float>(icenter);
        md.I = ic + shift;
        for (int guard = 0; guard < 64 && !(md.I - shift > 0.0f); ++guard) md.I = std::nextafter(md.I, 1e30f);
        if (!(md.I - shift > 0.0f)) md.I = 0.0f;
    }
    r->body->SetMassData(&md);
    if (!joints_.empty()) jointsDirty_ = true;  // spring stiffness follows the mass
}

void PhysicsWorldImpl::ApplyMaterial(Collider2D* c) {
    c->materialVersion_ = c->sharedMaterial() ? c->sharedMaterial()->version() : 0;
    BodyRecord* r = c->attached_;
    if (!r || !r->body) return;
    float friction = c->friction(), bounciness = c->bounciness();
    for (b2Fixture* f : c->fixtures_)
        if (f) {
            f->SetFriction(friction);
            f->SetRestitution(bounciness);
        }
    // Contacts mix the two materials when they begin: mix again.
    for (b2ContactEdge* e = r->body->GetContactList(); e; e = e->next) {
        b2Contact* k = e->contact;
        if (OwnerOf(k->GetFixtureA()) == c || OwnerOf(k->GetFixtureB()) == c) {
            k->ResetFriction();
            k->ResetRestitution();
        }
    }
}

// Drops every pair naming the collider, lowers the count on both sides and records no event. It
// walks the whole map, so callers check touchingPairs_ first and skip it for a collider that
// touches nothing.
void PhysicsWorldImpl::PurgePairs(Collider2D* c) {
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        PairState& s = it->second;
        if (s.a != c && s.b != c) {
            ++it;
            continue;
        }
        if (s.trigger) EraseKey(activeTriggers_, it->first);
        --s.a->touchingPairs_;
        --s.b->touchingPairs_;
        it = pairs_.erase(it);
    }
}

// Bit n of the mask stands for layer n: an object on layer 5 is found only if bit 5 is set.
// Fixtures waiting to be destroyed have no owner and are not reported.
bool PhysicsWorldImpl::Queryable(const b2Fixture* f, std::uint32_t mask) const {
    const Collider2D* c = OwnerOf(f);
    if (!c) return false;
    if (f->IsSensor() && !queriesHitTriggers) return false;
    return (mask >> (c->gameObject()->layer() & 31)) & 1u;
}

// Both directions are written because LayersCollide reads only one: for layers 3 and 5, bit 5 of
// row 3 and bit 3 of row 5. Comparing with the old table spares a repeated call the refiltering of
// every fixture.
void PhysicsWorldImpl::SetLayersCollide(int a, int b, bool collide) {
    const std::array<std::uint32_t, 32> before = collides_;
    auto set = [&](int x, int y) {
        if (collide)
            collides_[x] |= 1u << y;
        else
            collides_[x] &= ~(1u << y);
    };
    set(a & 31, b & 31);
    set(b & 31, a & 31);
    if (collides_ != before) RefilterAll();
}

// The two counts answer most calls for untouched colliders without a search of the map.
bool PhysicsWorldImpl::Touching(const Collider2D* a, const Collider2D* b) const {
    if (a->touchingPairs_ == 0 || b->touchingPairs_ == 0) return false;
    auto it = pairs_.find(KeyOf(a, b));
    return it != pairs_.end() && it->second.touching > 0;
}

void PhysicsWorldImpl::AddJoint(TargetJoint2D* j) {
    joints_.push_back(j);
    jointsDirty_ = true;
}

// DestroyJoint does not tell the destruction listener, so the pointers are cleared here by hand.
void PhysicsWorldImpl::RemoveJoint(TargetJoint2D* j) {
    if (j->joint_) world.DestroyJoint(j->joint_);
    j->joint_ = nullptr;
    j->jointBody_ = nullptr;
    auto it = std::find(joints_.begin(), joints_.end(), j);
    if (it != joints_.end()) joints_.erase(it);
}

void PhysicsWorldImpl::RefilterAll() {
    for (b2Body* b = world.GetBodyList(); b; b = b->GetNext())
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
}

// Without a body the joint simply stays in joints_; CreateRecord raises jointsDirty_ when a
// rigidbody gets its body, and the next flush tries again.
void PhysicsWorldImpl::UpdateJoint(TargetJoint2D* j) {
    if (!j->joint_) {
        Rigidbody2D* rb = j->gameObject()->GetComponent<Rigidbody2D>();
        if (!rb || !rb->record_ || !rb->record_->body) return;
        b2Body* body = rb->record_->body;
        b2MouseJointDef def;
        def.bodyA = ground_;
        def.bodyB = body;
        // Box2D takes the point it holds on the body from the target given at creation, so the
        // joint must start at the anchor. The wanted target follows through Apply. A joint made
        // again after its body was lost keeps its earlier target, as targetSet_ is already true.
        def.target = body->GetWorldPoint(b2Vec2(j->anchor().x, j->anchor().y));
        def.maxForce = j->maxForce();
        def.userData.pointer = reinterpret_cast<std::uintptr_t>(j);
        j->joint_ = static_cast<b2MouseJoint*>(world.CreateJoint(&def));
        j->jointBody_ = rb;
        if (!j->targetSet_) {
            j->target_ = {def.target.x, def.target.y};
            j->targetSet_ = true;
        }
    }
    j->Apply();
}

// The order matters: attaching creates bodies and marks them dirty, mass comes next, and joints
// need both a body and its mass. Dead records are freed last, when the dirty list no longer names
// them. While Box2D is stepping, or when called from within itself, it returns and leaves the work
// queued.
void PhysicsWorldImpl::Flush() {
    if (flushing_ || world.IsLocked()) return;
    flushing_ = true;
    // Attaching can queue further colliders, so each round takes the list away and the loop runs
    // until none are left. The flag is cleared before Attach so that a collider can be queued
    // again.
    while (!pendingColliders_.empty()) {
        std::vector<Collider2D*> list;
        list.swap(pendingColliders_);
        for (Collider2D* c : list) {
            c->pending_ = false;
            Attach(c);
        }
    }
    if (!dirtyBodies_.empty()) {
        std::vector<BodyRecord*> list;
        list.swap(dirtyBodies_);
        for (BodyRecord* r : list) {
            r->dirty = false;
            if (r->dead || !r->body) continue;
            // Orphans go before ApplyMass because DestroyFixture makes Box2D recompute the body's
            // mass from fixture densities, which would overwrite the values set there.
            for (auto it = r->orphans.rbegin(); it != r->orphans.rend(); ++it) r->body->DestroyFixture(*it);
            r->orphans.clear();
            ApplyMass(r);
        }
    }
    if (std::uint64_t epoch = PhysicsMaterial2D::changeEpoch(); epoch != materialEpoch_) {
        materialEpoch_ = epoch;
        for (BodyRecord* r : bodies_) {
            if (r->dead) continue;
            for (Collider2D* c : r->colliders)
                if (c->sharedMaterial() && c->sharedMaterial()->version() != c->materialVersion_) ApplyMaterial(c);
        }
    }
    if (jointsDirty_) {
        jointsDirty_ = false;
        for (TargetJoint2D* j : joints_) UpdateJoint(j);
    }
    if (deadBodies_ > 0) {
        auto keep = std::remove_if(bodies_.begin(), bodies_.end(), [](BodyRecord* r) {
            if (!r->dead) return false;
            delete r;
            return true;
        });
        bodies_.erase(keep, bodies_.end());
        deadBodies_ = 0;
    }
    flushing_ = false;
}

// Applies game-side edits to the bodies. Work is done only where a stamp differs from the one last
// seen, so objects left alone cost a comparison. Colliders that need another body are merely
// queued, so a Flush has to follow.
void PhysicsWorldImpl::PushTransforms(float dt) {
    // By index: none of the steps adds records, but a record may die.
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        BodyRecord* r = bodies_[i];
        if (r->dead || !r->body) continue;
        if (r->object->physicsStamp() != r->stamp) {
            r->stamp = r->object->physicsStamp();
            Teleport(r);
            Rescale(r);
            RefilterOwnColliders(r);
            JoinBodyAbove(r);
        }
        if (r->childColliders) SyncChildColliders(r);
        // SyncTransforms passes dt = 0, and requested moves then stay pending until a real step
        // can turn them into a velocity.
        if (dt > 0.0f && (r->movePosition || r->moveRotation)) ApplyMoves(r, dt);
    }
}

void PhysicsWorldImpl::Teleport(BodyRecord* r) {
    GameObject* go = r->object;
    Vec3 p = go->position();
    float deg = go->rotation();
    if (!WithinWorld(p.x) || !WithinWorld(p.y) || !std::isfinite(deg)) {
        Log::Error("Physics: object '" + go->name() + "' was moved beyond the world; its body stays where it was");
        return;
    }
    // The stamp also changes with scale or layer; with the pose unchanged the body is neither
    // moved nor woken.
    if (p.x == r->position.x && p.y == r->position.y && deg == r->rotation) return;
    r->position = {p.x, p.y};
    r->rotation = deg;
    b2Body* body = r->body;
    body->SetTransform(b2Vec2(p.x, p.y), deg * kDegToRad);
    if (body->GetType() != b2_staticBody) body->SetAwake(true);
    // Noted as already pulled, so that PullTransforms does not write this same pose back to the
    // object.
    r->pulledPosition = body->GetPosition();
    r->pulledAngle = body->GetAngle();
}

void PhysicsWorldImpl::Rescale(BodyRecord* r) {
    Vec3 s = r->object->lossyScale();
    Vec2 scale{s.x, s.y};
    if (scale == r->scale) return;
    r->scale = scale;
    for (std::size_t k = 0; k < r->colliders.size(); ++k) RefreshFrame(r->colliders[k], r);
}

void PhysicsWorldImpl::RefilterOwnColliders(BodyRecord* r) {
    for (Collider2D* c : r->colliders)
        if (c->gameObject() == r->object) CheckLayer(c);
}

// Only static bodies without a rigidbody move over. Their colliders are queued, Attach takes each
// one to the body above, and the emptied record dies with the last Detach.
void PhysicsWorldImpl::JoinBodyAbove(BodyRecord* r) {
    if (r->rigidbody || !r->object->parent() || !FindBodyAbove(r->object)) return;
    for (Collider2D* c : r->colliders) AddPending(c);
}

// Colliders on the body's own object are skipped, since the body's stamp already covers them in
// PushTransforms.
void PhysicsWorldImpl::SyncChildColliders(BodyRecord* r) {
    for (std::size_t k = 0; k < r->colliders.size(); ++k) {
        Collider2D* c = r->colliders[k];
        GameObject* cgo = c->gameObject();
        if (cgo == r->object || c->stamp_ == cgo->physicsStamp()) continue;
        c->stamp_ = cgo->physicsStamp();
        RefreshFrame(c, r);
        CheckLayer(c);
    }
}

void PhysicsWorldImpl::ApplyMoves(BodyRecord* r, float dt) {
    b2Body* body = r->body;
    if (body->GetType() == b2_staticBody) {
        // Velocity does not move a static body, so it is placed at the target directly; whichever
        // of position and angle was not asked for keeps its present value.
        b2Vec2 p = r->movePosition ? b2Vec2(r->moveTarget.x, r->moveTarget.y) : body->GetPosition();
        body->SetTransform(p, r->moveRotation ? r->moveAngle : body->GetAngle());
    } else {
        // Moved by velocity for one step, so that it pushes what it meets;
        // PullTransforms gives the velocities back after the step.
        r->savedVelocity = body->GetLinearVelocity();
        r->savedAngularVelocity = body->GetAngularVelocity();
        if (r->movePosition) {
            // The velocity that covers the gap in one step: from x = 1 to 1.5 with dt = 0.02 it is
            // 25 units per second. The caller has made sure dt is above zero.
            b2Vec2 d = b2Vec2(r->moveTarget.x, r->moveTarget.y) - body->GetPosition();
            body->SetLinearVelocity((1.0f / dt) * d);
        }
        // The remainder lies between minus pi and pi. From 6.2 to 0.1 radians the plain difference
        // is -6.1, but the body turns by about +0.18.
        if (r->moveRotation) {
            // The short way round, whatever turns the body made before.
            float turn = std::remainder(r->moveAngle - body->GetAngle(), 2.0f * b2_pi);
            body->SetAngularVelocity(turn / dt);
        }
        body->SetAwake(true);
        r->moved = true;
    }
    r->movePosition = r->moveRotation = false;
}

// Writes the simulated poses back to the objects, after first returning the velocities ApplyMoves
// had borrowed.
void PhysicsWorldImpl::PullTransforms() {
    for (BodyRecord* r : bodies_) {
        if (r->dead || !r->body) continue;
        b2Body* body = r->body;
        if (r->moved) {
            r->moved = false;
            body->SetLinearVelocity(r->savedVelocity);
            body->SetAngularVelocity(r->savedAngularVelocity);
        }
        if (body->GetType() == b2_staticBody) continue;
        const b2Vec2& p = body->GetPosition();
        float angle = body->GetAngle();
        // An exact match means the body did not move. Skipping it keeps a resting object from
        // drifting through repeated conversion between radians and degrees.
        if (p.x == r->pulledPosition.x && p.y == r->pulledPosition.y && angle == r->pulledAngle) continue;
        r->pulledPosition = p;
        r->pulledAngle = angle;
        GameObject* go = r->object;
        float deg = angle * kRadToDeg;
        if (!go->parent()) {
            go->SetLocalPosition(Vec3{p.x, p.y, go->localPosition().z});
            go->SetLocalRotation(deg);
            r->position = {p.x, p.y};
            r->rotation = deg;
        } else {
            go->SetPosition(Vec3{p.x, p.y, go->position().z});
            go->SetRotation(deg);
            // Under a parent the world pose is stored as a local one and may come back slightly
            // rounded. Teleport compares exactly, so what is remembered must be what the object
            // now reports.
            Vec3 now = go->position();
            r->position = {now.x, now.y};
            r->rotation = go->rotation();
        }
        // Taken after the writes above, which change the stamp themselves; otherwise the next
        // PushTransforms would treat them as edits by game code.
        r->stamp = go->physicsStamp();
        // Child colliders moved along with the body and their frames relative to it are unchanged,
        // so their stamps are brought up to date to avoid pointless refreshes.
        if (r->childColliders)
            for (Collider2D* c : r->colliders) c->stamp_ = c->gameObject()->physicsStamp();
    }
}

namespace {

// One side of a delivery: the collider's object, then its rigidbody's object
// when that is another one.
template <class F>
void SendToSide(Collider2D* self, Rigidbody2D* rb, Collider2D* other, F&& call) {
    std::weak_ptr<char> life = self->Life();
    std::weak_ptr<char> otherLife = other->Life();
    GameObject* go = self->gameObject();
    // Null when the rigidbody sits on the collider's own object, whose components would otherwise
    // be called twice.
    GameObject* rbObject = rb && rb->gameObject() != go ? rb->gameObject() : nullptr;
    std::weak_ptr<char> rbLife = rbObject ? rb->Life() : std::weak_ptr<char>();
    SendToObject(go, life, otherLife, call);
    if (rbObject) SendToObject(rbObject, rbLife, otherLife, call);
}

}  // namespace

// Runs the game's callbacks once the step is over. All enter events go out first, then a stay call
// for each trigger pair still active, so a pair that began in this step gets both in one delivery.
void PhysicsWorldImpl::Deliver() {
    // The token must be tested before the pointer is read, because the collider may no longer
    // exist. One that lives but has left its body is passed over too.
    auto live = [](const std::weak_ptr<char>& life, const Collider2D* c) {
        return !life.expired() && c->attached_ != nullptr;
    };
    if (!events_.empty()) {
        std::vector<ContactEvent> list;
        // Callbacks may record new events, for instance by switching a collider between trigger
        // and solid. These gather in the emptied events_ for the next delivery.
        list.swap(events_);
        for (const ContactEvent& e : list) {
            for (int side = 0; side < 2; ++side) {
                // Tested again before the second side, as the first side's callbacks may have
                // destroyed or detached either collider.
                if (!live(e.lifeA, e.a) || !live(e.lifeB, e.b)) break;
                Collider2D* self = side == 0 ? e.a : e.b;
                Collider2D* other = side == 0 ? e.b : e.a;
                if (e.trigger) {
                    SendToSide(self, self->attached_->rigidbody, other,
                               [other](Component* comp) { comp->OnTriggerEnter2D(other); });
                    continue;
                }
                Collision2D col;
                col.collider = self;
                col.otherCollider = other;
                col.rigidbody = self->attached_->rigidbody;
                col.otherRigidbody = other->attached_->rigidbody;
                col.gameObject = other->gameObject();
                col.contactCount = e.pointCount;
                // The stored normal points from A to B, and each receiver wants it pointing at
                // itself: with a stored (1, 0), A gets (-1, 0) and B gets (1, 0).
                Vec2 normal = side == 0 ? -e.normal : e.normal;  // toward this side
                for (int i = 0; i < e.pointCount; ++i)
                    col.contacts[static_cast<std::size_t>(i)] = {e.points[static_cast<std::size_t>(i)], normal};
                if (e.pointCount == 0) col.contacts[0].normal = normal;
                // The other side's velocity minus the receiver's: if A moves at (5, 0) into a
                // resting B, A is told (-5, 0) and B (5, 0).
                col.relativeVelocity = side == 0 ? e.velocityB - e.velocityA : e.velocityA - e.velocityB;
                SendToSide(self, self->attached_->rigidbody, other,
                           [&col](Component* comp) { comp->OnCollisionEnter2D(col); });
            }
        }
    }
    if (!activeTriggers_.empty()) {
        // Works on a copy, since a callback that disables a collider removes entries from
        // activeTriggers_. Each key is looked up again, and pairs that ended in the meantime get
        // no call.
        const std::vector<PairKey> keys = activeTriggers_;
        for (const PairKey& key : keys) {
            auto it = pairs_.find(key);
            if (it == pairs_.end()) continue;
            Collider2D* a = it->second.a;
            Collider2D* b = it->second.b;
            std::weak_ptr<char> lifeA = a->Life(), lifeB = b->Life();
            // attached_ can be followed without a test because a collider's pairs are purged when
            // it leaves its body, so a pair still on record names two attached colliders.
            SendToSide(a, a->attached_->rigidbody, b, [b](Component* comp) { comp->OnTriggerStay2D(b); });
            if (!live(lifeA, a) || !live(lifeB, b)) continue;
            SendToSide(b, b->attached_->rigidbody, a, [a](Component* comp) { comp->OnTriggerStay2D(a); });
        }
    }
}

// --- the books, checked ---

void PhysicsWorldImpl::CheckInvariants() const {
#if INK_CHECK_INVARIANTS
    // The attach list and the colliders' pending_ flags.
    std::set<const Collider2D*> waiting;
    for (const Collider2D* c : pendingColliders_) {
        INK_INVARIANT(waiting.insert(c).second, "a collider is twice in the attach list");
        INK_INVARIANT(c->pending_, "a collider in the attach list is not marked pending");
        INK_INVARIANT(c->world_ == owner_, "a collider of another world is in the attach list");
    }
    // The dirty list and the records' dirty flags.
    std::set<const BodyRecord*> due;
    for (const BodyRecord* r : dirtyBodies_) {
        INK_INVARIANT(due.insert(r).second, "a body is twice in the dirty list");
        INK_INVARIANT(r->dirty, "a body in the dirty list is not marked dirty");
    }
    // Pair records: each one touching, keyed by its two colliders, its
    // triggers listed once; count how many name each collider.
    std::map<const Collider2D*, int> named;
    std::size_t triggers = 0;
    for (const auto& [key, pair] : pairs_) {
        INK_INVARIANT(pair.touching > 0, "a pair record with no touching fixtures");
        INK_INVARIANT(KeyOf(pair.a, pair.b) == key, "a pair record filed under another pair's key");
        INK_INVARIANT(pair.a->attached_ && pair.b->attached_, "a pair record names a collider on no body");
        ++named[pair.a];
        ++named[pair.b];
        if (pair.trigger) ++triggers;
    }
    INK_INVARIANT(activeTriggers_.size() == triggers, "the active triggers are not the trigger pairs");
    for (const PairKey& k : activeTriggers_) {
        auto it = pairs_.find(k);
        INK_INVARIANT(it != pairs_.end() && it->second.trigger, "an active trigger without its trigger pair");
    }
    // The records: dead ones counted and empty, live ones holding colliders
    // that point back at them, in creation order.
    int dead = 0;
    std::size_t implicit = 0;
    for (const BodyRecord* r : bodies_) {
        INK_INVARIANT(r->dirty == (due.count(r) > 0), "a body's dirty flag disagrees with the dirty list");
        // Callbacks run by Deliver may have destroyed bodies since the last flush, so dead records
        // are expected here, provided they are empty and counted.
        if (r->dead) {
            ++dead;
            INK_INVARIANT(!r->body && r->colliders.empty(), "a dead body still holds its body or colliders");
            continue;
        }
        if (r->rigidbody) {
            INK_INVARIANT(r->rigidbody->record_ == r, "a rigidbody does not point at its body record");
        } else {
            ++implicit;
            auto it = implicitBodies_.find(r->object->id());
            INK_INVARIANT(it != implicitBodies_.end() && it->second == r, "a static body missing from its index");
        }
        const Collider2D* before = nullptr;
        for (const Collider2D* c : r->colliders) {
            INK_INVARIANT(c->attached_ == r, "a collider listed on a body is attached to another");
            INK_INVARIANT(!before || before->order() < c->order(), "a body's colliders are out of creation order");
            INK_INVARIANT(c->pending_ == (waiting.count(c) > 0), "a collider's pending flag disagrees with the list");
            INK_INVARIANT(r->childColliders || c->gameObject() == r->object,
                          "a collider on a child object of a body not marked as having such");
            auto it = named.find(c);
            // A collider missing from the tally is named by no pair, so its own count must be
            // zero.
            INK_INVARIANT(c->touchingPairs_ == (it == named.end() ? 0 : it->second),
                          "a collider's count of touching pairs disagrees with the pair records");
            before = c;
        }
    }
    INK_INVARIANT(dead == deadBodies_, "the count of dead bodies disagrees with the records");
    INK_INVARIANT(implicitBodies_.size() == implicit, "the static bodies' index holds a record it should not");
    // Colliders waiting on no body touch nothing.
    for (const Collider2D* c : pendingColliders_)
        INK_INVARIANT(c->attached_ || c->touchingPairs_ == 0, "a collider on no body is counted as touching");
#endif
}

// --- PhysicsWorld ---

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<PhysicsWorldImpl>(this)) {}
// Defined here because unique_ptr needs the complete PhysicsWorldImpl to delete it.
PhysicsWorld::~PhysicsWorld() = default;

// Edits are pushed before the flush because pushing can queue colliders and rebuild shapes. Poses
// are pulled before delivery, so callbacks see objects where the step left them. With dt = 0
// nothing is simulated, but edits and recorded events still go through. A call from inside Box2D's
// own step returns at once.
void PhysicsWorld::Step(float dt) {
    PhysicsWorldImpl& w = *impl_;
    if (w.world.IsLocked()) return;
    w.PushTransforms(dt);
    w.Flush();
    if (dt > 0.0f) w.world.Step(dt, kVelocityIterations, kPositionIterations);
    w.PullTransforms();
    w.Deliver();
    w.CheckInvariants();
}

void PhysicsWorld::Flush() { impl_->Flush(); }

// Passing 0 leaves MovePosition and MoveRotation requests for the next step; the flush then
// attaches whatever the push queued.
void PhysicsWorld::SyncTransforms() {
    impl_->PushTransforms(0.0f);
    impl_->Flush();
}

b2World* PhysicsWorld::world() { return &impl_->world; }

}  // namespace ink
