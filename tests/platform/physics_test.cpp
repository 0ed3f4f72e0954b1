// The 2D physics components on Box2D, driven through the engine's frames.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/physics2d.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/physics/target_joint2d.h"
#include "platform/world_limits.h"

namespace ink {
namespace {

// Counts fixed steps, so expectations can follow the exact simulated time.
class StepCounter : public Component {
  public:
    // Steps() reads this as a clock: it works with differences from the current value, so the
    // starting value and any earlier steps don't matter.
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};

// Records what the physics tells its object.
class ContactLog : public Component {
  public:
    std::vector<std::string> events;
    // Stored as copies, so contacts and velocities can be checked after the callback has returned.
    // The object, collider and body pointers inside are still plain references into the scene.
    std::vector<Collision2D> collisions;
    int stays = 0;
    // Sticky: one collision delivered while Box2D is inside its step leaves it true until the end
    // of the test. Box2D refuses to create or destroy bodies and fixtures while locked, and
    // handlers are expected to be able to do both.
    bool worldLockedInCallback = false;
    void OnCollisionEnter2D(const Collision2D& c) override {
        worldLockedInCallback = worldLockedInCallback || PhysicsWorld::Get().world()->IsLocked();
        // `c.gameObject` is the other party: the ball's log reads "enter:Floor" and the floor's
        // reads "enter:Ball".
        events.push_back("enter:" + c.gameObject->name());
        collisions.push_back(c);
    }
    void OnTriggerEnter2D(Collider2D* other) override { events.push_back("trigger:" + other->gameObject()->name()); }
    // Counts calls without telling which collider they came from, so a test that compares stays
    // must let its object overlap a single trigger.
    void OnTriggerStay2D(Collider2D*) override { ++stays; }
};

class PhysicsTest : public ::testing::Test {
  protected:
    // Brings the singleton engine up with default settings and creates the clock before a test
    // adds its own objects. The clock has no body or collider, so it takes no part in the physics
    // it times.
    void SetUp() override {
        Log::SetEcho(false);
        Engine::Get().Init(EngineConfig{});
        counter_ = scene().CreateObject("Clock")->AddComponent<StepCounter>();
    }
    void TearDown() override { Engine::Get().Shutdown(); }

    Scene& scene() { return Engine::Get().scene(); }
    // Runs frames, not fixed steps. Use it where the end of a frame matters, as for a deferred
    // Destroy, and Steps() where simulated time matters.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Engine::Get().Frame();
    }
    // Runs frames until exactly `n` more fixed steps have happened.
    void Steps(int n) {
        // The target is relative to the present count, so calls add up. The loop looks at the
        // count between frames, so it lands exactly on the target as long as a frame runs at most
        // one fixed step. The guard allows 10n + 10 frames, 1510 for n = 150: if the clock stalls,
        // the test fails on its expectations instead of hanging.
        int target = counter_->steps + n;
        // The clock's Start (and so its first FixedUpdate) waits one frame.
        for (int guard = 0; counter_->steps < target && guard < 10 * n + 10; ++guard) Engine::Get().Frame();
    }

    // The object is placed before its body is added, so the body starts at `p` instead of being
    // moved there later. The collider comes last and finds the body already on its object.
    GameObject* Ball(Vec2 p, float radius, RigidbodyType2D type = RigidbodyType2D::Dynamic,
                     const std::string& name = "Ball") {
        GameObject* go = scene().CreateObject(name);
        go->SetPosition(p);
        go->AddComponent<Rigidbody2D>()->SetBodyType(type);
        go->AddComponent<CircleCollider2D>()->SetRadius(radius);
        return go;
    }
    // No Rigidbody2D is added, so the collider gets a static Box2D body of its own and its
    // attachedRigidbody() is null. Contacts with such a box therefore report no rigidbody for it.
    GameObject* StaticBox(Vec2 p, Vec2 size, const std::string& name = "Box") {
        GameObject* go = scene().CreateObject(name);
        go->SetPosition(p);
        go->AddComponent<BoxCollider2D>()->SetSize(size);
        return go;
    }
    static Rigidbody2D* Rb(GameObject* go) { return go->GetComponent<Rigidbody2D>(); }

    // Borrowed: the component belongs to the "Clock" object in the scene, and SetUp assigns it
    // afresh for each test.
    StepCounter* counter_ = nullptr;
};

// A stroke of centre points with its two sides `halfWidth` away, and its outline as one closed path
// (minus side backwards, then plus side): point k faces point 2n-1-k.
struct Stroke {
    std::vector<Vec2> plus, minus, outline;
};

// Gives each point a tangent from its two neighbours and offsets it along the left-hand normal: a
// stroke running right has t = (1, 0) and a normal of (0, 1), so `plus` is its upper side. Needs
// at least two points, since a single one has no direction.
Stroke MakeStroke(const std::vector<Vec2>& centre, float halfWidth) {
    Stroke s;
    const std::size_t n = centre.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The index is clamped at the ends, so the first and last points take the direction of
        // their one section. An end point's tangent therefore changes when a further point is
        // appended.
        Vec2 a = centre[i > 0 ? i - 1 : i], b = centre[i + 1 < n ? i + 1 : i];
        Vec2 t = (b - a).Normalized();
        Vec2 nrm{-t.y, t.x};
        s.plus.push_back(centre[i] + nrm * halfWidth);
        s.minus.push_back(centre[i] - nrm * halfWidth);
    }
    // The test `i-- > 0` compares before it decrements, so the body sees n-1 down to 0 and the
    // unsigned index is not used after it wraps. With n = 500, outline point 0 is minus[499] and
    // point 999 is plus[499]. A stroke running right comes out clockwise.
    for (std::size_t i = n; i-- > 0;) s.outline.push_back(s.minus[i]);
    for (std::size_t i = 0; i < n; ++i) s.outline.push_back(s.plus[i]);
    return s;
}

// --- bodies ---

TEST_F(PhysicsTest, AFallingBallLandsOnAStaticBoxAndItsObjectFollowsTheBody) {
    StaticBox({0, 0}, {10, 1});
    GameObject* ball = Ball({0.3f, 5}, 0.5f);
    // At 50 steps a second this is three seconds. Falling the 4 units from y = 5 to the resting
    // height takes about 0.9 s, which leaves the rest for settling.
    Steps(150);
    Vec3 p = ball->position();
    EXPECT_NEAR(p.y, 1.0f, 0.02f);  // box top 0.5 + radius 0.5
    EXPECT_NEAR(p.x, 0.3f, 1e-3f);
    EXPECT_LT(Rb(ball)->velocity().Length(), 0.05f);
    b2Body* body = Rb(ball)->body();
    ASSERT_NE(body, nullptr);
    // Compared exactly, not within a tolerance: the object must hold the body's own coordinates,
    // with nothing rounded or blended on the way.
    EXPECT_EQ(p.x, body->GetPosition().x);
    EXPECT_EQ(p.y, body->GetPosition().y);
}

