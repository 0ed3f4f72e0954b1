// Level: the root component of every level asset "Levels/Level" + n. It lists
// what play start must wake up and carries the level's ink budget.
#pragma once

#include <string>
#include <vector>

#include "platform/object.h"

namespace ink::Assets {
struct InstantiationCaps;
}

namespace game {

class BombController;
class WindZone;

class Level : public ink::Component {
  public:
    int numberPointStar = 90;  // line points, beyond the first two, at which the star meter reaches zero
    std::vector<ink::Ref<ink::GameObject>> dogList;
    std::vector<ink::Ref<BombController>> Bombs;
    std::vector<ink::Ref<ink::GameObject>> Balls;
    std::vector<ink::Ref<ink::GameObject>> Boxs;
    std::vector<ink::Ref<WindZone>> WindZones;

    // What one level may hold, so that any level that loads plays at least
    // at real time on a phone: bench/level_bounds_bench.cpp plays a level at
    // every bound at once, all of it piled over the dog, at 28 times real
    // time on one desktop core under the sanitizers. The shipped levels hold
    // at most 3 hives, no loose bees, 4 rigid bodies, 15 colliders, no joints
    // and 193 objects; each bound leaves four times that or more. A hive lets
    // 12 bees out, so a level at the bounds has 12 x 12 + 48 = 192 bees.
    static constexpr int kMaxHives = 12;
    static constexpr int kMaxBees = 48;  // bees placed in the level itself
    static constexpr int kMaxBodies = 64;
    static constexpr int kMaxColliders = 256;
    static constexpr int kMaxJoints = 16;
    static constexpr int kMaxObjects = 2000;
    static const ink::Assets::InstantiationCaps& Caps();

    // Instantiates the level asset at `path` ("Levels/Level12") within the
    // caps and checks that it can be played: a Level on its root, at least
    // one dog to shield, an ink budget of at least one point. A level that
    // cannot be played is reported as an asset error (file and JSON pointer)
    // and destroyed; null then.
    static Level* InstantiatePlayable(const std::string& path);
};

}  // namespace game
