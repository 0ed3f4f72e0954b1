/*
 * Registers layer numbers 8 to 13 with the engine by name; the spelling "UIIgnorge" is part of the
 * name being registered.
 */
#include "core/game_layers.h"

#include "platform/layers.h"

namespace game {

void RegisterGameLayers() {
    ink::Layers::Define(kLayerUIIgnorge, "UIIgnorge");
    ink::Layers::Define(kLayerOnDraw, "OnDraw");
    ink::Layers::Define(kLayerDrawing, "Drawing");
    ink::Layers::Define(kLayerCharacter, "Character");
    ink::Layers::Define(kLayerBee, "Bee");
    ink::Layers::Define(kLayerObstacle, "Obstacle");
}

}  // namespace game