// A finite but huge value is as harmful as an infinite one: a box of 1e20 by 1e20 has an area of
// 1e40, past the float maximum of about 3.4e38, so masses and distances turn infinite or NaN in
// the solver. The second size case, 2e4, would still compute, but one side lies above the limit of
// 10000 and the whole size is refused.
TEST_F(PhysicsTest, SizesRadiiPositionsAndMassesBeyondTheWorldNeverReachBox2D) {
    // Each setter refuses the value with an error line and keeps the last good one.
    struct Case {
        const char* what;
        std::function<void(GameObject*)> apply;
        std::function<bool(GameObject*)> kept;
    };
    const Case cases[] = {
        {"box size 1e20",
         [](GameObject* g) {
             g->GetComponent<BoxCollider2D>()->SetSize({1e20f, 1e20f});
         },
         [](GameObject* g) {
             return g->GetComponent<BoxCollider2D>()->size() == Vec2{1, 1};
         }},
        {"box size 2e4",
         [](GameObject* g) {
             g->GetComponent<BoxCollider2D>()->SetSize({2e4f, 1});
         },
         [](GameObject* g) {
             return g->GetComponent<BoxCollider2D>()->size() == Vec2{1, 1};
         }},
        {"edge radius 1e20", [](GameObject* g) { g->GetComponent<BoxCollider2D>()->SetEdgeRadius(1e20f); },
         [](GameObject* g) { return g->GetComponent<BoxCollider2D>()->edgeRadius() == 0.0f; }},
        {"offset 1e20",
         [](GameObject* g) {
             g->GetComponent<BoxCollider2D>()->SetOffset({1e20f, 0});
         },
         [](GameObject* g) {
             return g->GetComponent<BoxCollider2D>()->offset() == Vec2{0, 0};
         }},
        {"mass 1e20", [](GameObject* g) { Rb(g)->SetMass(1e20f); }, [](GameObject* g) { return Rb(g)->mass() < 1e9f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new crate for each case, so `kept` can compare with the defaults: size 1 by 1, no edge
        // radius, no offset.
        GameObject* go = scene().CreateObject("Crate");
        go->SetPosition(Vec2{0, 2});
        go->AddComponent<Rigidbody2D>();
        go->AddComponent<BoxCollider2D>();
        // Begun after the crate is complete, so the count below holds just what the one setter
        // logs. Exactly one line is expected: silence and a doubled report both fail.
        LogCapture log;
        c.apply(go);
        EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
        EXPECT_TRUE(c.kept(go));
        // Steps the world while the case's trace is still in force, so a bad value that slipped
        // past the setter would reach Box2D here and be reported under its own name.
        Steps(2);
        scene().DestroyImmediate(go);
    }
    // A circle far too large, an object far away and one scaled beyond the
    // world: no shape or no move, an error line, and the world steps on.
    LogCapture log;
    GameObject* ball = Ball({0, 0}, 0.5f);
    ball->GetComponent<CircleCollider2D>()->SetRadius(1e20f);
    EXPECT_EQ(ball->GetComponent<CircleCollider2D>()->radius(), 0.5f);
    // Ball() sets the position before adding the body, so here the bad place is met when the body
    // is made. The later SetPosition to 1e30 covers the other route, a move of a body that already
    // exists.
    GameObject* far = Ball({1e20f, 0}, 0.5f, RigidbodyType2D::Dynamic, "Far");
    GameObject* huge = StaticBox({0, -3}, {1, 1}, "Huge");
    // The size itself is valid. It is the size times the object's scale, 1e20 on a side, that
    // leaves the world, so the check has to be made on the scaled shape as well as in the setter.
    huge->SetLocalScale(Vec3{1e20f, 1e20f, 1});
    Steps(3);
    ASSERT_NE(Rb(far)->body(), nullptr);
    EXPECT_TRUE(WithinWorld(Vec2{Rb(far)->body()->GetPosition().x, Rb(far)->body()->GetPosition().y}));
    far->SetPosition(Vec2{0, 1e30f});
    Steps(3);
    EXPECT_LT(std::abs(Rb(far)->body()->GetPosition().y), 1e4f);
    // A lower bound, unlike the exact count in the loop above: a radius, a start place, a scale
    // and a later move were all bad here, and the test does not fix how many lines each of them
    // causes.
    EXPECT_GE(log.CountLevel(LogLevel::Error), 3);
}

TEST_F(PhysicsTest, BodyTypeSwitchesWhileRunning) {
    GameObject* ball = Ball({0, 10}, 0.25f);
    Rigidbody2D* rb = Rb(ball);
    // Set before the type changes so the last line can show that the mass survives the way through
    // static and kinematic, for both of which Box2D holds a mass of 0.
    rb->SetMass(2.0f);
    Steps(20);
    float fallen = ball->position().y;
    ASSERT_LT(fallen, 9.9f);

    rb->SetBodyType(RigidbodyType2D::Static);
    Steps(20);
    // Exact equality: a body made static must stay where it was to the last bit, and the speed it
    // had gained while falling must be gone.
    EXPECT_EQ(ball->position().y, fallen);
    EXPECT_EQ(rb->velocity(), Vec2{});

    rb->SetBodyType(RigidbodyType2D::Kinematic);
    rb->SetVelocity({1.0f, 0.0f});
    Steps(50);  // one second: no gravity on a kinematic body
    // One unit a second for 50 steps of 0.02 s. The tolerance covers the rounding of fifty small
    // additions, while y has to stay exactly the same because nothing acts on it.
    EXPECT_NEAR(ball->position().x, 1.0f, 1e-4f);
    EXPECT_EQ(ball->position().y, fallen);

    rb->SetBodyType(RigidbodyType2D::Dynamic);
    // Clears the sideways speed left from the kinematic part, so the ball starts its second fall
    // from rest. Ten steps, 0.2 s, drop it by about 0.2, well over the 0.05 asked for.
    rb->SetVelocity({});
    Steps(10);
    EXPECT_LT(ball->position().y, fallen - 0.05f);
    EXPECT_FLOAT_EQ(rb->body()->GetMass(), 2.0f);  // Box2D's own reset would say 1
}

// With auto mass the set value is ignored: area 2 times density 3 gives 6, although 10 was set.
// Without it density has no effect on the total: density 3 with a set mass of 10 stays 10.
TEST_F(PhysicsTest, MassIsTheSetValueOrTheCollidersAreaTimesDensity) {
    struct Case {
        bool autoMass;
        float density;
        float setMass;
        float expectMass;
    };
    // Box 2 x 1: area 2, centre inertia m (w^2 + h^2) / 12 = m * 5 / 12.
    const Case cases[] = {
        {false, 1.0f, 1.0f, 1.0f}, {false, 3.0f, 10.0f, 10.0f}, {true, 3.0f, 10.0f, 6.0f}, {true, 0.5f, 1.0f, 1.0f}};
    for (const Case& c : cases) {
        GameObject* go = scene().CreateObject("Body");
        auto* rb = go->AddComponent<Rigidbody2D>();
        auto* box = go->AddComponent<BoxCollider2D>();
        box->SetSize({2, 1});
        box->SetDensity(c.density);
        rb->SetUseAutoMass(c.autoMass);
        rb->SetMass(c.setMass);
        SCOPED_TRACE("auto " + std::to_string(c.autoMass) + " density " + std::to_string(c.density));
        // Read without running a step first, so mass, density and size changes have to reach the
        // Box2D body at once, whatever order the setters were called in.
        EXPECT_FLOAT_EQ(rb->mass(), c.expectMass);
        EXPECT_FLOAT_EQ(rb->body()->GetMass(), c.expectMass);
        EXPECT_NEAR(rb->inertia(), c.expectMass * 5.0f / 12.0f, 1e-4f);
        // Box2D never spreads mass per fixture: its fixtures carry no density.
        EXPECT_EQ(box->fixtures().at(0)->GetDensity(), 0.0f);
        scene().DestroyImmediate(go);
    }
}

TEST_F(PhysicsTest, ASetMassIsSpreadByDensityAndTheCentreCanBeSet) {
    GameObject* go = scene().CreateObject("Body");
    auto* left = go->AddComponent<BoxCollider2D>();  // colliders before the body still end up on it
    left->SetOffset({-1, 0});
    left->SetDensity(1.0f);
    auto* right = go->AddComponent<BoxCollider2D>();
    right->SetOffset({1, 0});
    right->SetDensity(3.0f);
    auto* rb = go->AddComponent<Rigidbody2D>();
    // With auto mass off, densities no longer decide the total, only how it is shared: 4 kg over
    // two equal areas with densities 1 and 3 gives 1 kg and 3 kg.
    rb->SetMass(4.0f);
    EXPECT_EQ(left->attachedRigidbody(), rb);
    EXPECT_EQ(right->attachedRigidbody(), rb);
    // Weights 1:3 put the centre at (-1 * 1 + 1 * 3) / 4 = 0.5.
    EXPECT_NEAR(rb->centerOfMass().x, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(rb->body()->GetMass(), 4.0f);
    // About the centre at x = 0.5: the unit boxes add 1/6 and 3/6 of their own, and their
    // distances of 1.5 and 0.5 add 1 * 2.25 and 3 * 0.25, about 3.67 together. Moving the centre
    // by hand must leave this figure alone.
    const float inertiaAtOwnCentre = rb->inertia();

    rb->SetCenterOfMass({-2.0f, 1.0f});
    EXPECT_EQ(rb->centerOfMass(), (Vec2{-2.0f, 1.0f}));
    EXPECT_EQ(rb->body()->GetLocalCenter(), b2Vec2(-2.0f, 1.0f));
    EXPECT_FLOAT_EQ(rb->body()->GetMass(), 4.0f);
    EXPECT_NEAR(rb->inertia(), inertiaAtOwnCentre, 1e-4f);
    // Box2D's GetInertia is about the body's origin, not its centre, so the parallel axis term is
    // added: mass 4 times the squared distance (-2)^2 + 1^2 = 5, which is 20.
    EXPECT_NEAR(rb->body()->GetInertia(), inertiaAtOwnCentre + 4.0f * 5.0f, 1e-3f);  // about the origin

    // An impulse through the centre moves it without turning; one at the
    // object's origin, (2, -1) from the centre, turns it counter-clockwise.
    Physics2D::SetGravity({});
    // An impulse changes the speed once by impulse over mass: 40 / 4 = 10 units a second, which
    // holds for the ten steps since gravity is off.
    rb->AddForce({0, 40}, ForceMode2D::Impulse);
    Steps(10);
    EXPECT_NEAR(rb->angularVelocity(), 0.0f, 1e-4f);
    EXPECT_NEAR(rb->velocity().y, 10.0f, 1e-4f);
    // The lever from the centre is (2, -1), so the turning impulse is 2 * 4 - (-1) * 0 = 8. Over
    // an inertia of about 3.67 that is some 2.2 radians a second, counter-clockwise and so
    // positive. The object's position is read now because the earlier impulse has moved it.
    rb->AddForceAtPosition({0, 4}, go->position().xy(), ForceMode2D::Impulse);
    EXPECT_GT(rb->angularVelocity(), 1.0f);
    rb->ResetCenterOfMass();
    EXPECT_NEAR(rb->centerOfMass().x, 0.5f, 1e-5f);
}

TEST_F(PhysicsTest, GravityScaleScalesTheFall) {
    GameObject* still = Ball({0, 0}, 0.1f, RigidbodyType2D::Dynamic, "Still");
    GameObject* normal = Ball({2, 0}, 0.1f, RigidbodyType2D::Dynamic, "Normal");
    GameObject* twice = Ball({4, 0}, 0.1f, RigidbodyType2D::Dynamic, "Twice");
    Rb(still)->SetGravityScale(0.0f);
    Rb(twice)->SetGravityScale(2.0f);
    Steps(50);
    // Exact, since a scale of 0 must add nothing at all, not merely something small. The balls
    // stand 2 apart with a radius of 0.1, so they cannot disturb one another.
    EXPECT_EQ(still->position().y, 0.0f);
    float fall = -normal->position().y;
    EXPECT_GT(fall, 4.0f);
    // The tolerance is a share of the fall, 0.1 percent. Both balls take the same steps, so the
    // ratio holds without knowing the gravity or the exact number of steps.
    EXPECT_NEAR(-twice->position().y, 2.0f * fall, 1e-3f * fall);
}

TEST_F(PhysicsTest, VelocityAndForcesMoveTheBody) {
    Physics2D::SetGravity({});
    GameObject* cruise = Ball({0, 0}, 0.1f, RigidbodyType2D::Dynamic, "Cruise");
    GameObject* pushed = Ball({0, 5}, 0.1f, RigidbodyType2D::Dynamic, "Pushed");
    Rb(pushed)->SetMass(2.0f);
    class Pusher : public Component {
      public:
        // Forces act for one step, so a steady push has to be applied again in each FixedUpdate.
        void FixedUpdate() override { GetComponent<Rigidbody2D>()->AddForce({4.0f, 0.0f}); }
    };
    Rb(cruise)->SetVelocity({3.0f, 0.0f});
    Steps(1);  // the pusher starts with the next frame
    pushed->AddComponent<Pusher>();
    Steps(1);
    // Measured after the pusher has been added and its first step has run, so exactly 50 steps lie
    // between the two readings: 3 units a second for one second.
    float x0 = cruise->position().x;
    Steps(50);
    EXPECT_NEAR(cruise->position().x - x0, 3.0f, 1e-4f);
    EXPECT_EQ(Rb(cruise)->velocity(), (Vec2{3.0f, 0.0f}));
    // 4 N on 2 kg for about a second: 2 m/s per second.
    const float seconds = Rb(pushed)->velocity().x / 2.0f;
    // The range leaves room for whether the pusher's first FixedUpdate falls into the single step
    // above or the one after it; one step is worth just 0.02 s.
    EXPECT_GT(seconds, 0.95f);
    EXPECT_LT(seconds, 1.1f);
}

TEST_F(PhysicsTest, KinematicBodiesFollowTransformEditsAndMovePosition) {
    GameObject* k = Ball({0, 0}, 0.5f, RigidbodyType2D::Kinematic, "Kin");
    Steps(2);
    // The object is edited, not the body. After one step the body must stand there exactly, and
    // queries must find the collider at the new place and no longer at the old one.
    k->SetPosition(Vec2{3, 1});
    Steps(1);
    EXPECT_EQ(Rb(k)->position(), (Vec2{3, 1}));
    EXPECT_EQ(Physics2D::OverlapPoint({3, 1}), k->GetComponent<Collider2D>());
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);

    // MovePosition gets there through velocity, pushing what is in the way.
    GameObject* ball = Ball({4.2f, 1.0f}, 0.5f, RigidbodyType2D::Dynamic, "Pushed");
    Rb(ball)->SetGravityScale(0.0f);
    Steps(1);
    // Moves 0.05 a step, which is 2.5 units a second, from 3.05 to 3.5. The gap to the ball is 0.2
    // at first, since the edges are at 3.5 and 3.7, so the last 0.3 of the way pushes it. A plain
    // position edit would give the ball no such speed.
    for (int i = 0; i < 10; ++i) {
        Rb(k)->MovePosition({3.0f + 0.05f * (i + 1), 1.0f});
        Steps(1);
    }
    EXPECT_NEAR(k->position().x, 3.5f, 1e-4f);
    // The speed belongs to the move alone: once the last target is reached and no new one is
    // given, the kinematic body must stand still and not coast on.
    EXPECT_EQ(Rb(k)->velocity(), Vec2{});
    EXPECT_GT(Rb(ball)->velocity().x, 0.1f);
}

// --- colliders and bodies ---

TEST_F(PhysicsTest, CollidersFindTheNearestBodyAboveThemOrGetAStaticOne) {
    GameObject* root = scene().CreateObject("Root");
    GameObject* child = scene().CreateObject("Child", root);
    child->SetLocalPosition({2, 0, 0});
    auto* childCircle = child->AddComponent<CircleCollider2D>();
    // No body anywhere: a static body of the child's own.
    EXPECT_EQ(childCircle->attachedRigidbody(), nullptr);
    // The fixture exists right after AddComponent, with no step in between.
    ASSERT_EQ(childCircle->fixtures().size(), 1u);
    EXPECT_EQ(childCircle->fixtures()[0]->GetBody()->GetType(), b2_staticBody);

    auto* rb = root->AddComponent<Rigidbody2D>();
    EXPECT_EQ(childCircle->attachedRigidbody(), rb);
    // Fetched again instead of kept from before: a Box2D fixture belongs for life to the body that
    // made it, so attaching the collider to another body means a new fixture and an old pointer
    // must not be used.
    b2Fixture* f = childCircle->fixtures().at(0);
    EXPECT_EQ(f->GetBody(), rb->body());
    // The shape sits at the child's place in the body's frame.
    auto* circle = static_cast<b2CircleShape*>(f->GetShape());
    EXPECT_EQ(circle->m_p, b2Vec2(2, 0));

    // The body goes: back to a static body of the child's own.
    rb->SetEnabled(false);
    EXPECT_EQ(childCircle->attachedRigidbody(), nullptr);
    // Exactly one shape: disabling the body must neither lose the collider nor leave a second copy
    // of it behind.
    ASSERT_EQ(childCircle->shapeCount(), 1);
    EXPECT_EQ(childCircle->fixtures()[0]->GetBody()->GetType(), b2_staticBody);
    EXPECT_EQ(Physics2D::OverlapPoint({2, 0}), childCircle);
}

TEST_F(PhysicsTest, DisabledAndDestroyedCollidersLeaveTheWorld) {
    b2World* world = PhysicsWorld::Get().world();
    // A baseline, so that the checks don't depend on how many bodies the world holds before the
    // test adds its own.
    const int baseBodies = world->GetBodyCount();
    auto fixtureCount = [](b2Body* b) {
        int n = 0;
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) ++n;
        return n;
    };
    GameObject* go = scene().CreateObject("Pair");
    auto* rb = go->AddComponent<Rigidbody2D>();
    rb->SetGravityScale(0.0f);
    go->AddComponent<CircleCollider2D>();
    auto* second = go->AddComponent<CircleCollider2D>();
    second->SetOffset({3, 0});
    Steps(1);
    EXPECT_EQ(world->GetBodyCount(), baseBodies + 1);
    EXPECT_EQ(fixtureCount(rb->body()), 2);

    second->SetEnabled(false);
    // Asked before a step has run: a disabled collider has to vanish from queries at once, while
    // the fixture count is checked after the next step. Enabling it again is checked for both
    // without a step.
    EXPECT_EQ(Physics2D::OverlapPoint({3, 0}), nullptr);
    Steps(1);
    EXPECT_EQ(fixtureCount(rb->body()), 1);
    second->SetEnabled(true);
    EXPECT_EQ(Physics2D::OverlapPoint({3, 0}), second);
    EXPECT_EQ(fixtureCount(rb->body()), 2);

    go->SetActive(false);
    // Switching the object off takes its whole body out, not just the fixtures, and switching it
    // on brings both colliders back, including the offset of 3 on the second.
    EXPECT_EQ(world->GetBodyCount(), baseBodies);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    go->SetActive(true);
    EXPECT_EQ(Physics2D::OverlapPoint({3, 0}), second);
    EXPECT_EQ(fixtureCount(rb->body()), 2);

    GameObject* wall = StaticBox({0, 5}, {1, 1}, "Wall");
    Steps(1);
    EXPECT_EQ(world->GetBodyCount(), baseBodies + 2);
    scene().Destroy(go);
    scene().Destroy(wall);
    // Destroy works at the end of the frame, so one frame must pass before the bodies are gone.
    Frames(1);
    EXPECT_EQ(world->GetBodyCount(), baseBodies);
}

TEST_F(PhysicsTest, ScaleAndStaticMovesReachTheShapesAtTheNextStep) {
    GameObject* go = StaticBox({0, 0}, {1, 1});
    auto* circleObj = scene().CreateObject("Circle");
    circleObj->SetPosition(Vec2{5, 0});
    auto* circle = circleObj->AddComponent<CircleCollider2D>();
    circle->SetRadius(0.5f);
    Steps(1);
    EXPECT_EQ(Physics2D::OverlapPoint({5.8f, 0}), nullptr);
    // The radius of 0.5 reaches x = 5.5 and misses the probe at 5.8. At twice the scale it reaches
    // 6.0 and covers it. The bounds confirm this with a width of 2 starting at x = 4.
    circleObj->SetLocalScale(2.0f);
    go->SetPosition(Vec2{-3, 0});
    Steps(1);
    EXPECT_EQ(Physics2D::OverlapPoint({5.8f, 0}), circle);
    EXPECT_NE(Physics2D::OverlapPoint({-3, 0}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    Rect b = circle->bounds();
    EXPECT_NEAR(b.w, 2.0f, 1e-5f);
    EXPECT_NEAR(b.x, 4.0f, 1e-5f);
}

// --- queries ---

class QueryTest : public PhysicsTest {
  protected:
    // Lays four unit boxes along the x axis that later distances depend on: they span 2.5 to 3.5,
    // 5.5 to 6.5, 8.5 to 9.5 and 11.5 to 12.5. The base SetUp must run first, because the boxes
    // need its scene. Creation order matters too, as ties between hits are settled by it.
    void SetUp() override {
        PhysicsTest::SetUp();
        near_ = StaticBox({3, 0}, {1, 1}, "Near")->GetComponent<Collider2D>();
        far_ = StaticBox({6, 0}, {1, 1}, "Far")->GetComponent<Collider2D>();
        GameObject* t = StaticBox({9, 0}, {1, 1}, "Trigger");
        trigger_ = t->GetComponent<Collider2D>();
        trigger_->SetIsTrigger(true);
        GameObject* hidden = StaticBox({12, 0}, {1, 1}, "Hidden");
        // The layer lies outside the default query mask, so the fourth box shows up just where a
        // test passes a mask that includes it.
        hidden->SetLayer(Layers::IgnoreRaycast);
        hidden_ = hidden->GetComponent<Collider2D>();
    }
    Collider2D *near_ = nullptr, *far_ = nullptr, *trigger_ = nullptr, *hidden_ = nullptr;
};

TEST_F(QueryTest, RaycastReportsTheNearestHitWithPointNormalAndDistance) {
    auto hit = Physics2D::Raycast({0, 0}, {1, 0});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, near_);
    EXPECT_NEAR(hit->point.x, 2.5f, 1e-5f);
    EXPECT_NEAR(hit->distance, 2.5f, 1e-5f);
    EXPECT_NEAR(hit->normal.x, -1.0f, 1e-5f);
    EXPECT_EQ(hit->rigidbody, nullptr);
    // Two units end before the near box begins at 2.5. With a length of 5 it is hit half way,
    // hence the fraction of 0.5 below: distance over ray length.
    auto shortRay = Physics2D::Raycast({0, 0}, {1, 0}, 2.0f);
    EXPECT_FALSE(shortRay.has_value());
    auto limited = Physics2D::Raycast({0, 0}, {1, 0}, 5.0f);
    ASSERT_TRUE(limited.has_value());
    EXPECT_NEAR(limited->fraction, 0.5f, 1e-5f);
}

TEST_F(QueryTest, RaycastAllOrdersHitsAndHonoursTheMaskAndTheTriggerSwitch) {
    auto names = [](const std::vector<RaycastHit2D>& hits) {
        std::string s;
        for (const auto& h : hits) s += h.collider->gameObject()->name() + " ";
        return s;
    };
    // Masks hold one bit per layer number, so this one asks for that layer alone, and the default
    // layer is left out.
    constexpr std::uint32_t kHidden = 1u << Layers::IgnoreRaycast;
    EXPECT_EQ(names(Physics2D::RaycastAll({0, 0}, {1, 0})), "Near Far Trigger ");
    EXPECT_EQ(names(Physics2D::RaycastAll({20, 0}, {-1, 0})), "Trigger Far Near ");
    EXPECT_EQ(names(Physics2D::RaycastAll({0, 0}, {1, 0}, 100.0f, kHidden)), "Hidden ");
    EXPECT_EQ(names(Physics2D::RaycastAll({0, 0}, {1, 0}, 100.0f, Layers::kAll)), "Near Far Trigger Hidden ");
    // Seven units pass the far box, which begins at 5.5, and end before the trigger at 8.5.
    EXPECT_EQ(names(Physics2D::RaycastAll({0, 0}, {1, 0}, 7.0f)), "Near Far ");
    // An engine-wide switch, not a property of one query. It is turned back on before the
    // remaining checks, which expect to find the trigger again.
    Physics2D::SetQueriesHitTriggers(false);
    EXPECT_EQ(names(Physics2D::RaycastAll({0, 0}, {1, 0}, 100.0f, Layers::kAll)), "Near Far Hidden ");
    EXPECT_EQ(Physics2D::OverlapPoint({9, 0}), nullptr);
    Physics2D::SetQueriesHitTriggers(true);
    EXPECT_EQ(Physics2D::OverlapPoint({9, 0}), trigger_);
    // Distances grow along the list.
    auto hits = Physics2D::RaycastAll({0, 0}, {1, 0});
    for (std::size_t i = 1; i < hits.size(); ++i) EXPECT_LT(hits[i - 1].distance, hits[i].distance);
}

// SegmentClear answers what a walk over RaycastAll would: blocked by the
// first collider along the segment (or holding its start) that may not be
// crossed, on the given layers, with the trigger and start-inside switches.
TEST_F(QueryTest, SegmentClearAgreesWithEveryHitOfRaycastAll) {
    struct Case {
        const char* name;
        Vec2 from, to;
        std::uint32_t mask;
        const char* crossable;  // names that may be crossed, space-separated
    };
    const Case cases[] = {
        {"open sky", {0, 3}, {12, 3}, Layers::kDefaultRaycast, ""},
        {"the near box", {0, 0}, {4, 0}, Layers::kDefaultRaycast, ""},
        {"near box crossable, far one not", {0, 0}, {7, 0}, Layers::kDefaultRaycast, "Near"},
        {"near and far crossable, short of the trigger", {0, 0}, {8, 0}, Layers::kDefaultRaycast, "Near Far"},
        {"the trigger counts", {0, 0}, {10, 0}, Layers::kDefaultRaycast, "Near Far"},
        {"everything crossable", {0, 0}, {13, 0}, Layers::kAll, "Near Far Trigger Hidden"},
        {"hidden layer left out", {0, 0}, {13, 0}, Layers::kDefaultRaycast, "Near Far Trigger"},
        {"hidden layer asked for", {0, 0}, {13, 0}, Layers::kAll, "Near Far Trigger"},
        {"starting inside", {3, 0}, {3, 2}, Layers::kDefaultRaycast, ""},
        {"starting inside a crossable one", {3, 0}, {3, 2}, Layers::kDefaultRaycast, "Near"},
        {"no length, inside", {6, 0}, {6, 0}, Layers::kDefaultRaycast, ""},
        {"no length, outside", {0, 0}, {0, 0}, Layers::kDefaultRaycast, ""},
    };
    // Names and the list are wrapped in spaces so that whole names are matched and not parts of
    // them. The returned predicate owns its copy of the list through the init-capture.
    auto crossable = [](const Case& c) {
        return [names = std::string(" ") + c.crossable + " "](const Collider2D& col) {
            return names.find(" " + col.gameObject()->name() + " ") != std::string::npos;
        };
    };
    // Runs the twelve cases under all four settings of the two switches, since each setting can
    // turn a blocked segment into a clear one. "The trigger counts" is blocked at 8.5 with
    // triggers on and clear with them off.
    for (bool triggers : {true, false})
        for (bool startInside : {true, false}) {
            Physics2D::SetQueriesHitTriggers(triggers);
            Physics2D::SetQueriesStartInColliders(startInside);
            for (const Case& c : cases) {
                const Vec2 d = c.to - c.from;
                // The slow reference answer: clear unless some hit may not be crossed. A segment
                // without length has no direction, and RaycastAll then acts as a point query, so
                // these cases go through the same lines.
                bool expected = true;
                for (const RaycastHit2D& h : Physics2D::RaycastAll(c.from, d.Normalized(), d.Length(), c.mask))
                    if (!crossable(c)(*h.collider)) expected = false;
                EXPECT_EQ(Physics2D::SegmentClear(c.from, c.to, crossable(c), c.mask), expected)
                    << c.name << (triggers ? ", triggers hit" : ", triggers ignored")
                    << (startInside ? ", start inside hits" : ", start inside ignored");
            }
        }
    // Back to the settings the plain checks below rely on; the one that starts at (3, 0) needs
    // both hits on triggers and on enclosing colliders to be well defined.
    Physics2D::SetQueriesHitTriggers(true);
    Physics2D::SetQueriesStartInColliders(true);
    // Plain answers, so the table cannot agree by both being wrong.
    auto none = [](const Collider2D&) { return false; };
    EXPECT_TRUE(Physics2D::SegmentClear({0, 3}, {12, 3}, none));
    EXPECT_FALSE(Physics2D::SegmentClear({0, 0}, {12, 0}, none));
    EXPECT_FALSE(Physics2D::SegmentClear({3, 0}, {3, 2}, none));
    EXPECT_TRUE(Physics2D::SegmentClear({0, 0}, {2, 0}, none));
}

TEST_F(QueryTest, TiesGoByCreationOrderAndStartingInsideHitsAtDistanceZero) {
    // Two boxes at the same place, made after the others: ties in creation order.
    Collider2D* first = StaticBox({0, 5}, {1, 1}, "First")->GetComponent<Collider2D>();
    Collider2D* second = StaticBox({0, 5}, {1, 1}, "Second")->GetComponent<Collider2D>();
    // Both boxes are met at x = -0.5, at the same distance of 2.5, so the distance alone cannot
    // order them. The fixture's own boxes at y = 0 are out of reach of this ray.
    auto hits = Physics2D::RaycastAll({-3, 5}, {1, 0});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider, first);
    EXPECT_EQ(hits[1].collider, second);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 5}), first);
    EXPECT_EQ(Physics2D::OverlapPointAll({0, 5}), (std::vector<Collider2D*>{first, second}));

    // Inside a collider there is no surface to report, so the distance is 0 and the normal is the
    // ray's direction turned round. With the switch off, the collider around the start is passed
    // over entirely, its far side included, and the next box is the hit.
    auto inside = Physics2D::Raycast({3, 0}, {1, 0});
    ASSERT_TRUE(inside.has_value());
    EXPECT_EQ(inside->collider, near_);
    EXPECT_EQ(inside->distance, 0.0f);
    EXPECT_EQ(inside->normal, (Vec2{-1, 0}));
    Physics2D::SetQueriesStartInColliders(false);
    inside = Physics2D::Raycast({3, 0}, {1, 0});
    ASSERT_TRUE(inside.has_value());
    EXPECT_EQ(inside->collider, far_);
}

