// The game's named layers and tags.
#pragma once

namespace game {

constexpr int kLayerUIIgnorge = 8;   // in-level interface areas: touches there are ignored
constexpr int kLayerOnDraw = 9;      // the pen and the stroke being drawn; does not collide with itself
constexpr int kLayerDrawing = 10;    // finished strokes
constexpr int kLayerCharacter = 11;  // dogs
constexpr int kLayerBee = 12;        // bees
constexpr int kLayerObstacle = 13;   // level scenery

// Names the layers above and sets the collision rule the game's world is
// built with: in-level interface areas only answer the release test, so
// nothing collides with them. (The pen's layer stops colliding with itself
// when the drawing starts, at the level's first frame.) Call once at
// start-up (idempotent).
void RegisterGameLayers();

namespace Tags {
constexpr const char* Dog = "Dog";
constexpr const char* Bee = "Bee";
constexpr const char* Line = "Line";
constexpr const char* Lava = "Lava";
constexpr const char* Water = "Water";
constexpr const char* Spike = "Spike";
constexpr const char* ThroneBall = "ThroneBall";
constexpr const char* Spider = "Spider";
constexpr const char* Canvas = "Canvas";
}  // namespace Tags

}  // namespace game
