// LevelItem: one tile of the level list: the level's picture, its number,
// its best stars, and a padlock while it is locked (a locked tile's button
// takes no taps).
#pragma once

#include <array>

#include "common/ui_localized_text.h"
#include "platform/object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

namespace game {

class LevelItem : public ink::Component {
  public:
    const char* TypeName() const override { return "LevelItem"; }

    int index = 0;                        // position on the page, 0 to 9
    ink::Ref<UILocalizedText> levelText;  // the caption; its phrase takes the level number
    ink::Ref<ink::Image> bgImage;
    ink::Ref<ink::RawImage> levelThumbnail;
    ink::Color doneSpr{1, 1, 1, 1};    // background colour of an open tile
    ink::Color unDoneSpr{1, 1, 1, 1};  // background colour of a locked tile
    ink::Ref<ink::GameObject> lockObj;
    std::array<ink::Ref<ink::GameObject>, 3> _stars;
    ink::Ref<ink::Button> _btnSelect;
    int _star = 0;
    int currentLevel = 0;  // one-based level number shown

    int Star() const { return _star; }
    void RefreshItem(int page, bool isDone);

    // The picture of the level shown, each time the tile is shown.
    void OnEnable() override;
};

}  // namespace game
