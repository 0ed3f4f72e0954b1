// LevelSelector: the level list, one page per group of ten levels. A page
// shows the stars earned on it and how many of its levels are open; a tap on
// an open level stores it as the level to play and loads the level scene.
#pragma once

#include <vector>

#include "common/ui_localized_text.h"
#include "core/game_constant.h"
#include "meta/level_item.h"
#include "platform/object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace game {

class LevelSelector : public ink::Component {
  public:
    const char* TypeName() const override { return "LevelSelector"; }

    static constexpr int ITEM_PER_PAGE = GameConstant::LEVELS_PER_GROUP;  // a page is one group

    int currentPage = 0;
    std::vector<ink::Ref<LevelItem>> itemList;  // the tiles in page order
    ink::Ref<ink::Text> _totalStarTxt;          // "{0}/30"
    ink::Ref<ink::Image> _starProgressFill;
    ink::Ref<ink::Text> _totalLevelTxt;  // "{0}/10"
    ink::Ref<ink::Image> _levelProgressFill;
    ink::Ref<UILocalizedText> _levelText;  // the page title; its phrase takes "{0} - {1}"

    void RefreshItem(int page);
    // The tile at position `index` was tapped: plays it when it is open.
    void GoToLevel(int index);

    void Awake() override;
};

}  // namespace game
