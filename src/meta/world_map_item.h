// WorldMapItem: one cell of the world map, showing one group of ten levels:
// the range of its levels, the picture of its first level, the stars earned
// in it and what it needs. The group opens when it is the first, or when the
// furthest unlocked level has reached it and the player's stars reach its
// requirement; only an open group's button takes taps.
#pragma once

#include <functional>

#include "platform/object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace game {

class WorldMapItem : public ink::Component {
  public:
    const char* TypeName() const override { return "WorldMapItem"; }

    ink::Ref<ink::Text> _levelTxt;         // "{0} - {1}": the group's first and last level numbers
    ink::Ref<ink::Text> _starRequireTxt;   // stars the group needs
    ink::Ref<ink::Text> _starProgressTxt;  // "{0}/30": stars earned in the group
    ink::Ref<ink::GameObject> _groupLock;
    ink::Ref<ink::GameObject> _groupUnlock;
    ink::Ref<ink::Button> _btnSelect;
    ink::Ref<ink::RawImage> _thumbnail;  // the picture of the group's first level
    std::function<void(int)> _onShowLevel;
    int _mapIndex = 0;  // group index

    // Shows group `mapIndex` for a player with `totalStar` stars, open or
    // locked by the game's group gate (GameConstant::GroupReached).
    void SetData(int mapIndex, int totalStar, std::function<void(int)> onShowLevel);
    void OnSelect();
};

}  // namespace game
