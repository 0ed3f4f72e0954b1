// PhysicsWorld: the engine's Box2D world. One per engine run (a part of the
// engine, made by Engine::Init); bodies belong to the
// Rigidbody2D and collider components of scene objects.
//
// Step() does, in order:
//   1. push transforms edited by code into their bodies (a teleport), and
//      rebuild the shapes of objects whose scale changed;
//   2. apply what changed since the last step: colliders added or moved to
//      another body, shapes removed, mass data (once per body), materials,
//      joints;
//   3. step Box2D;
//   4. write the pose of every awake moving body into its object;
//   5. deliver the collisions and triggers that began during the step
//      (OnCollisionEnter2D / OnTriggerEnter2D, both sides, in the order Box2D
//      reported them), then OnTriggerStay2D for every trigger pair still
//      overlapping, in the order the pairs began.
// Callbacks never run inside Box2D's own step, so handlers may destroy objects
// and change bodies; a side whose collider is gone or disabled by then gets
// nothing.
#pragma once

#include <memory>

class b2World;

namespace ink {

class PhysicsWorldImpl;

class PhysicsWorld {
  public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of the engine's run (the engine must be initialised).
    static PhysicsWorld& Get();

    void Step(float dt);
    // Step 2 above on its own. Queries and the components' getters call it.
    void Flush();
    // Step 1 above on its own.
    void SyncTransforms();

    b2World* world();

    PhysicsWorldImpl& impl() { return *impl_; }

  private:
    std::unique_ptr<PhysicsWorldImpl> impl_;
};

}  // namespace ink
