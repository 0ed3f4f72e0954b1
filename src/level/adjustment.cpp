/*
 * Copies tuning numbers for friction, bounciness and the drawn line into five physics materials
 * and into the DrawingManager. The constructor fetches the materials by name, Awake() publishes
 * the component as the instance, and Start() pushes the values through setConfigure(). The copy is
 * one-way, so a number changed later takes effect when setConfigure() is called again.
 */
#include "level/adjustment.h"

#include "level/drawing_manager.h"
#include "platform/assets.h"

namespace game {

INK_COMPONENT(Adjustment, "Adjustment") {
    r.Field("characterFriction", &Adjustment::characterFriction);
    r.Field("characterBounciness", &Adjustment::characterBounciness);
    r.Field("targetFriction", &Adjustment::targetFriction);
    r.Field("targetBounciness", &Adjustment::targetBounciness);
    r.Field("greenObstacleFriction", &Adjustment::greenObstacleFriction);
    r.Field("greenObstacleBounciness", &Adjustment::greenObstacleBounciness);
    r.Field("yellowObstacleFriction", &Adjustment::yellowObstacleFriction);
    r.Field("yellowObstacleBounciness", &Adjustment::yellowObstacleBounciness);
    r.Field("lineFriction", &Adjustment::lineFriction);
    r.Field("lineBounciness", &Adjustment::lineBounciness);
    r.Field("lineThickness", &Adjustment::lineThickness);
    r.Field("lineMass", &Adjustment::lineMass);
    r.Field("characterPhysicsMaterial2D", &Adjustment::characterPhysicsMaterial2D);
    r.Field("targetPhysicsMaterial2D", &Adjustment::targetPhysicsMaterial2D);
    r.Field("greenObstaclePhysicsMaterial2D", &Adjustment::greenObstaclePhysicsMaterial2D);
    r.Field("yellowObstaclePhysicsMaterial2D", &Adjustment::yellowObstaclePhysicsMaterial2D);
    r.Field("linePhysicsMaterial2D", &Adjustment::linePhysicsMaterial2D);
    r.Field("drawingManager", &Adjustment::drawingManager);
}

Adjustment::Adjustment()
    : characterPhysicsMaterial2D(ink::PhysicsMaterial2D::Named("Character")),
      targetPhysicsMaterial2D(ink::PhysicsMaterial2D::Named("Target")),
      greenObstaclePhysicsMaterial2D(ink::PhysicsMaterial2D::Named("GreenObstacle")),
      yellowObstaclePhysicsMaterial2D(ink::PhysicsMaterial2D::Named("YellowObstacle")),
      linePhysicsMaterial2D(ink::PhysicsMaterial2D::Named("Line")) {}

void Adjustment::Awake() { instance = this; }

void Adjustment::Start() { setConfigure(); }

void Adjustment::OnDestroy() {
    // With two of these alive, the later Awake() owns the instance; the test keeps the destruction
    // of the earlier one from clearing it.
    if (instance == this) instance = nullptr;
}

void Adjustment::setConfigure() {
    auto apply = [](const std::shared_ptr<ink::PhysicsMaterial2D>& m, float friction, float bounciness) {
        // A material that is absent is skipped on its own; the others still get their values.
        if (!m) return;
        m->SetFriction(friction);
        m->SetBounciness(bounciness);
    };
    apply(characterPhysicsMaterial2D, characterFriction, characterBounciness);
    apply(targetPhysicsMaterial2D, targetFriction, targetBounciness);
    apply(greenObstaclePhysicsMaterial2D, greenObstacleFriction, greenObstacleBounciness);
    apply(yellowObstaclePhysicsMaterial2D, yellowObstacleFriction, yellowObstacleBounciness);
    apply(linePhysicsMaterial2D, lineFriction, lineBounciness);
    // Both ends get the same thickness, so the line starts and ends equally wide. Without a
    // drawing manager the materials are still set and the thickness and mass go nowhere.
    if (DrawingManager* dm = drawingManager.get()) {
        dm->widthStart = lineThickness;
        dm->widthEnd = lineThickness;
        dm->massScale = lineMass;
    }
}

}  // namespace game
