/*
 * Names the game's six layers in the engine, then switches off collisions between the interface
 * layer and every layer slot, named or not, its own included.
 */
#include "core/game_layers.h"

#include "platform/layers.h"
#include "platform/physics/physics2d.h"

namespace game {

void RegisterGameLayers() {
    ink::Layers::Define(kLayerUIIgnorge, "UIIgnorge");
    ink::Layers::Define(kLayerOnDraw, "OnDraw");
    ink::Layers::Define(kLayerDrawing, "Drawing");
    ink::Layers::Define(kLayerCharacter, "Character");
    ink::Layers::Define(kLayerBee, "Bee");
    ink::Layers::Define(kLayerObstacle, "Obstacle");
    for (int l = 0; l < ink::Layers::kCount; ++l) ink::Physics2D::IgnoreLayerCollision(kLayerUIIgnorge, l, true);
}

}  // namespace game
