// The world map and the level list behind it, through the shipped home scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "case_names.h"
#include "meta/level_thumbnail.h"
#include "platform/ui/image.h"
#include "shell_scene.h"

namespace game::test {
namespace {

// Drives the world map and the level list by taps in the Home scene and checks what a player sees
// and can reach. Tests set the stored progress first and open the map afterwards. OpenMap brings
// up the map; OpenPage goes one step further, tapping a group's cell and handing back the
// LevelSelector of its page. Labels number the levels from 1, while the unlocked and current level
// values count from 0, so an unlocked value of 20 means level 21, the first of group 2. Other
// tests follow a tap into the Level scene or measure the contrast of tile numbers.
class WorldMap : public ShellScene {
  protected:
    // The tap is scripted for 0.3 s into the scene, so running to 0.5 s leaves 0.2 s for the panel
    // to appear.
    void OpenMap() {
        OpenScene("Home", R"([{"t": 0.3, "tap": "WorldMapButton"}])");
        RunUntil(0.5f);
        ASSERT_TRUE(Shown("WorldMapPanel"));
        ASSERT_NE(Map(), nullptr);
    }
};

struct GateCase {
    int unlocked;
    int stars;
    int group;
    bool open;
};

void PrintTo(const GateCase& c, std::ostream* os) {
    *os << "group " << c.group << " unlocked " << c.unlocked << " with " << c.stars << " stars";
}

class GroupGate : public WorldMap, public ::testing::WithParamInterface<GateCase> {};

TEST_P(GroupGate, AGroupOpensWhenTheFurthestLevelReachedItAndTheStarsReachItsRequirement) {
    const GateCase& c = GetParam();
    SetUnlocked(c.unlocked);
    SetTotalStars(c.stars);
    OpenMap();
    ink::GameObject* cell = Cell(c.group);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->name(), "WorldMapItem" + std::to_string(c.group));
    auto* item = cell->GetComponent<WorldMapItem>();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->_groupUnlock->activeSelf(), c.open);
    EXPECT_EQ(item->_groupLock->activeSelf(), !c.open);
    EXPECT_EQ(item->_btnSelect->interactable, c.open);
    // A closed group's picture is dimmed to half brightness instead of being hidden.
    EXPECT_FLOAT_EQ(item->_thumbnail->color.r, c.open ? 1.0f : 0.5f);
    EXPECT_EQ(item->_levelTxt->text, std::to_string(10 * c.group + 1) + " - " + std::to_string(10 * c.group + 10));
    EXPECT_EQ(item->_starRequireTxt->text, std::to_string(GameConstant::STAR_REQUIRE[c.group]));
    // A tap on the cell opens the group's page only when the group is open.
    TapAt(ink::Time::time() + 0.1f, cell->name());
    // The tap falls 0.1 s from now, which leaves 0.3 s for the page to open, or to prove that it
    // stays shut.
    RunUntil(ink::Time::time() + 0.4f);
    EXPECT_EQ(Shown("LevelPanel"), c.open);
    if (c.open) {
        EXPECT_EQ(scene().FindObjectOfType<LevelSelector>()->currentPage, c.group);
    }
}

// The pairs sit on either side of a limit, so that each condition fails alone. For group 22, 229
// is level 230, far enough, but 499 stars are one short of 500; 220 is level 221, the group's
// first level, and 500 stars just suffice.
INSTANTIATE_TEST_SUITE_P(Cases, GroupGate,
                         ::testing::Values(GateCase{0, 0, 0, true},      // a fresh install: group 0 only
                                           GateCase{0, 0, 1, false},     //
                                           GateCase{10, 11, 1, false},   // group 1 needs 12 stars
                                           GateCase{10, 12, 1, true},    //
                                           GateCase{19, 100, 2, false},  // stars enough, level 21 not reached
                                           GateCase{20, 30, 2, true},    //
                                           GateCase{229, 499, 22, false}, GateCase{220, 500, 22, true}),
                         testing_names::CaseName());

