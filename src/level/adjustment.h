// Adjustment: the level scene's tuning values. At the first frame it gives
// the five shared physics materials their friction and bounciness and hands
// the line's thickness and mass factor to the drawing.
//
// Chosen for a 9 x 16 unit view:
//  - lineThickness 0.18: a confident felt-pen stroke, about 2% of the view's
//    width; thick enough to read at a glance and to stop a charging bee,
//    thin enough to thread between obstacles a finger-width apart.
//  - lineMass 0.4: a stroke weighs (1 + points) x 0.4, so a typical line of
//    30 to 60 points weighs 12 to 24 - several times a dog, sturdy under a
//    swarm of bees, yet it still falls and settles at once.
//  - friction 0.4 to 0.8 and almost no bounciness everywhere, so things
//    land and stay put: the dog 0.7 (it stands on slopes), targets 0.6, green
//    scenery 0.7 (grass, rough), yellow scenery 0.4 with a slight bounce 0.1
//    (smooth, springy planks), the line 0.6 with bounciness 0.02 (it lands
//    with a thud, not a hop).
#pragma once

#include <memory>

#include "platform/object.h"
#include "platform/physics/physics_material2d.h"

namespace game {

class DrawingManager;

class Adjustment : public ink::Component {
  public:
    Adjustment();
    const char* TypeName() const override { return "Adjustment"; }

    // The scene's tuning component, set at creation.
    static inline Adjustment* instance = nullptr;

    float characterFriction = 0.7f;
    float characterBounciness = 0.0f;
    float targetFriction = 0.6f;
    float targetBounciness = 0.0f;
    float greenObstacleFriction = 0.7f;
    float greenObstacleBounciness = 0.0f;
    float yellowObstacleFriction = 0.4f;
    float yellowObstacleBounciness = 0.1f;
    float lineFriction = 0.6f;
    float lineBounciness = 0.02f;

    float lineThickness = 0.18f;  // world units; both line widths
    float lineMass = 0.4f;        // the line's mass factor; also multiplies the mass of dots

    // The shared materials "Character", "Target", "GreenObstacle", "YellowObstacle", "Line".
    std::shared_ptr<ink::PhysicsMaterial2D> characterPhysicsMaterial2D;
    std::shared_ptr<ink::PhysicsMaterial2D> targetPhysicsMaterial2D;
    std::shared_ptr<ink::PhysicsMaterial2D> greenObstaclePhysicsMaterial2D;
    std::shared_ptr<ink::PhysicsMaterial2D> yellowObstaclePhysicsMaterial2D;
    std::shared_ptr<ink::PhysicsMaterial2D> linePhysicsMaterial2D;

    ink::Ref<DrawingManager> drawingManager;

    // Applies the values: material friction and bounciness, then the line's
    // widths and mass factor on the drawing.
    void setConfigure();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

}  // namespace game
