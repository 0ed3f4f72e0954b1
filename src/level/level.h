// Level: the root component of every level asset "Levels/Level" + n. It lists
// what play start must wake up and carries the level's ink budget.
#pragma once

#include <vector>

#include "platform/object.h"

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
};

}  // namespace game