TEST_F(QueryTest, AZeroLengthRayIsAPointQuery) {
    auto all = Physics2D::RaycastAll({6.2f, 0.1f}, {0, 0});
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].collider, far_);
    EXPECT_EQ(all[0].distance, 0.0f);
    EXPECT_TRUE(Physics2D::RaycastAll({4.5f, 0}, {0, 0}).empty());
    // Two ways to a ray without length, a zero direction and a zero distance, must both fall back
    // to asking which collider holds the point.
    auto one = Physics2D::Raycast({3, 0}, {1, 0}, 0.0f);
    ASSERT_TRUE(one.has_value());
    EXPECT_EQ(one->collider, near_);
}

TEST_F(QueryTest, OverlapCircleAndCollidersOwnTests) {
    EXPECT_EQ(Physics2D::OverlapCircle({4.0f, 0}, 0.6f), near_);  // reaches the near box's side at 3.5
    // Reaches from 3.3 to 5.7, into both boxes. The circle in the next check spans 4.1 to 4.9 and
    // fits the gap between them.
    EXPECT_EQ(Physics2D::OverlapCircleAll({4.5f, 0}, 1.2f), (std::vector<Collider2D*>{near_, far_}));
    EXPECT_EQ(Physics2D::OverlapCircle({4.5f, 0}, 0.4f), nullptr);
    EXPECT_EQ(Physics2D::OverlapCircle({12, 0}, 0.1f), nullptr);  // "Ignore Raycast" is outside the default mask
    EXPECT_EQ(Physics2D::OverlapCircle({12, 0}, 0.1f, 1u << Layers::IgnoreRaycast), hidden_);
    EXPECT_TRUE(far_->OverlapPoint({6.4f, -0.4f}));
    EXPECT_FALSE(far_->OverlapPoint({6.6f, 0}));
    Rect b = far_->bounds();
    // These tolerances are wider than those for the circle's bounds, which leaves room for the
    // thin skin Box2D keeps around polygon shapes, 0.01 a side in its default settings.
    EXPECT_NEAR(b.x, 5.5f, 0.02f);
    EXPECT_NEAR(b.w, 1.0f, 0.03f);
}