TEST_F(WorldMap, ItListsTwentyThreeGroupsThenOneEmptyCellAndTheStarsOutOf690) {
    SetUnlocked(25);
    // The stars go to the levels in order, three at a time: 47 is 15 levels with three and 2 left
    // for level 16. Group 1 therefore holds 5 * 3 + 2 = 17 of its 30, which the last check
    // expects.
    SetTotalStars(47);
    OpenMap();
    // 690 is 23 groups of 10 levels with 3 stars each.
    EXPECT_EQ(Label("TotalCount")->text, "47/690");
    WorldMapScroller* map = Map();
    EXPECT_EQ(map->_scroller->rowCount(), 24);
    ink::GameObject* last = Cell(22);
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->children().front()->activeSelf());
    ink::GameObject* empty = Cell(23);
    ASSERT_NE(empty, nullptr);
    // The row after the last group exists, but its content object is switched off.
    EXPECT_FALSE(empty->children().front()->activeSelf());
    // Few cell objects serve every row.
    EXPECT_LE(map->_scroller->cellObjectCount(), 7);
    // Group 1 of the first rows again: the recycled cell shows its own group.
    ink::GameObject* again = Cell(1);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->children().front()->activeSelf());
    EXPECT_EQ(again->GetComponent<WorldMapItem>()->_levelTxt->text, "11 - 20");
    // Levels 11 to 15 with three stars each, level 16 with two.
    EXPECT_EQ(again->GetComponent<WorldMapItem>()->_starProgressTxt->text, "17/30");
}

class LevelList : public WorldMap {
  protected:
    // Returns a value, so it can't use the ASSERT macros, which need a void function. It gives
    // nullptr when the group has no cell or the tap opened no page, and the calling test asserts
    // on that.
    LevelSelector* OpenPage(int group) {
        OpenMap();
        ink::GameObject* cell = Cell(group);
        if (!cell) return nullptr;
        TapAt(ink::Time::time() + 0.1f, cell->name());
        RunUntil(ink::Time::time() + 0.4f);
        return Shown("LevelPanel") ? scene().FindObjectOfType<LevelSelector>() : nullptr;
    }
};

struct PageCase {
    int group;
    const char* stars;
    float starFill;
    const char* open;
    float openFill;
    const char* title;
};

void PrintTo(const PageCase& c, std::ostream* os) { *os << "group " << c.group; }

class LevelPage : public LevelList, public ::testing::WithParamInterface<PageCase> {};

TEST_P(LevelPage, APageCountsOnlyItsOwnLevelsStarsAndOpenLevels) {
    const PageCase& p = GetParam();
    // Three stars on levels 9 to 21, one on level 22; level 26 is the furthest open.
    for (int n = 9; n <= 21; ++n) ink::Store::SetInt(GameConstant::StarKey(n), 3);
    ink::Store::SetInt(GameConstant::StarKey(22), 1);
    SetUnlocked(25);
    LevelSelector* page = OpenPage(p.group);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->_totalStarTxt->text, p.stars);
    EXPECT_FLOAT_EQ(page->_starProgressFill->fillAmount, p.starFill);
    EXPECT_EQ(page->_totalLevelTxt->text, p.open);
    EXPECT_FLOAT_EQ(page->_levelProgressFill->fillAmount, p.openFill);
    EXPECT_EQ(page->_levelText->_localizeText->text, p.title);
    for (int i = 0; i < 10; ++i) {
        LevelItem* tile = page->itemList[static_cast<std::size_t>(i)].get();
        const int number = 10 * p.group + i + 1;
        // The label number is one more than the stored index: level 26 gives 25 <= 25 and is open,
        // level 27 gives 26 and is locked.
        const bool open = number - 1 <= 25;
        const int stars = number >= 9 && number <= 21 ? 3 : number == 22 ? 1 : 0;
        EXPECT_EQ(tile->currentLevel, number);
        EXPECT_EQ(tile->levelText->_localizeText->text, std::to_string(number));
        EXPECT_EQ(tile->Star(), stars);
        // Star k is lit when the level has more than k stars, so a single star lights k = 0 and
        // leaves 1 and 2 dark.
        for (int k = 0; k < 3; ++k) EXPECT_EQ(tile->_stars[k]->activeSelf(), stars > k) << number;
        EXPECT_EQ(tile->lockObj->activeSelf(), !open) << number;
        EXPECT_EQ(tile->_btnSelect->interactable, open) << number;
        // Comes before the comparison because two missing pictures would compare equal.
        ASSERT_TRUE(tile->levelThumbnail->texture) << number;
        EXPECT_EQ(tile->levelThumbnail->texture, LevelThumbnail::Get(number)) << number;
    }
}

// Page 0 owns levels 9 and 10 of the starred run, 2 * 3 = 6 of 30. Page 2 has three stars on level
// 21 and one on level 22, so 4, and its levels 21 to 26 make 6 open ones.
INSTANTIATE_TEST_SUITE_P(Pages, LevelPage,
                         ::testing::Values(PageCase{0, "6/30", 0.2f, "10/10", 1.0f, "LEVELS 1 - 10"},
                                           PageCase{1, "30/30", 1.0f, "10/10", 1.0f, "LEVELS 11 - 20"},
                                           PageCase{2, "4/30", 4.0f / 30.0f, "6/10", 0.6f, "LEVELS 21 - 30"}),
                         testing_names::CaseName());

