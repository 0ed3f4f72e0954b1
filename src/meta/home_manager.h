// HomeManager: the home screen. Its play button resumes the furthest level
// the player may play; its other buttons open and close the panels over it
// (skin shop, world map, settings, and the level list the world map opens).
// Opening or closing a panel plays the button sound and gives the advert
// layer a chance at its optional interstitial.
//
// The back key or gesture closes the topmost panel (each panel's own close);
// on the bare home screen it asks before quitting where the game can quit
// (the desktop), and does nothing in a browser, whose tab the player closes.
#pragma once

#include "common/gold_display.h"
#include "common/ui_localized_text.h"
#include "platform/object.h"

namespace game {

class HomeManager : public ink::Component {
  public:
    const char* TypeName() const override { return "HomeManager"; }

    ink::Ref<GoldDisplay> _goldDisplay;
    ink::Ref<ink::GameObject> skinShopPanel;
    ink::Ref<ink::GameObject> worldMap;
    ink::Ref<ink::GameObject> levelPanel;
    ink::Ref<ink::GameObject> settingPanel;
    ink::Ref<ink::GameObject> quitPanel;  // "Leave Inkshield now?" with StayButton and QuitButton
    // The play button's caption: its phrase takes the number of the level
    // that Play resumes.
    ink::Ref<UILocalizedText> _playLevelText;

    // The zero-based level Play stores: the furthest unlocked level, or the
    // one before it when that level's group needs more stars than the player
    // has. May be 230 after the last level is won (the level scene plays 230).
    static int PlayLevelIndex();

    void Play();
    void ShowSkinShop();
    void CloseSkinShop();
    void ShowWorldMapSelector();
    void CloseWorldMapSelector();
    void ShowSetting();
    void CloseSetting();
    void CloseLevelSelector();
    // The back key on the bare home screen.
    void Back();
    void CloseQuitConfirm();
    void Quit();

    void Start() override;
    // Draws level pictures ahead while the home screen has time to spare.
    void Update() override;

    // Real seconds of a frame the home screen spends drawing pictures ahead.
    static constexpr double kDrawAheadBudget = 0.004;
    // Queues the pictures the player is likeliest to look at next: the world
    // map's first groups (in view when it opens), the page of the level Play
    // resumes, then the rest of the map.
    static void QueuePictures();

  private:
    void Toggle(const ink::Ref<ink::GameObject>& panel, bool shown, bool reloadGold);
};

}  // namespace game