TEST_F(PhysicsTest, AManyPiecePolygonIsReportedOnceAtItsNearestPiece) {
    // A comb: concave, so it is cut into several pieces along the ray.
    std::vector<Vec2> comb{{0, 0}, {10, 0}, {10, 2}, {9, 2}, {9, 1}, {7, 1}, {7, 2}, {6, 2},
                           {6, 1}, {4, 1},  {4, 2},  {3, 2}, {3, 1}, {1, 1}, {1, 2}, {0, 2}};
    GameObject* go = scene().CreateObject("Comb");
    auto* poly = go->AddComponent<PolygonCollider2D>();
    poly->SetPath(comb);
    ASSERT_GT(poly->shapeCount(), 2);
    // At y = 1.5 the ray goes through four separate teeth, but they belong to one collider, so the
    // hits have to be merged into the nearest: x = 0 from the left and x = 10 from the right.
    auto hits = Physics2D::RaycastAll({-1, 1.5f}, {1, 0});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].collider, poly);
    EXPECT_NEAR(hits[0].point.x, 0.0f, 0.02f);
    auto back = Physics2D::RaycastAll({11, 1.5f}, {-1, 0});
    ASSERT_EQ(back.size(), 1u);
    EXPECT_NEAR(back[0].point.x, 10.0f, 0.02f);
    EXPECT_EQ(Physics2D::OverlapPoint({5, 1.5f}), nullptr);  // in a notch
    EXPECT_EQ(Physics2D::OverlapPoint({5, 0.5f}), poly);
}

