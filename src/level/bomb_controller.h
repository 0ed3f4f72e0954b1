// BombController: a bomb of a level. Play start hands it the level and lights
// its fuse. The fuse countdown, its read-out and the blast come with the
// level hazards.
#pragma once

#include "platform/object.h"

namespace game {

class Level;

class BombController : public ink::Component {
  public:
    const char* TypeName() const override { return "BombController"; }

    bool _isPlaying = false;  // the fuse runs
    ink::Ref<Level> _currentLevel;

    // Play has started: the bomb belongs to `level` and its fuse runs.
    void SetPlaying(Level* level);
};

}  // namespace game
