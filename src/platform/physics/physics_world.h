// PhysicsWorld: the engine's Box2D world. One per engine; bodies belong to the
// Rigidbody2D and collider components of scene objects.
//
// Step() does, in order: push transforms edited by code into bodies, step
// Box2D, pull body poses back into transforms, then deliver the contact and
// trigger callbacks collected during the step (never from inside Box2D's own
// callbacks, so handlers may destroy bodies and objects).
#pragma once

#include <memory>

class b2World;

namespace ink {

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void Step(float dt);
    b2World* world();

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace ink