// --- the layer matrix ---

TEST_F(PhysicsTest, IgnoredLayersPassThroughEachOtherAndOthersStillCollide) {
    constexpr int kBall = 8, kGhostFloor = 9, kFloor = 10;
    Physics2D::IgnoreLayerCollision(kBall, kGhostFloor);
    // Asked with the layers the other way round: the matrix is symmetric, and setting one order
    // must set both.
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(kGhostFloor, kBall));
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(kBall, kFloor));
    StaticBox({0, 0}, {4, 0.5f}, "Ghost")->SetLayer(kGhostFloor);
    StaticBox({0, -3}, {4, 0.5f}, "Floor")->SetLayer(kFloor);
    GameObject* ball = Ball({0, 2}, 0.25f);
    ball->SetLayer(kBall);
    GameObject* other = Ball({1, 2}, 0.25f, RigidbodyType2D::Dynamic, "Other");  // layer 0 meets both
    auto* sensor = StaticBox({0, -1.5f}, {1, 1}, "Sensor");  // on the ball's way down, ignored by it
    sensor->SetLayer(kGhostFloor);
    sensor->GetComponent<Collider2D>()->SetIsTrigger(true);
    auto* ballLog = ball->AddComponent<ContactLog>();
    // The ghost's top is at 0.25 and the floor's at -2.75, so a ball of radius 0.25 rests at 0.5
    // or at -2.5. The log must hold the floor alone: ignored layers suppress trigger events as
    // well as collisions.
    Steps(100);
    EXPECT_NEAR(ball->position().y, -2.5f, 0.02f);  // through the ghost, onto the floor
    EXPECT_NEAR(other->position().y, 0.5f, 0.02f);  // on the ghost
    EXPECT_EQ(ballLog->events, (std::vector<std::string>{"enter:Floor"}));

    // Changing the matrix reaches contacts that already touch.
    Physics2D::IgnoreLayerCollision(Layers::Default, kGhostFloor);
    Steps(60);
    EXPECT_LT(other->position().y, -2.0f);
    // And a layer change reaches its object's contacts at once.
    Physics2D::IgnoreLayerCollision(kBall, kFloor);
    // No step is run between ignoring ball against floor and this change, so the ball doesn't sink
    // while its layer is between two rules. It rests on until it is put back on its own layer and
    // falls through.
    ball->SetLayer(kFloor);  // floor-floor still collides
    Steps(30);
    EXPECT_NEAR(ball->position().y, -2.5f, 0.02f);
    ball->SetLayer(kBall);
    Steps(30);
    EXPECT_LT(ball->position().y, -3.0f);
}

// --- triggers and contacts ---

TEST_F(PhysicsTest, TriggersBeginOnceAndStayEveryStepOnBothSides) {
    GameObject* zone = StaticBox({0, 0}, {4, 1}, "Zone");
    zone->GetComponent<Collider2D>()->SetIsTrigger(true);
    auto* zoneLog = zone->AddComponent<ContactLog>();
    GameObject* ball = Ball({0, 0}, 0.2f);
    Rb(ball)->SetGravityScale(0.0f);
    Rb(ball)->SetVelocity({2.0f, 0.0f});  // crosses from x=0 to the edge at 2.2 in 55 steps
    auto* ballLog = ball->AddComponent<ContactLog>();
    Steps(100);
    EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"trigger:Ball"}));
    EXPECT_EQ(ballLog->events, (std::vector<std::string>{"trigger:Zone"}));
    EXPECT_GE(zoneLog->stays, 50);
    EXPECT_LE(zoneLog->stays, 58);
    // Both sides are told of the same overlap in the same steps. An unequal count would mean that
    // one side missed a step or was told twice.
    EXPECT_EQ(ballLog->stays, zoneLog->stays);
    EXPECT_GT(ball->position().x, 2.5f);  // triggers do not stop anything
}

TEST_F(PhysicsTest, FlippingATriggerTurnsTouchingContactsIntoTheOtherKind) {
    GameObject* floor = StaticBox({0, 0}, {4, 1}, "Floor");
    auto* box = floor->GetComponent<Collider2D>();
    GameObject* ball = Ball({0, 0.75f}, 0.25f);
    auto* log = ball->AddComponent<ContactLog>();
    // The ball starts exactly on the surface, 0.5 + 0.25 = 0.75, so the contact exists almost from
    // the first step and is well settled before the switch.
    Steps(30);
    ASSERT_EQ(log->events, (std::vector<std::string>{"enter:Floor"}));
    b2Fixture* fixture = box->fixtures().at(0);

    box->SetIsTrigger(true);  // in place: the same fixture, now a sensor
    EXPECT_EQ(box->fixtures().at(0), fixture);
    EXPECT_TRUE(fixture->IsSensor());
    Steps(3);
    EXPECT_EQ(log->events, (std::vector<std::string>{"enter:Floor", "trigger:Floor"}));
    // Three steps give three stays, so the step that delivers the enter event delivers a stay too.
    // The count must not grow after the collider turns solid again.
    EXPECT_EQ(log->stays, 3);
    EXPECT_LT(ball->position().y, 0.74f);  // sinking in

    box->SetIsTrigger(false);  // still overlapping: a collision again, and it pushes the ball back out
    Steps(30);
    EXPECT_EQ(log->events, (std::vector<std::string>{"enter:Floor", "trigger:Floor", "enter:Floor"}));
    EXPECT_EQ(log->stays, 3);
    EXPECT_NEAR(ball->position().y, 0.75f, 0.02f);
    EXPECT_TRUE(ball->GetComponent<Collider2D>()->IsTouching(box));
}

TEST_F(PhysicsTest, CollisionsArriveAfterTheStepOnceForEveryPairOfColliders) {
    // A floor of many pieces (a polygon cut into a row of boxes) and a wide box landing across them.
    std::vector<Vec2> teeth;
    // A dip of 0.01 at each half unit makes the top concave, which forces the polygon to be cut,
    // while it stays flat enough for the plank to lie across many pieces.
    for (int i = 0; i <= 10; ++i) {
        teeth.push_back({static_cast<float>(i), 0.0f});
        if (i < 10) teeth.push_back({i + 0.5f, -0.01f});
    }
    teeth.push_back({10, -1});
    teeth.push_back({0, -1});
    std::reverse(teeth.begin(), teeth.end());  // counter-clockwise
    GameObject* floor = scene().CreateObject("Floor");
    auto* poly = floor->AddComponent<PolygonCollider2D>();
    poly->SetPath(teeth);
    ASSERT_GT(poly->shapeCount(), 3);
    auto* floorLog = floor->AddComponent<ContactLog>();

    GameObject* plank = scene().CreateObject("Plank");
    plank->SetPosition(Vec2{5, 1});
    plank->AddComponent<Rigidbody2D>();
    plank->AddComponent<BoxCollider2D>()->SetSize({8, 0.2f});
    auto* plankLog = plank->AddComponent<ContactLog>();
    // The plank touches several fixtures of the floor, and Box2D reports a contact for each. The
    // events must be merged per pair of colliders, so each log holds a single entry.
    Steps(120);
    EXPECT_EQ(floorLog->events, (std::vector<std::string>{"enter:Plank"}));
    EXPECT_EQ(plankLog->events, (std::vector<std::string>{"enter:Floor"}));
    EXPECT_FALSE(plankLog->worldLockedInCallback);
    ASSERT_EQ(plankLog->collisions.size(), 1u);
    // Mind whose side the fields are on: `gameObject`, `otherCollider` and `otherRigidbody` are
    // the party that was hit, while `rigidbody` is the receiver's own body. Here the floor has no
    // body, so `otherRigidbody` is null and `rigidbody` is the plank's.
    const Collision2D& c = plankLog->collisions[0];
    EXPECT_EQ(c.otherCollider, poly);
    EXPECT_EQ(c.otherRigidbody, nullptr);
    EXPECT_NE(c.rigidbody, nullptr);
    EXPECT_GE(c.contactCount, 1);
    // The normal points towards the receiver, so the floor's copy of the same contact has the
    // opposite sign. The relative velocity is the other's minus one's own: 0 minus a downward
    // speed comes out positive.
    EXPECT_NEAR(c.GetContact(0).normal.y, 1.0f, 1e-3f);  // pushes the plank up
    EXPECT_GT(c.relativeVelocity.y, 1.0f);               // the floor comes up at the falling plank
    EXPECT_NEAR(floorLog->collisions[0].GetContact(0).normal.y, -1.0f, 1e-3f);
    EXPECT_TRUE(plank->GetComponent<Collider2D>()->IsTouching(poly));
}

TEST_F(PhysicsTest, CollisionsReachTheBodysObjectFromAChildCollider) {
    StaticBox({0, 0}, {10, 1}, "Ground");
    GameObject* dog = scene().CreateObject("Dog");
    dog->SetPosition(Vec2{0, 3});
    // The body sits on the parent and the collider on the child, so one contact has two objects on
    // this side to be told. Both logs must hold it once.
    dog->AddComponent<Rigidbody2D>();
    GameObject* paw = scene().CreateObject("Paw", dog);
    paw->SetLocalPosition({0, -0.5f, 0});
    paw->AddComponent<CircleCollider2D>()->SetRadius(0.25f);
    auto* dogLog = dog->AddComponent<ContactLog>();
    auto* pawLog = paw->AddComponent<ContactLog>();
    Steps(100);
    EXPECT_EQ(dogLog->events, (std::vector<std::string>{"enter:Ground"}));
    EXPECT_EQ(pawLog->events, (std::vector<std::string>{"enter:Ground"}));
    EXPECT_NEAR(dog->position().y, 0.5f + 0.25f + 0.5f, 0.02f);
    EXPECT_NEAR(paw->position().y, 0.75f, 0.02f);
}

// Destroys whatever hits its object, now or at the end of the frame.
class Killer : public Component {
  public:
    bool immediate = false;
    int kills = 0;
    void OnCollisionEnter2D(const Collision2D& c) override {
        // Counts calls, not destroyed objects: two colliders of one ball make two kills when the
        // destruction is deferred.
        ++kills;
        if (immediate)
            scene()->DestroyImmediate(c.gameObject);
        else
            scene()->Destroy(c.gameObject);
    }
};

