#include "platform/physics/physics_world.h"

#include <box2d/box2d.h>

namespace ink {

struct PhysicsWorld::Impl {
    b2World world{b2Vec2(0.0f, -9.81f)};
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Step(float dt) { impl_->world.Step(dt, 8, 3); }

b2World* PhysicsWorld::world() { return &impl_->world; }

}  // namespace ink
