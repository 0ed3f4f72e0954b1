// The physics layer against raw Box2D, and the cost of making a drawn line's body.
//
// BM_PhysicsOverhead steps one scene (200 balls, static scenery, a 1,000-point
// line on a dynamic body) through Engine frames, and a raw Box2D copy of the
// same bodies and fixtures, made at the same instant. Counter overhead_ratio =
// our time / raw time over the same simulated seconds (target <= 1.20).
// BM_CommitStroke2000: a dynamic line body from a 2,000-point outline (target < 2 ms).
// BM_StripAppend/n: one point more (or less) on a stroke of n points while it is drawn.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody2d.h"

namespace ink {
namespace {

using Clock = std::chrono::steady_clock;

struct Sides {
    std::vector<Vec2> plus, minus, outline;
};

// A stroke of `n` centre points 0.02 apart along a wave, `halfWidth` to each side; the outline is the
// minus side backwards then the plus side (2n points).
Sides Stroke(int n, float halfWidth, Vec2 start) {
    std::vector<Vec2> c;
    for (int i = 0; i < n; ++i) c.push_back(start + Vec2{0.02f * i, 0.3f * std::sin(0.02f * i)});
    Sides s;
    for (int i = 0; i < n; ++i) {
        Vec2 a = c[static_cast<std::size_t>(i > 0 ? i - 1 : i)];
        Vec2 b = c[static_cast<std::size_t>(i + 1 < n ? i + 1 : i)];
        Vec2 t = (b - a).Normalized();
        Vec2 nrm{-t.y, t.x};
        s.plus.push_back(c[static_cast<std::size_t>(i)] + nrm * halfWidth);
        s.minus.push_back(c[static_cast<std::size_t>(i)] - nrm * halfWidth);
    }
    for (int i = n; i-- > 0;) s.outline.push_back(s.minus[static_cast<std::size_t>(i)]);
    for (int i = 0; i < n; ++i) s.outline.push_back(s.plus[static_cast<std::size_t>(i)]);
    return s;
}

void StartEngine() {
    Log::SetEcho(false);
    Engine::Get().Init(EngineConfig{});
}

void BuildScene(Scene& scene) {
    auto wall = [&](Vec2 p, Vec2 size) {
        GameObject* go = scene.CreateObject("Wall");
        go->SetPosition(p);
        go->AddComponent<BoxCollider2D>()->SetSize(size);
    };
    wall({0, -0.5f}, {24, 1});
    wall({-12, 6}, {1, 14});
    wall({12, 6}, {1, 14});
    for (int i = 0; i < 6; ++i) wall({-9.0f + 3.6f * i, 2.0f + (i % 2)}, {1.2f, 0.3f});
    GameObject* ramp = scene.CreateObject("Ramp");
    ramp->AddComponent<EdgeCollider2D>()->SetPoints({{-11, 8}, {-6, 6}, {-3, 6.5f}});

    GameObject* line = scene.CreateObject("Line");
    line->AddComponent<Rigidbody2D>();
    auto* poly = line->AddComponent<PolygonCollider2D>();
    poly->SetPath(Stroke(500, 0.1f, {-5, 5}).outline);  // 1,000 outline points
    line->GetComponent<Rigidbody2D>()->SetMass(5.0f);

    for (int i = 0; i < 200; ++i) {
        GameObject* ball = scene.CreateObject("Ball");
        ball->SetPosition(Vec2{-10.0f + 0.5f * (i % 40) + 0.1f * (i / 40 % 2), 8.0f + 0.5f * (i / 40)});
        ball->AddComponent<Rigidbody2D>();
        ball->AddComponent<CircleCollider2D>()->SetRadius(0.1f + 0.01f * (i % 5));
    }
}

// A raw Box2D world with the same bodies (in the same creation order), fixtures and mass data.
std::unique_ptr<b2World> CopyWorld(b2World& from) {
    auto to = std::make_unique<b2World>(from.GetGravity());
    std::vector<b2Body*> order;
    for (b2Body* b = from.GetBodyList(); b; b = b->GetNext()) order.push_back(b);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {  // Box2D lists the newest first
        b2Body* b = *it;
        b2BodyDef def;
        def.type = b->GetType();
        def.position = b->GetPosition();
        def.angle = b->GetAngle();
        def.linearVelocity = b->GetLinearVelocity();
        def.angularVelocity = b->GetAngularVelocity();
        def.linearDamping = b->GetLinearDamping();
        def.angularDamping = b->GetAngularDamping();
        def.gravityScale = b->GetGravityScale();
        def.fixedRotation = b->IsFixedRotation();
        def.bullet = b->IsBullet();
        def.awake = b->IsAwake();
        def.enabled = b->IsEnabled();
        b2Body* copy = to->CreateBody(&def);
        std::vector<b2Fixture*> fixtures;
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) fixtures.push_back(f);
        for (auto fit = fixtures.rbegin(); fit != fixtures.rend(); ++fit) {
            b2Fixture* f = *fit;
            b2FixtureDef fd;
            fd.shape = f->GetShape();
            fd.friction = f->GetFriction();
            fd.restitution = f->GetRestitution();
            fd.restitutionThreshold = f->GetRestitutionThreshold();
            fd.isSensor = f->IsSensor();
            fd.density = 0.0f;
            fd.filter = f->GetFilterData();
            copy->CreateFixture(&fd);
        }
        b2MassData md;
        b->GetMassData(&md);
        copy->SetMassData(&md);
    }
    return to;
}

constexpr int kSteps = 300;  // six simulated seconds: the balls fall, hit the line and pile up

void BM_PhysicsOverhead(benchmark::State& state) {
    StartEngine();
    double ours = 0.0, raw = 0.0;
    for (auto _ : state) {
        Engine::Get().Init(EngineConfig{});
        BuildScene(Engine::Get().scene());
        PhysicsWorld& pw = PhysicsWorld::Get();
        pw.Flush();
        std::unique_ptr<b2World> copy = CopyWorld(*pw.world());

        // Ours: whole frames (60 a second, a fixed step of 0.02 s), until kSteps steps have run.
        const int frames = kSteps * 6 / 5;
        auto t0 = Clock::now();
        for (int f = 0; f < frames; ++f) Engine::Get().Frame();
        auto t1 = Clock::now();
        for (int s = 0; s < kSteps; ++s) copy->Step(0.02f, 8, 3);
        auto t2 = Clock::now();
        double a = std::chrono::duration<double>(t1 - t0).count();
        double b = std::chrono::duration<double>(t2 - t1).count();
        ours += a;
        raw += b;
        state.SetIterationTime(a);
        benchmark::DoNotOptimize(copy->GetBodyCount());
    }
    state.counters["overhead_ratio"] = raw > 0.0 ? ours / raw : 0.0;
    state.counters["ours_us_per_step"] = 1e6 * ours / (kSteps * static_cast<double>(state.iterations()));
    state.counters["raw_us_per_step"] = 1e6 * raw / (kSteps * static_cast<double>(state.iterations()));
    Engine::Get().Shutdown();
}
BENCHMARK(BM_PhysicsOverhead)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_CommitStroke2000(benchmark::State& state) {
    StartEngine();
    Scene& scene = Engine::Get().scene();
    const Sides s = Stroke(1000, 0.1f, {-10, 0});  // 2,000 outline points
    int pieces = 0;
    for (auto _ : state) {
        GameObject* go = scene.CreateObject("Line");
        auto* rb = go->AddComponent<Rigidbody2D>();
        auto* poly = go->AddComponent<PolygonCollider2D>();
        poly->SetPath(s.outline);
        rb->SetMass(3.0f);
        PhysicsWorld::Get().Flush();  // attaches the fixtures and sets the mass once
        pieces = poly->pieceCount();
        state.PauseTiming();
        scene.DestroyImmediate(go);
        // A step empties Box2D's list of moved proxies, as every frame of the game does; without it
        // the list grows by a line per iteration and each removal scans it.
        PhysicsWorld::Get().Step(0.02f);
        state.ResumeTiming();
    }
    state.counters["pieces"] = pieces;
    Engine::Get().Shutdown();
}
BENCHMARK(BM_CommitStroke2000)->Unit(benchmark::kMicrosecond);

void BM_StripAppend(benchmark::State& state) {
    StartEngine();
    const int n = static_cast<int>(state.range(0));
    const Sides shorter = Stroke(n, 0.1f, {0, 0});
    const Sides longer = Stroke(n + 1, 0.1f, {0, 0});
    GameObject* go = Engine::Get().scene().CreateObject("Drawing");
    go->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
    auto* poly = go->AddComponent<PolygonCollider2D>();
    poly->SetIsTrigger(true);
    PhysicsWorld::Get().Flush();
    poly->SetStrip(shorter.plus, shorter.minus);
    for (auto _ : state) {
        poly->SetStrip(longer.plus, longer.minus);
        poly->SetStrip(shorter.plus, shorter.minus);
        state.PauseTiming();
        PhysicsWorld::Get().Step(0.02f);  // a frame goes by between two points
        state.ResumeTiming();
    }
    state.SetItemsProcessed(2 * state.iterations());
    Engine::Get().Shutdown();
}
BENCHMARK(BM_StripAppend)->Arg(20)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ink
