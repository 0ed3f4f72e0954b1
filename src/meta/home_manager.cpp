/*
 * Runs the home screen: it captions the play button, opens and closes the panels, and stores the
 * level to resume before loading the level scene. Start also queues level pictures, and Update
 * works through that queue a little each frame, so the lists find them in the cache. The panel
 * buttons share Toggle, while the quit prompt goes round it to stay free of adverts.
 */
#include "meta/home_manager.h"

#include <algorithm>

#include "common/audio_manager.h"
#include "common/scene_fader.h"
#include "core/game_constant.h"
#include "meta/level_thumbnail.h"
#include "platform/application.h"
#include "platform/assets.h"
#include "platform/store.h"
#include "services/ads_controller.h"

namespace game {

INK_COMPONENT(HomeManager, "HomeManager") {
    r.Field("_goldDisplay", &HomeManager::_goldDisplay);
    r.Field("skinShopPanel", &HomeManager::skinShopPanel);
    r.Field("worldMap", &HomeManager::worldMap);
    r.Field("levelPanel", &HomeManager::levelPanel);
    r.Field("settingPanel", &HomeManager::settingPanel);
    r.Field("quitPanel", &HomeManager::quitPanel);
    r.Field("_playLevelText", &HomeManager::_playLevelText);
    r.Method("Play", &HomeManager::Play);
    r.Method("ShowSkinShop", &HomeManager::ShowSkinShop);
    r.Method("CloseSkinShop", &HomeManager::CloseSkinShop);
    r.Method("ShowWorldMapSelector", &HomeManager::ShowWorldMapSelector);
    r.Method("CloseWorldMapSelector", &HomeManager::CloseWorldMapSelector);
    r.Method("ShowSetting", &HomeManager::ShowSetting);
    r.Method("CloseSetting", &HomeManager::CloseSetting);
    r.Method("CloseLevelSelector", &HomeManager::CloseLevelSelector);
    r.Method("Back", &HomeManager::Back);
    r.Method("CloseQuitConfirm", &HomeManager::CloseQuitConfirm);
    r.Method("Quit", &HomeManager::Quit);
}

namespace {
// Stays silent when no audio manager exists.
void ButtonSound() {
    if (AudioManager* audio = AudioManager::instance) AudioManager::Play(audio->buttonAudio);
}
}  // namespace

// A zero-based index. It steps back by one level only, and the result is not clamped here, so a
// caller that shows it has to hold it in range.
int HomeManager::PlayLevelIndex() {
    const int unlocked = GameConstant::UnlockedLevel();
    const int total = GameConstant::TotalStars();
    return GameConstant::GroupOpen(unlocked, total) ? unlocked : unlocked - 1;
}

void HomeManager::Start() {
    // Start runs before the scene's first frame is drawn: the button never
    // shows a bare phrase.
    if (_playLevelText) {
        // Past the last level the index is held at MAX_LEVEL - 1, so the caption never exceeds
        // MAX_LEVEL; index 0 reads as level 1.
        int index = std::clamp(PlayLevelIndex(), 0, GameConstant::MAX_LEVEL - 1);
        _playLevelText->UpdateLocalizationFormat({index + 1});
    }
    AdsController::Get()->RequestBanner();
    QueuePictures();
}

// The order of the calls is the order of drawing, since Prefetch appends to a queue. Levels named
// twice cost nothing: Prefetch skips those already queued or cached.
void HomeManager::QueuePictures() {
    constexpr int kInViewAtOpen = 4;
    for (int g = 0; g < kInViewAtOpen; ++g) LevelThumbnail::Prefetch(GameConstant::FirstLevelOf(g));
    const int first = GameConstant::FirstLevelOf(GameConstant::GroupOf(PlayLevelIndex()));
    for (int n = first; n < first + GameConstant::LEVELS_PER_GROUP; ++n) LevelThumbnail::Prefetch(n);
    for (int g = kInViewAtOpen; g < GameConstant::GROUP_COUNT; ++g)
        LevelThumbnail::Prefetch(GameConstant::FirstLevelOf(g));
}

void HomeManager::Update() {
    // The budget is not a hard limit: DrawAhead starts a picture before it first looks at the
    // clock, so one slow picture can exceed it.
    if (LevelThumbnail::PendingCount() > 0) LevelThumbnail::DrawAhead(kDrawAheadBudget);
}

void HomeManager::Play() {
    // Load is given only the scene name, so the index has to be in the store first.
    ink::Store::SetInt(GameConstant::CURRENT_LEVEL, PlayLevelIndex());
    SceneFader::Load("Level");
}

// A panel that is not set skips only the SetActive; sound, gold and advert still follow. The gold
// counter is read again on closing the skin shop or the world map.
void HomeManager::Toggle(const ink::Ref<ink::GameObject>& panel, bool shown, bool reloadGold) {
    ButtonSound();
    if (panel) panel->SetActive(shown);
    if (reloadGold && _goldDisplay) _goldDisplay->ReloadGold();
    AdsController::Get()->ShowInterstitialNew();
}

void HomeManager::ShowSkinShop() { Toggle(skinShopPanel, true, false); }
void HomeManager::CloseSkinShop() { Toggle(skinShopPanel, false, true); }
void HomeManager::ShowWorldMapSelector() { Toggle(worldMap, true, false); }
void HomeManager::CloseWorldMapSelector() { Toggle(worldMap, false, true); }
void HomeManager::ShowSetting() { Toggle(settingPanel, true, false); }
void HomeManager::CloseSetting() { Toggle(settingPanel, false, false); }
void HomeManager::CloseLevelSelector() { Toggle(levelPanel, false, false); }

void HomeManager::Back() {
    // Leaves before the sound, so a back key that does nothing is also silent.
    if (!ink::Application::CanQuit() || !quitPanel) return;
    // No advert over a player on the way out.
    ButtonSound();
    quitPanel->SetActive(true);
}

void HomeManager::CloseQuitConfirm() {
    ButtonSound();
    if (quitPanel) quitPanel->SetActive(false);
}

void HomeManager::Quit() {
    ButtonSound();
    ink::Application::Quit();
}

}  // namespace game
