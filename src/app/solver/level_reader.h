// What the level solver knows of a level before it plays it: the dogs and the
// surfaces they stand on, the hives, and the boxes of every collider a stroke
// could run into, all in world units. Taken from the level scene as the game
// instantiates it (the engine's own asset loader, headless), never from the
// level files themselves, so the solver sees what the player plays.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/math.h"

namespace ink {
class Scene;
}  // namespace ink

namespace game {
class Level;
}

namespace game::solver {

// An axis-aligned box.
struct Bounds {
    ink::Vec2 min{1e9f, 1e9f};
    ink::Vec2 max{-1e9f, -1e9f};
    bool empty() const { return min.x > max.x || min.y > max.y; }
    void Add(ink::Vec2 p);
    void Add(const Bounds& b);
    ink::Vec2 centre() const { return (min + max) * 0.5f; }
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    bool Contains(ink::Vec2 p, float margin = 0.0f) const;
};

// One collider as an oriented box, or a circle.
struct ColliderBox {
    ink::Vec2 centre;
    ink::Vec2 half;       // half extents along the box's own axes
    bool circle = false;  // a circle of radius half.x
    float angle = 0.0f;   // degrees
    bool trigger = false;
    bool moving = false;     // belongs to a body with a rigid body (dog, bomb, loose prop)
    bool passable = false;   // strokes may cross it (DrawingManager::StrokeMayCross)
    bool transient = false;  // under a Forbid object: gone when play starts
    std::string object;      // name of the object that carries it
    std::string tag;
    std::string layer;
    Bounds bounds;  // world-aligned box around it

    // Whether the world point lies inside the box grown by `margin`.
    bool Contains(ink::Vec2 p, float margin = 0.0f) const;
    // Whether the segment a-b meets the box grown by `margin`.
    bool Crosses(ink::Vec2 a, ink::Vec2 b, float margin = 0.0f) const;
    // Top of the box at world x (the highest point of its outline above x), if x is over it.
    std::optional<float> TopAt(float x) const;
};

struct DogInfo {
    std::string id;                  // the dog's id in the level asset ("dog", "dog2")
    ink::Vec2 position;              // the dog object's position
    Bounds body;                     // box around its colliders
    std::vector<ColliderBox> parts;  // its colliders
    float floor = -8.0f;             // top of what it stands on
    std::string standsOn;            // name of that object, "" when it stands on nothing
    Bounds support;                  // the box of what it stands on
};

struct HiveInfo {
    std::string name;
    ink::Vec2 position;
};

struct LevelInfo {
    int number = 0;
    int numberPointStar = 90;
    float levelTime = 10.0f;  // the clock of the level scene
    std::vector<DogInfo> dogs;
    std::vector<HiveInfo> hives;
    std::vector<ColliderBox> colliders;  // everything but the dogs
    std::vector<Bounds> interfaceAreas;  // in-level interface areas of the level scene
    bool teaches = false;                // the level opens with a guide: it brings a new idea
    const DogInfo* DogById(const std::string& id) const;
};

// The world the camera shows, minus what the HUD covers.
struct Playfield {
    float left = -4.5f;
    float right = 4.5f;
    float bottom = -8.0f;
    float top = 4.8f;  // the HUD's widgets start above this
    bool Contains(ink::Vec2 p, float margin = 0.0f) const;
};

// Opens the level scene of level `level` headless from `assetsDir` ("" = the
// game's own assets), runs the first frame's Start calls (no physics step),
// reads the level and shuts the engine down again.
std::optional<LevelInfo> ReadLevel(const std::string& assetsDir, int level, std::string* error = nullptr);

// Reads an instantiated level tree: its Level component's dogs and ink
// budget, every active collider under it, the hives.
LevelInfo ReadLevelTree(const Level& level);

// The clock (UIManager's timerMax) and the interface areas (colliders on the
// "UIIgnorge" layer) of a level scene.
void ReadLevelHud(const ink::Scene& scene, LevelInfo& info);

// The assets folder of the source tree.
std::string DefaultAssetsDir();

}  // namespace game::solver
