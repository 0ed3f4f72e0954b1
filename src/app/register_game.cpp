// Start-up wiring of the game into the engine: the game's layers and their
// collision rules (core/game_layers).
#include "app/app.h"
#include "core/game_layers.h"

namespace game {

void RegisterGame() { RegisterGameLayers(); }

}  // namespace game