TEST_F(LevelList, AFreshInstallOpensOnlyLevelOneAndATapOnItPlaysIt) {
    LevelSelector* page = OpenPage(0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->_totalLevelTxt->text, "1/10");
    EXPECT_EQ(page->_totalStarTxt->text, "0/30");
    // A locked tile does nothing, even when its handler runs.
    page->GoToLevel(1);
    // Half a minute's worth of frames is not needed: 30 frames give a wrongly started scene change
    // time to show before Home is checked.
    Frames(30);
    EXPECT_EQ(Stored(GameConstant::CURRENT_LEVEL), -1);
    EXPECT_EQ(ink::Engine::Get().activeSceneName(), "Home");
    TapAt(ink::Time::time() + 0.1f, "LevelItem0");
    ASSERT_TRUE(RunUntilScene("Level", 1.0f));
    EXPECT_EQ(Stored(GameConstant::CURRENT_LEVEL), 0);
    EXPECT_EQ(GameController::instance->levelIndex, 0);
}

// WCAG's contrast of two opaque colours (1 to 21); large bold text wants 3.
float Luminance(ink::Color c) {
    // Undoes the sRGB curve, linear near black and a power above it, because the luminance weights
    // apply to linear light.
    auto lin = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}
float Contrast(ink::Color a, ink::Color b) {
    const float la = Luminance(a), lb = Luminance(b);
    // Lighter over darker makes the order of the arguments irrelevant. White on black gives 1.05 /
    // 0.05 = 21, equal colours give 1.
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}
ink::Color Over(ink::Color top, ink::Color under) {
    // Blends by the top colour's alpha and returns an opaque result, so the colour under it has to
    // be opaque already. Black at alpha 0.5 over white gives mid grey.
    return ink::Lerp(under, top.WithAlpha(1.0f), top.a).WithAlpha(1.0f);
}

TEST_F(LevelList, EveryTilesNumberReadsOnItsTileOpenOrLocked) {
    SetUnlocked(2);
    LevelSelector* page = OpenPage(0);
    ASSERT_NE(page, nullptr);
    Frames(2);                    // the buttons take their looks
    for (int i : {0, 2, 3, 9}) {  // open, the furthest open, locked, the last locked
        LevelItem* tile = page->itemList[static_cast<std::size_t>(i)].get();
        ASSERT_NE(tile, nullptr);
        const bool locked = i > 2;
        EXPECT_EQ(tile->lockObj->activeSelf(), locked) << i;
        ink::Text* number = tile->levelText->_localizeText.get();
        ASSERT_NE(number, nullptr);
        // The tile as drawn over the card under it, and the number over the tile.
        const ink::Graphic* card = tile->gameObject()->parent()->GetComponentInParent<ink::Image>();
        // Without an image behind the tile, white stands in as the backdrop.
        const ink::Color under = card ? card->EffectiveColor().WithAlpha(1.0f) : ink::Color{1, 1, 1, 1};
        const ink::Color bg = Over(tile->bgImage->EffectiveColor(), under);
        const ink::Color fg = number->EffectiveColor();
        // Tested apart from the contrast, since a faint number would otherwise be judged only by
        // its blend with the tile.
        EXPECT_GE(fg.a, 0.99f) << "tile " << i << " number is see-through";
        EXPECT_GE(Contrast(Over(fg, bg), bg), 3.0f) << "tile " << i << (locked ? " (locked)" : " (open)");
    }
}

TEST_F(LevelList, ATapOnAnOpenTileStoresItsLevelAndPlaysIt) {
    // Level 15 is the furthest open, one past the level tapped below, so storing the furthest
    // level instead of the tapped one would fail. The 12 stars are what group 1 requires.
    SetUnlocked(14);
    SetTotalStars(12);
    LevelSelector* page = OpenPage(1);
    ASSERT_NE(page, nullptr);
    TapAt(ink::Time::time() + 0.1f, "LevelItem3");
    ASSERT_TRUE(RunUntilScene("Level", 1.0f));
    // Tile 3 of group 1 is level 10 + 3 + 1 = 14, stored as index 13.
    EXPECT_EQ(Stored(GameConstant::CURRENT_LEVEL), 13);
    EXPECT_EQ(GameController::instance->levelIndex, 13);
}

}  // namespace
}  // namespace game::test