TEST_F(PhysicsTest, HandlersMayDestroyTheOtherObjectNowOrLater) {
    // Both modes run in one scene and not in two tests, which is why the floor is destroyed and
    // the world stepped on at the end of each round.
    for (bool immediate : {false, true}) {
        SCOPED_TRACE(immediate ? "immediate" : "deferred");
        GameObject* floor = StaticBox({0, 0}, {20, 1}, "Floor");
        auto* killer = floor->AddComponent<Killer>();
        killer->immediate = immediate;
        // Added after the killer, so for an immediate kill it is next in line for the same event
        // when the ball no longer exists. That is what the count of 0 below checks.
        auto* floorLog = floor->AddComponent<ContactLog>();
        std::vector<ContactLog*> logs;
        for (int i = 0; i < 20; ++i) {
            // The balls stand 1 apart with a radius of 0.3, so they don't touch one another. Their
            // heights grow by 0.01 each, so the landings spread over several steps.
            GameObject* b = Ball({-9.5f + i, 1.0f + 0.01f * i}, 0.3f);
            // A compound ball: two colliders that touch the floor at once.
            b->AddComponent<CircleCollider2D>()->SetRadius(0.3f);
            logs.push_back(b->AddComponent<ContactLog>());
        }
        Steps(60);
        // Each of a ball's two colliders meets the floor: two pairs, two calls, unless
        // the first call took the ball away at once. Then the floor's later
        // components hear nothing of a ball that is gone.
        EXPECT_EQ(killer->kills, immediate ? 20 : 40);
        EXPECT_EQ(static_cast<int>(floorLog->events.size()), immediate ? 0 : 40);
        EXPECT_EQ(scene().FindByName("Ball"), nullptr);
        EXPECT_TRUE(Physics2D::RaycastAll({-11, 1.5f}, {1, 0}).empty());
        scene().DestroyImmediate(floor);
        Steps(2);
    }
}

TEST_F(PhysicsTest, AHandlerDestroyingTheFloorStopsItsOtherDeliveries) {
    class FloorBreaker : public Component {
      public:
        int hits = 0;
        void OnCollisionEnter2D(const Collision2D& c) override {
            // Counted before the check for a living floor, so the total tells how many events were
            // delivered and not how often the floor was found alive.
            ++hits;
            if (c.gameObject->IsAlive()) scene()->DestroyImmediate(c.gameObject);
        }
    };
    GameObject* floor = StaticBox({0, 0}, {20, 1}, "Floor");
    floor->AddComponent<ContactLog>();  // the floor's side of each event goes with it
    std::vector<FloorBreaker*> breakers;
    // Equal heights make all ten land in the same step, so ten events are waiting when the first
    // handler destroys the floor. The other nine name an object that is gone and have to be
    // dropped.
    for (int i = 0; i < 10; ++i) breakers.push_back(Ball({-5.0f + i, 1.0f}, 0.3f)->AddComponent<FloorBreaker>());
    Steps(30);
    int total = 0;
    for (auto* b : breakers) total += b->hits;
    EXPECT_EQ(total, 1);  // all land in the same step; the first handler takes the floor away
    EXPECT_EQ(scene().FindByName("Floor"), nullptr);
    Steps(30);
    EXPECT_LT(breakers[0]->gameObject()->position().y, 0.0f);  // nothing to stand on
}

TEST_F(PhysicsTest, HandlersMayChangeBodies) {
    class Bouncer : public Component {
      public:
        void OnCollisionEnter2D(const Collision2D& c) override {
            // `rigidbody` is the ball's own body, so the handler throws its own object up again.
            if (c.rigidbody) c.rigidbody->SetVelocity({0.0f, 5.0f});
        }
    };
    StaticBox({0, 0}, {4, 1}, "Floor");
    GameObject* ball = Ball({0, 2}, 0.25f);
    ball->AddComponent<Bouncer>();
    float highest = -1.0f;
    bool landed = false;
    for (int i = 0; i < 120; ++i) {
        Steps(1);
        // Resting height is 0.75, so anything under 0.8 counts as landed. The peak is tracked from
        // then on, because the ball starts at y = 2 and that would already satisfy the check.
        if (ball->position().y < 0.8f) landed = true;
        if (landed) highest = std::max(highest, ball->position().y);
    }
    EXPECT_TRUE(landed);
    EXPECT_GT(highest, 1.5f);  // 5 m/s up from 0.75 reaches about 2
}

// --- materials ---

TEST_F(PhysicsTest, AMaterialChangeReachesFixturesAndTouchingContacts) {
    auto ice = std::make_shared<PhysicsMaterial2D>("TestIce", 1.0f, 0.0f);
    GameObject* floor = StaticBox({0, 0}, {40, 1}, "Floor");
    floor->GetComponent<Collider2D>()->SetSharedMaterial(ice);
    GameObject* crate = scene().CreateObject("Crate");
    crate->SetPosition(Vec2{-15, 1.0f});
    // Without this the friction at the crate's bottom could tip it over and spoil the measured
    // braking.
    crate->AddComponent<Rigidbody2D>()->SetFreezeRotation(true);
    auto* box = crate->AddComponent<BoxCollider2D>();
    box->SetSharedMaterial(ice);
    Steps(10);  // resting
    Rb(crate)->SetVelocity({8, 0});
    Steps(5);
    const float slowing = Rb(crate)->velocity().x;
    EXPECT_LT(slowing, 7.5f);  // friction 1 brakes ~10 m/s^2

    // Changes the shared material and touches neither collider. Box2D copies friction into
    // fixtures, and into a contact when it begins, so a resting crate would keep its old friction
    // unless both copies are refreshed.
    ice->SetFriction(0.0f);
    Steps(1);
    EXPECT_EQ(box->fixtures()[0]->GetFriction(), 0.0f);
    // Read one step after the change, so what remains is the speed without friction, and the next
    // twenty steps must leave it alone.
    const float free = Rb(crate)->velocity().x;
    Steps(20);
    EXPECT_NEAR(Rb(crate)->velocity().x, free, 1e-3f);
    // Named materials are shared: one name gives one object, so editing it affects all colliders
    // that use the name.
    EXPECT_EQ(PhysicsMaterial2D::Named("TestShared"), PhysicsMaterial2D::Named("TestShared"));
    EXPECT_NE(PhysicsMaterial2D::Named("TestShared"), PhysicsMaterial2D::Named("TestOther"));
    EXPECT_FLOAT_EQ(PhysicsMaterial2D::Named("TestFresh")->friction(), 0.4f);
}

TEST_F(PhysicsTest, BouncinessMakesABallBounce) {
    auto rubber = std::make_shared<PhysicsMaterial2D>("TestRubber", 0.4f, 0.0f);
    StaticBox({0, 0}, {4, 1}, "Floor");
    GameObject* ball = Ball({0, 3}, 0.25f);
    ball->GetComponent<Collider2D>()->SetSharedMaterial(rubber);
    // Set after the material has been assigned, so the new value has to travel to the existing
    // fixture. A drop of 2.25 at 0.9 returns 0.81 of it, about 1.8, for a peak near 2.5. The floor
    // has no bounce of its own; Box2D's default mix takes the larger of the two.
    rubber->SetBounciness(0.9f);
    float lowest = 10.0f, highestAfter = -1.0f;
    for (int i = 0; i < 90; ++i) {
        Steps(1);
        float y = ball->position().y;
        if (y < lowest) lowest = y;
        if (lowest < 0.8f) highestAfter = std::max(highestAfter, y);
    }
    EXPECT_GT(highestAfter, 2.0f);
}

// --- the drawn line ---

// Drops a row of small balls over the stroke and expects each to stay above `floorY`.
void ExpectEveryBallLands(Scene& scene, const std::vector<float>& xs, float dropY, float floorY,
                          const std::function<void(int)>& run) {
    // `run` steps the world for this function, because Steps() is a protected member of the
    // fixture. `floorY` must lie under the lowest resting place and well above where a falling
    // ball would be after three seconds. The radius of 0.05 is small so that a narrow gap between
    // pieces lets a ball through.
    std::vector<GameObject*> balls;
    for (float x : xs) {
        GameObject* go = scene.CreateObject("Drop");
        go->SetPosition(Vec2{x, dropY});
        go->AddComponent<Rigidbody2D>();
        go->AddComponent<CircleCollider2D>()->SetRadius(0.05f);
        balls.push_back(go);
    }
    run(150);
    int fell = 0;
    for (GameObject* b : balls)
        if (b->position().y < floorY) ++fell;
    EXPECT_EQ(fell, 0);
}

TEST_F(PhysicsTest, AThousandPointZigZagStrokeCollidesAlongItsWholeLength) {
    // 500 centre points from x=-10 to 10; peaks of 0.3 at both ends, valleys of -0.3 every 0.8.
    std::vector<Vec2> centre;
    for (int i = 0; i < 500; ++i) {
        // Dividing by 499 puts the last of the 500 points on x = 10. The height is a triangle
        // wave: phase 0 gives 0.3, and phase 0.5 gives 0.3 - 1.2 * 0.5 = -0.3. Twenty units hold
        // 25 whole periods, so both ends are peaks.
        float x = -10.0f + 20.0f * i / 499.0f;
        float phase = std::fmod(x + 10.0f, 0.8f) / 0.8f;
        float y = 0.3f - 1.2f * std::min(phase, 1.0f - phase);
        centre.push_back({x, y});
    }
    Stroke s = MakeStroke(centre, 0.1f);
    ASSERT_EQ(s.outline.size(), 1000u);
    GameObject* line = scene().CreateObject("Line");
    line->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
    auto* poly = line->AddComponent<PolygonCollider2D>();
    poly->SetPath(s.outline);
    EXPECT_GT(poly->shapeCount(), 400);
    std::vector<float> xs;
    // Kept 0.3 away from both ends so no ball can roll off and be counted as fallen through. The
    // limit of -0.2 is the valley at -0.3 plus the half width of 0.1.
    for (float x = -9.7f; x < 9.7f; x += 0.23f) xs.push_back(x);
    ExpectEveryBallLands(scene(), xs, 1.5f, -0.2f, [this](int n) { Steps(n); });
}

