// Start-up wiring of the game into the engine: layers and their collision
// rules, and the engine-wide physics settings the levels are built for.
#include "app/app.h"
#include "core/game_layers.h"
#include "platform/layers.h"
#include "platform/physics/physics2d.h"

namespace game {

void RegisterGame() {
    RegisterGameLayers();
    // In-level interface areas only answer the release test; nothing collides with them.
    for (int l = 0; l < ink::Layers::kCount; ++l) ink::Physics2D::IgnoreLayerCollision(kLayerUIIgnorge, l, true);
}

}  // namespace game