TEST_F(PhysicsTest, AStrokeThatTurnsBackOnItselfCollidesAlongItsWholeLength) {
    // Right along y=0, a turn of radius 0.1 (tighter than the half width 0.2: the inner side folds),
    // then back left along y=0.2.
    std::vector<Vec2> centre;
    for (int i = 0; i <= 100; ++i) centre.push_back({-5.0f + 0.1f * i, 0.0f});
    // Seven points of the half circle. The ends, k = 0 and k = 8, are left out because they would
    // repeat (5, 0) and (5, 0.2), which the two straight runs supply.
    for (int k = 1; k < 8; ++k) {
        float a = -kPi / 2 + kPi * k / 8.0f;
        centre.push_back({5.0f + 0.1f * std::cos(a), 0.1f + 0.1f * std::sin(a)});
    }
    for (int i = 0; i <= 100; ++i) centre.push_back({5.0f - 0.1f * i, 0.2f});
    Stroke s = MakeStroke(centre, 0.2f);
    GameObject* line = scene().CreateObject("Line");
    auto* poly = line->AddComponent<PolygonCollider2D>();
    poly->SetPath(s.outline);
    std::vector<float> xs;
    // The upper run's top is at 0.4, so a ball rests at 0.45. The lower run's top is at 0.2, where
    // a ball would rest at 0.25. The limit of 0.3 lies between them, so a hole in the upper run
    // shows even if the lower run catches the ball.
    for (float x = -4.8f; x < 4.9f; x += 0.17f) xs.push_back(x);
    ExpectEveryBallLands(scene(), xs, 1.0f, 0.3f, [this](int n) { Steps(n); });
}

TEST_F(PhysicsTest, AddingToAStripRebuildsOnlyTheNewEnd) {
    std::vector<Vec2> centre;
    for (int i = 0; i < 300; ++i) centre.push_back({0.1f * i, 0.2f * std::sin(0.1f * i)});
    GameObject* line = scene().CreateObject("Line");
    line->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
    auto* poly = line->AddComponent<PolygonCollider2D>();
    std::vector<Vec2> growing;
    std::vector<b2Fixture*> before;
    for (std::size_t n = 2; n <= centre.size(); ++n) {
        // Appending a point turns the tangent of the previous end point, which until now had a
        // neighbour on one side. That moves the section before it and adds a new one, hence the
        // limit of two rebuilt pieces.
        growing.assign(centre.begin(), centre.begin() + static_cast<std::ptrdiff_t>(n));
        Stroke s = MakeStroke(growing, 0.1f);
        // Overwritten in each round, so after the loop it holds the fixtures from just before the
        // last point was added. The check further down compares pointers: all but the last two
        // must be the very same fixtures, not equal new ones.
        before = poly->fixtures();
        poly->SetStrip(s.plus, s.minus);
        // The newest point moves the last section, so the last two pieces at most change.
        EXPECT_LE(poly->lastRebuiltPieces(), 2);
    }
    // One piece for each section between neighbouring points, 300 - 1.
    EXPECT_EQ(poly->pieceCount(), 299);
    const auto& after = poly->fixtures();
    ASSERT_GE(after.size(), 297u);
    for (std::size_t i = 0; i + 2 < before.size(); ++i) EXPECT_EQ(after[i], before[i]) << i;
    // The strip equals the outline's decomposition.
    Stroke s = MakeStroke(centre, 0.1f);
    GameObject* other = scene().CreateObject("Other");
    auto* whole = other->AddComponent<PolygonCollider2D>();
    whole->SetPath(s.outline);
    // A strip grown point by point must end up as the same set of shapes as an outline given in
    // one go, or a line would collide differently depending on how it was made.
    EXPECT_EQ(whole->shapeCount(), poly->shapeCount());
    // And a ball dropped on the strip lands.
    ExpectEveryBallLands(scene(), {4.7f, 11.0f, 17.3f, 23.6f}, 2.0f, -0.5f, [this](int n) { Steps(n); });  // valleys
}

TEST_F(PhysicsTest, ADynamicLineBodyFallsAsOnePiece) {
    StaticBox({0, -2}, {30, 1}, "Ground");
    std::vector<Vec2> centre;
    for (int i = 0; i < 200; ++i) centre.push_back({-5.0f + 0.05f * i, 0.3f * std::sin(0.2f * i)});
    Stroke s = MakeStroke(centre, 0.05f);
    GameObject* line = scene().CreateObject("Line");
    auto* rb = line->AddComponent<Rigidbody2D>();
    auto* poly = line->AddComponent<PolygonCollider2D>();
    poly->SetPath(s.outline);
    rb->SetMass(2.0f);
    EXPECT_FLOAT_EQ(rb->body()->GetMass(), 2.0f);
    Steps(150);
    // At rest on the ground, the line's lowest point on its top.
    Rect b = poly->bounds();
    // The ground's top is at -2 + 0.5 = -1.5, and `b.y` is the lower edge of the bounds around the
    // whole line.
    EXPECT_NEAR(b.y, -1.5f, 0.05f);
    EXPECT_LT(rb->velocity().Length(), 0.05f);
}

// --- the target joint ---

TEST_F(PhysicsTest, ATargetJointPullsItsBodyToTheTarget) {
    GameObject* pen = Ball({0, 0}, 0.1f, RigidbodyType2D::Dynamic, "Pen");
    auto* joint = pen->AddComponent<TargetJoint2D>();
    joint->SetFrequency(10.0f);
    Steps(20);
    // The joint has been given no target yet, so its first one must be the body's own place. The
    // tolerance allows for the sag of a soft spring under gravity.
    EXPECT_NEAR(pen->position().y, 0.0f, 0.1f);  // held where it was made, against gravity
    joint->SetTarget({3, 2});
    Steps(100);
    EXPECT_NEAR(pen->position().x, 3.0f, 0.05f);
    EXPECT_NEAR(pen->position().y, 2.0f, 0.05f);
    joint->SetEnabled(false);
    Steps(30);
    // With the joint off the pen falls freely again: 30 steps, 0.6 s, take it down by about 1.8
    // from y = 2.
    EXPECT_LT(pen->position().y, 1.0f);
}

// --- assets ---

TEST_F(PhysicsTest, AssetsMakeBodiesAndCollidersWithTheirFields) {
    Json obj = Json::parse(R"({
        "name": "Thing", "position": [1, 2],
        "components": [
            {"type": "Rigidbody2D", "bodyType": "Kinematic", "mass": 3, "gravityScale": 0.5,
             "drag": 0.2, "angularDrag": 0.3, "freezeRotation": true, "velocity": [1, 0], "useAutoMass": false},
            {"type": "CircleCollider2D", "radius": 0.75, "offset": [0.5, 0], "isTrigger": true,
             "material": "TestAssetRubber", "density": 2},
            {"type": "BoxCollider2D", "size": [2, 1], "edgeRadius": 0.1},
            {"type": "PolygonCollider2D", "points": [[0, 0], [1, 0], [1, 1], [0, 1]]},
            {"type": "EdgeCollider2D", "points": [[0, 0], [1, 0], [2, 1]]},
            {"type": "TargetJoint2D", "frequency": 3, "dampingRatio": 0.5, "maxForce": 50}
        ]})");
    // The error list is shared and keeps growing, so it is emptied before each load whose errors
    // are counted.
    Assets::ClearErrors();
    GameObject* go = Assets::InstantiateJson(obj, scene(), nullptr, "test.json");
    ASSERT_NE(go, nullptr);
    // The message is built only if the check fails, which is just when the list has a first entry
    // to show.
    EXPECT_TRUE(Assets::Errors().empty()) << Assets::Errors().front().Message();
    auto* rb = go->GetComponent<Rigidbody2D>();
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->bodyType(), RigidbodyType2D::Kinematic);
    EXPECT_EQ(rb->body()->GetType(), b2_kinematicBody);
    // Read from the component and not from the Box2D body, which holds a mass of 0 while it is
    // kinematic. The fields that follow are read from the body, to show that they arrived there
    // too.
    EXPECT_FLOAT_EQ(rb->mass(), 3.0f);
    EXPECT_FLOAT_EQ(rb->body()->GetGravityScale(), 0.5f);
    EXPECT_FLOAT_EQ(rb->body()->GetLinearDamping(), 0.2f);
    EXPECT_FLOAT_EQ(rb->body()->GetAngularDamping(), 0.3f);
    EXPECT_TRUE(rb->body()->IsFixedRotation());
    EXPECT_EQ(rb->velocity(), (Vec2{1, 0}));
    EXPECT_EQ(rb->body()->GetPosition(), b2Vec2(1, 2));
    auto* circle = go->GetComponent<CircleCollider2D>();
    EXPECT_FLOAT_EQ(circle->radius(), 0.75f);
    EXPECT_TRUE(circle->isTrigger());
    EXPECT_EQ(circle->sharedMaterial(), PhysicsMaterial2D::Named("TestAssetRubber"));
    EXPECT_FLOAT_EQ(circle->density(), 2.0f);
    EXPECT_TRUE(circle->fixtures().at(0)->IsSensor());
    EXPECT_FLOAT_EQ(go->GetComponent<BoxCollider2D>()->edgeRadius(), 0.1f);
    // A convex square needs no cutting and is one shape; three edge points make two segments.
    EXPECT_EQ(go->GetComponent<PolygonCollider2D>()->shapeCount(), 1);
    EXPECT_EQ(go->GetComponent<EdgeCollider2D>()->shapeCount(), 2);
    auto* joint = go->GetComponent<TargetJoint2D>();
    EXPECT_FLOAT_EQ(joint->frequency(), 3.0f);
    EXPECT_FLOAT_EQ(joint->dampingRatio(), 0.5f);
    EXPECT_FLOAT_EQ(joint->maxForce(), 50.0f);

    Json bad = Json::parse(R"({"name": "Bad", "components": [{"type": "Rigidbody2D", "bodyType": "Floaty"}]})");
    Assets::ClearErrors();
    Assets::InstantiateJson(bad, scene(), nullptr, "bad.json");
    ASSERT_EQ(Assets::Errors().size(), 1u);
    EXPECT_NE(Assets::Errors()[0].problem.find("Floaty"), std::string::npos);
}

// Values the components' setters refuse, in a fixture asset with one bad
// value per object: each is one error line naming the file, the value's JSON
// pointer and what was expected, and the component keeps what it had.
TEST_F(PhysicsTest, OutOfRangeAssetValuesNameFileAndPointer) {
    struct Case {
        const char* pointer;  // of the bad value in Test/PhysicsOutOfRange.json
        const char* problem;
        // The loaded object still holds what a freshly made one holds.
        std::function<bool(GameObject* loaded, GameObject* fresh)> kept;
    };
    auto rb = [](GameObject* g) { return g->GetComponent<Rigidbody2D>(); };
    auto circle = [](GameObject* g) { return g->GetComponent<CircleCollider2D>(); };
    auto box = [](GameObject* g) { return g->GetComponent<BoxCollider2D>(); };
    auto joint = [](GameObject* g) { return g->GetComponent<TargetJoint2D>(); };
    // Row i describes child i of the asset: the loop below pairs them by index, so a new row needs
    // a new child at the same place in the file.
    const Case cases[] = {
        {"/children/0/components/0/mass", "expected a mass above 0 and at most 1e9",
         [&](GameObject* a, GameObject* b) { return rb(a)->mass() == rb(b)->mass(); }},
        {"/children/1/components/0/mass", "expected a mass above 0 and at most 1e9",
         [&](GameObject* a, GameObject* b) { return rb(a)->mass() == rb(b)->mass(); }},
        {"/children/2/components/0/drag", "expected a finite number of at least 0",
         [&](GameObject* a, GameObject* b) { return rb(a)->drag() == rb(b)->drag(); }},
        {"/children/3/components/0/angularDrag", "expected a finite number of at least 0",
         [&](GameObject* a, GameObject* b) { return rb(a)->angularDrag() == rb(b)->angularDrag(); }},
        {"/children/4/components/0/centerOfMass", "expected a place within 10000 units",
         [&](GameObject* a, GameObject*) { return WithinWorld(rb(a)->centerOfMass()); }},
        {"/children/5/components/0/radius", "expected a length above 0 and at most 10000",
         [&](GameObject* a, GameObject* b) { return circle(a)->radius() == circle(b)->radius(); }},
        {"/children/6/components/0/radius", "expected a length above 0 and at most 10000",
         [&](GameObject* a, GameObject* b) { return circle(a)->radius() == circle(b)->radius(); }},
        {"/children/7/components/0/density", "expected a finite number of at least 0",
         [&](GameObject* a, GameObject* b) { return circle(a)->density() == circle(b)->density(); }},
        {"/children/8/components/0/offset", "lies beyond the world",
         [&](GameObject* a, GameObject* b) { return circle(a)->offset() == circle(b)->offset(); }},
        {"/children/9/components/0/size", "expected a size of at most 10000 on each side",
         [&](GameObject* a, GameObject* b) { return box(a)->size() == box(b)->size(); }},
        {"/children/10/components/0/edgeRadius", "expected a length from 0 to 10000",
         [&](GameObject* a, GameObject* b) { return box(a)->edgeRadius() == box(b)->edgeRadius(); }},
        {"/children/11/components/0/points", "point 1: expected a place within 10000 units",
         [](GameObject* a, GameObject* b) {
             return a->GetComponent<PolygonCollider2D>()->path() == b->GetComponent<PolygonCollider2D>()->path();
         }},
        // An edge keeps its points within the world and leaves the far one out.
        {"/children/12/components/0/points", "a point beyond 10000 units is left out",
         [](GameObject* a, GameObject*) {
             return a->GetComponent<EdgeCollider2D>()->points() == std::vector<Vec2>{{0, 0}, {1, 0}};
         }},
        {"/children/13/components/0/frequency", "expected a finite number above 0",
         [&](GameObject* a, GameObject* b) { return joint(a)->frequency() == joint(b)->frequency(); }},
        {"/children/14/components/0/dampingRatio", "expected a finite number of at least 0",
         [&](GameObject* a, GameObject* b) { return joint(a)->dampingRatio() == joint(b)->dampingRatio(); }},
        {"/children/15/components/0/maxForce", "expected a finite number of at least 0",
         [&](GameObject* a, GameObject* b) { return joint(a)->maxForce() == joint(b)->maxForce(); }},
    };
    Assets::SetRoot(std::string(INK_TEST_DATA) + "/assets");
    LogCapture log;
    GameObject* root = Assets::Instantiate("Test/PhysicsOutOfRange");
    ASSERT_NE(root, nullptr);
    // Copied before the asset root is set back and before fresh objects are made, so the lines
    // examined are those of the one load.
    const std::vector<LogLine> lines = log.Lines();
    Assets::SetRoot("");
    ASSERT_EQ(root->children().size(), std::size(cases));
    // Nothing else was refused, and nothing without the file's name.
    EXPECT_EQ(log.CountLevel(LogLevel::Error), static_cast<int>(std::size(cases)));
    for (const LogLine& l : lines) {
        if (l.level == LogLevel::Error) {
            EXPECT_NE(l.text.find("'Test/PhysicsOutOfRange.json'"), std::string::npos) << l.text;
        }
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.pointer);
        // The text is searched for the pointer between " at " and ":", so "/points" cannot match a
        // longer pointer such as "/points/1".
        int found = 0;
        for (const LogLine& l : lines)
            if (l.level == LogLevel::Error && l.text.find(std::string(" at ") + c.pointer + ":") != std::string::npos &&
                l.text.find(c.problem) != std::string::npos)
                ++found;
        EXPECT_EQ(found, 1);
        GameObject* loaded = root->children()[i];
        // Exactly one component, so the object built below, which copies the type of component 0,
        // can stand for the whole child.
        ASSERT_EQ(loaded->components().size(), 1u);
        // Builds a bare object of the same type, whose values are the defaults to compare with.
        // The braces matter: the inner pairs make an object with a "type" key, and the pair around
        // them makes the array of components.
        const Json made = {{"name", "Fresh"},
                           {"components", {{{"type", ComponentRegistry::Get().NameOf(*loaded->components()[0])}}}}};
        GameObject* fresh = Assets::InstantiateJson(made, scene(), nullptr, "fresh.json");
        ASSERT_NE(fresh, nullptr);
        EXPECT_TRUE(c.kept(loaded, fresh));
        scene().DestroyImmediate(fresh);
    }
}

// --- determinism ---

// Positions and rotations of every object after a busy few seconds, as bits.
std::vector<std::uint32_t> RunBusyScene(int frames) {
    // Initialises the engine again for each run, with one Shutdown in the test after the last. The
    // result is a function of `frames` alone as long as Init leaves nothing of the run before.
    Engine::Get().Init(EngineConfig{});
    Scene& scene = Engine::Get().scene();
    // Lets callbacks push bodies, so the order in which events are delivered feeds back into the
    // motion. A changed order would show up in the final bits.
    class Kicker : public Component {
      public:
        void OnCollisionEnter2D(const Collision2D& c) override {
            if (c.rigidbody) c.rigidbody->AddForce({0.5f, 2.0f}, ForceMode2D::Impulse);
        }
        void OnTriggerStay2D(Collider2D*) override { GetComponent<Rigidbody2D>()->AddForce({-1.0f, 0.0f}); }
    };
    GameObject* ground = scene.CreateObject("Ground");
    ground->AddComponent<BoxCollider2D>()->SetSize({30, 1});
    GameObject* zone = scene.CreateObject("Zone");
    zone->SetPosition(Vec2{3, 2});
    auto* zc = zone->AddComponent<BoxCollider2D>();
    zc->SetSize({4, 4});
    zc->SetIsTrigger(true);
    std::vector<Vec2> centre;
    for (int i = 0; i < 100; ++i) centre.push_back({-6.0f + 0.08f * i, 3.0f + 0.4f * std::sin(0.3f * i)});
    GameObject* line = scene.CreateObject("Line");
    line->AddComponent<Rigidbody2D>()->SetMass(3.0f);
    line->AddComponent<PolygonCollider2D>()->SetPath(MakeStroke(centre, 0.08f).outline);
    for (int i = 0; i < 60; ++i) {
        GameObject* b = scene.CreateObject("Ball");
        // Seven heights repeat along the row, so neighbours fall at different times and pile onto
        // the line and one another. Every third one is a box, which brings rotation and corner
        // contacts in.
        b->SetPosition(Vec2{-8.0f + 0.27f * i, 5.0f + 0.37f * (i % 7)});
        b->AddComponent<Rigidbody2D>();
        if (i % 3 == 0)
            b->AddComponent<BoxCollider2D>()->SetSize({0.3f, 0.2f});
        else
            b->AddComponent<CircleCollider2D>()->SetRadius(0.12f);
        b->AddComponent<Kicker>();
    }
    for (int f = 0; f < frames; ++f) Engine::Get().Frame();
    std::vector<std::uint32_t> bits;
    // Three words per object, x, y and rotation, in the scene's own order, so two runs match only
    // if their objects also come in the same order.
    for (GameObject* o : scene.objects()) {
        Vec3 p = o->position();
        float r = o->rotation();
        for (float v : {p.x, p.y, r}) {
            std::uint32_t u;
            // Comparing bit patterns is stricter than comparing floats: 0 and -0 count as
            // different, and a NaN is equal to itself.
            std::memcpy(&u, &v, sizeof u);
            bits.push_back(u);
        }
    }
    return bits;
}

TEST(PhysicsDeterminism, TheSameSceneGivesTheSamePositionsBitForBit) {
    Log::SetEcho(false);
    // Zero frames give the starting positions, so the test can also show that something moved; a
    // world that stood still would repeat itself perfectly.
    const std::vector<std::uint32_t> start = RunBusyScene(0);
    const std::vector<std::uint32_t> first = RunBusyScene(240);
    const std::vector<std::uint32_t> second = RunBusyScene(240);
    Engine::Get().Shutdown();
    ASSERT_EQ(first.size(), second.size());
    EXPECT_TRUE(first == second);
    // Every ball moved.
    ASSERT_EQ(start.size(), first.size());
    int unmoved = 0;
    // Starts at word 6, past the ground and the zone, which have no body and stay put. The line
    // and the balls follow. The rotation of each triple is passed over, and an object counts as
    // unmoved when both x and y are unchanged.
    for (std::size_t i = 2 * 3; i + 2 < first.size(); i += 3)
        unmoved += start[i] == first[i] && start[i + 1] == first[i + 1];
    EXPECT_EQ(unmoved, 0);
}

}  // namespace
}  // namespace ink
