#include "hud/ui_manager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/audio_manager.h"
#include "common/scene_fader.h"
#include "common/ui_localized_text.h"
#include "core/game_constant.h"
#include "level/game_controller.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/file_sync.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/time.h"
#include "services/ads_controller.h"
#include "services/events_manager.h"

namespace game {

INK_COMPONENT(UIManager, "UIManager") {
    r.Field("_starOn", &UIManager::_starOn);
    r.Field("_starProgress", &UIManager::_starProgress);
    r.Field("_goldRewardTxt", &UIManager::_goldRewardTxt);
    r.Field("_goldRewardTxtX2", &UIManager::_goldRewardTxtX2);
    r.Field("_goldRewardTxtX1", &UIManager::_goldRewardTxtX1);
    r.Field("_goldRewardGroup", &UIManager::_goldRewardGroup);
    r.Field("_starOnWin", &UIManager::_starOnWin);
    r.Field("_darkScene", &UIManager::_darkScene);
    r.Field("_hintBtn", &UIManager::_hintBtn);
    r.Field("clock", &UIManager::clock);
    r.Field("fail", &UIManager::fail);
    r.Field("complete", &UIManager::complete);
    r.Field("winPanel", &UIManager::winPanel);
    r.Field("failPanel", &UIManager::failPanel);
    r.Field("_currentStar", &UIManager::_currentStar);
    r.Field("timer", &UIManager::timer);
    r.Field("_hint", &UIManager::_hint);
    r.Field("timerMax", &UIManager::timerMax);
    r.Field("clockText", &UIManager::clockText);
    r.Field("levelText", &UIManager::levelText);
    r.Field("startClock", &UIManager::startClock);
    r.Field("_currentLevel", &UIManager::_currentLevel);
    r.Field("_isDogFear", &UIManager::_isDogFear);
    r.Field("currentTime", &UIManager::currentTime);
    r.Field("_isGameOver", &UIManager::_isGameOver);
    r.Method("ActiveClock", &UIManager::ActiveClock);
    r.Method("HideHint", &UIManager::HideHint);
    r.Method("Hint", &UIManager::Hint);
    r.Method("Home", &UIManager::Home);
    r.Method("ShowResult", &UIManager::ShowResult);
}

namespace {

AudioManager* Audio() { return AudioManager::instance; }

void PlaySound(ink::Ref<ink::AudioSource> AudioManager::*source) {
    if (AudioManager* a = Audio()) AudioManager::Play(a->*source);
}

void SetShown(const ink::Ref<ink::GameObject>& go, bool shown) {
    if (go) go->SetActive(shown);
}

void SetLabel(const ink::Ref<ink::Text>& label, const std::string& text) {
    if (label) label->text = text;
}

std::string HintPath(int levelNumber) { return "Hint/Level" + std::to_string(levelNumber); }

}  // namespace

int UIManager::MeterPercent(float fill) {
    float p = fill * 100.0f;
    // A NaN would pass through the clamp, as its comparisons are false, and converting it to int
    // is undefined. The limits of the clamp fit in an int, so infinities and huge fills convert as
    // well.
    if (std::isnan(p)) return 0;
    p = std::clamp(p, -1.0e9f, 1.0e9f);
    float whole = std::floor(p);
    float frac = p - whole;
    float rounded = whole;
    // A fill of 0.655 gives 65.5; the whole part 65 is odd, so the tie goes up to 66, which is
    // just enough for StarsOfPercent() to return 2.
    if (frac > 0.5f)
        rounded = whole + 1.0f;
    else if (frac == 0.5f)
        rounded = std::fmod(whole, 2.0f) == 0.0f ? whole : whole + 1.0f;
    return static_cast<int>(rounded);
}

// Integer division makes steps at 33, 66 and 99: 65 gives 1, 66 gives 2, 100 gives 3. A percentage
// of -40 would give -1, hence the floor at 0.
int UIManager::StarsOfPercent(int p) { return std::max(0, p / 33); }

int UIManager::StarsOfFill(float fill) {
    const int meter = StarsOfPercent(MeterPercent(fill));
    return 1 + (meter > 0 ? 1 : 0) + (meter > 1 ? 1 : 0);
}

void UIManager::Awake() {
    timer = timerMax;
    startClock = false;
}

void UIManager::Start() {
    GameController* gc = GameController::instance;
    // A level a player made carries its own clock.
    if (!GameController::playAsset.empty() && GameController::playClockSeconds > 0.0f)
        timer = timerMax = GameController::playClockSeconds;
    _currentLevel = (gc ? gc->levelIndex : 0) + 1;
    // A level someone sent is no numbered level of the game's, and has no hint to buy.
    const bool sent = !GameController::playAsset.empty();
    if (levelText && sent) {
        levelText->Term = kSentLevelCaption.term;
        levelText->FallbackText = kSentLevelCaption.english;
        levelText->OnLocalize();
    } else if (levelText) {
        levelText->UpdateLocalizationFormat({_currentLevel});
    }
    if (_hintBtn) _hintBtn->gameObject()->SetActive(_currentLevel != 1 && !sent);
    if (clock)
        if (auto* ring = clock->GetComponent<ink::Image>()) _clockRingColor = ring->outlineColor;
    if (clockText) _clockTextColor = clockText->color;
    _isDogFear = false;
    currentTime = 0.0f;
    _isGameOver = false;
    // A kept hint belongs to the attempt that follows the restart, and only at its own level.
    const bool hintKept = KEPT_HINT_LEVEL == _currentLevel;
    KEPT_HINT_LEVEL = 0;
    if (hintKept) ShowKeptHint();
    AdsController::Get()->RequestBanner();
}

void UIManager::ActiveClock() {
    SetShown(clock, true);
    startClock = true;
    if (ink::GameObject* guide = ink::Engine::Get().scene().FindByName("guide")) guide->SetActive(false);
}

void UIManager::Update() {
    // Developer shortcut (only with --dev): keypad plus ends an attempt in play
    // as a win, so once per attempt at most (a win moves it on to FINISH).
    if (ink::Engine::Get().config().developer && ink::Input::GetKeyDown(ink::Key::KeypadPlus))
        if (GameController* g = GameController::instance)
            if (g->currentState == GameController::PLAYING) ShowResult();

    if (startClock && timer > 0.0f) {
        float dt = ink::Time::deltaTime();
        currentTime += dt;
        timer -= dt;
        // Rounding up keeps the last second visible: 0.2 left reads 1, and 0 appears at the
        // time-out. The max covers a long frame that overshoots below zero.
        SetLabel(clockText, std::to_string(std::max(0, static_cast<int>(std::ceil(timer)))));
        ShowClockUrgency();
        GameController* gc = GameController::instance;
        // The only way to win: the dog lasted until the clock ran out.
        if (timer <= 0.0f && gc && gc->currentState == GameController::PLAYING) {
            OnFinishEvent.Invoke();
            gc->DogFun();
            ShowResult();
            AdsController::Get()->ShowInterstitialNew();
        }
        if (currentTime >= kDogFearDelay && !_isDogFear && !_isGameOver) {
            _isDogFear = true;
            if (GameController* g = GameController::instance) g->DogFear();
        }
    }

    // Checked after the clock: a loss in the frame of the time-out is a loss.
    GameController* gc = GameController::instance;
    // GAMEOVER can hold for many frames; the latch keeps the sound, the routine and the advert
    // from starting again in each of them.
    if (!_isGameOver && gc && gc->currentState == GameController::GAMEOVER) {
        OnFinishEvent.Invoke();
        _isGameOver = true;
        PlaySound(&AudioManager::failAudio);
        StartRoutine(ShowGameOverIE());
        AdsController::Get()->ShowInterstitialNew();
    }
}

void UIManager::SetStarProgess(float fill) {
    if (_starProgress) _starProgress->fillAmount = fill;
    _currentStar = StarsOfPercent(MeterPercent(fill));
    const int shown = StarsOfFill(fill);
    for (int i = 0; i < 3; ++i) SetShown(_starOn[static_cast<std::size_t>(i)], shown > i);
}

void UIManager::HideHint() {
    if (_hintBtn) _hintBtn->gameObject()->SetActive(false);
}

void UIManager::ShowClockUrgency() {
    if (!clock) return;
    const bool urgent = timer <= kUrgentSeconds;
    // 0 when the digit has just changed, growing to 1 by the next tick.
    const float sinceTick = timer > 0.0f ? std::ceil(timer) - timer : 1.0f;
    // With 2.75 s left, sinceTick is 0.25 and ease 0.75, so the scale is 1 + 0.18 x 0.42, about
    // 1.08; right on a tick it is 1.18. At the time-out sinceTick is 1, which leaves the clock at
    // its plain size.
    const float ease = 1.0f - sinceTick;
    const float scale = urgent ? 1.0f + kBeatGrowth * ease * ease * ease : 1.0f;
    clock->SetLocalScale(ink::Vec3{scale, scale, 1.0f});
    if (auto* ring = clock->GetComponent<ink::Image>()) ring->outlineColor = urgent ? kUrgentColor : _clockRingColor;
    if (clockText) clockText->color = urgent ? kUrgentColor : _clockTextColor;
}

void UIManager::ShowResult() {
    if (AudioManager* a = Audio()) AudioManager::Stop(a->DogFear);
    GameController* gc = GameController::instance;
    if (gc && gc->currentState == GameController::GAMEOVER) {
        PlaySound(&AudioManager::failAudio);
        StartRoutine(ShowGameOverIE());
        return;
    }
    if (gc && !gc->currentLevel) {
        ink::Log::Error("UIManager: no level was loaded; nothing to win or credit");
        return;
    }
    PlaySound(&AudioManager::winAudio);
    if (gc) gc->ChangeState(GameController::FINISH);
    KEPT_HINT_LEVEL = 0;  // the level is won: its hint was used
    {
        // The stars, the unlock (the win routine's first step) and the gold of
        // a win reach the saved progress together or not at all: a game killed
        // in between never keeps stars whose gold was lost.
        ink::Store::Group saveTogether;
        SaveStar();
        StartRoutine(ShowGameWinIE());
        // Credited at once, before any button of the win panel, as an addition
        // to the saved balance (never a balance written back from memory).
        GameConstant::AddGold(std::max(0, CURRENT_REWARD));
    }
    // A browser may drop best-effort storage under pressure: from the first
    // saved win on, the player's progress is worth asking it to keep.
    ink::FileSync::KeepProgress();
}

void UIManager::SaveStar() {
    GameController* gc = GameController::instance;
    const int levelNumber = gc ? gc->levelIndex + 1 : _currentLevel;
    const std::string key = GameConstant::StarKey(levelNumber);
    const int old = GameConstant::StarsOf(levelNumber);
    int now = 0;
    for (const auto& mark : _starOn)
        if (mark && mark->activeSelf()) ++now;
    const int best = std::max(old, now);
    for (int i = 0; i < 3; ++i) SetShown(_starOnWin[static_cast<std::size_t>(i)], now > i);
    SetLabel(_goldRewardTxt, "0");
    if (old < now) {
        CURRENT_REWARD = (now - old) * GameConstant::GOLD_PER_STAR;
        EventsManager::Instance()->LogEvent("level_completed", EventParams{{"level", _currentLevel}, {"stars", best}},
                                            true);
    } else {
        CURRENT_REWARD = now * GameConstant::GOLD_PER_OLD_STAR;
    }
    // A level someone sent pays no gold: nothing of it is kept.
    if (!GameController::playAsset.empty()) CURRENT_REWARD = 0;
    // Both offers always show what collecting pays now: the reward, and twice
    // the reward for the double collect.
    SetLabel(_goldRewardTxt, std::to_string(CURRENT_REWARD));
    SetLabel(_goldRewardTxtX2, UILocalizedText::Format("{0}", {std::to_string(2 * CURRENT_REWARD)}));
    SetLabel(_goldRewardTxtX1, UILocalizedText::Format("{0}", {std::to_string(CURRENT_REWARD)}));
    ink::Store::SetInt(key, best);
}

ink::Routine UIManager::ShowGameWinIE() {
    int unlocked = GameConstant::UnlockedLevel();
    if (_currentLevel - 1 == unlocked) ink::Store::SetInt(GameConstant::UNLOCK_LEVEL, unlocked + 1);
    SetShown(complete, true);
    co_await ink::WaitSeconds{kWinPanelDelay};
    PlaySound(&AudioManager::winPopup);
    // The win card takes the banner's place: nothing of it peeks out behind.
    SetShown(complete, false);
    SetShown(winPanel, true);
}

ink::Routine UIManager::ShowGameOverIE() {
    SetShown(fail, true);
    EventsManager::Instance()->LogEvent("level_failed", EventParams{{"level", _currentLevel}}, true);
    co_await ink::WaitSeconds{kReplayDelay};
    Replay(false);
}

void UIManager::Replay(bool /*isShowInterstitial*/) {
    GameController* gc = GameController::instance;
    if (gc) gc->LeaveAttempt();
    AdsController::Get()->ShowInterstitial(nullptr);
    // The hint paid for goes with the player into the restart, unless the
    // level has just been won (the win panel's retry starts it afresh).
    const bool won = gc && gc->currentState == GameController::FINISH;
    KEPT_HINT_LEVEL = _hintBought && !won ? _currentLevel : 0;
    int index = gc ? gc->levelIndex : std::max(0, _currentLevel - 1);
    ink::Store::SetInt(GameConstant::CURRENT_LEVEL, index);
    if (_darkScene) {
        // Its fade reloads the level.
        _darkScene->SetActive(true);
    } else {
        SceneFader::Load("Level");
    }
}

void UIManager::Hint() {
    if (_hint || _hintBought) return;
    PlaySound(&AudioManager::buttonAudio);
    if (!ink::Assets::Exists(HintPath(_currentLevel))) {
        // Nothing to show: no advert is offered for it.
        ink::Log::Warning("UIManager: level " + std::to_string(_currentLevel) + " has no hint drawing \"" +
                          HintPath(_currentLevel) + "\"");
        return;
    }
    ink::Ref<UIManager> self(this);
    AdsController::Get()->ShowRewarded(
        [self] {
            if (!self) return;
            self->_hintBought = true;
            if (self->_hintBtn) self->_hintBtn->interactable = false;
            self->StartRoutine(self->ShowHintIE());
        },
        nullptr);
}

ink::Routine UIManager::ShowHintIE() {
    co_await ink::WaitRealSeconds{kHintDelaySeconds};
    // Tested again after the wait, as two rewarded clicks could each have started this routine.
    if (!_hint) _hint = ink::Assets::Instantiate(HintPath(_currentLevel));
}

void UIManager::ShowKeptHint() {
    if (!ink::Assets::Exists(HintPath(_currentLevel))) return;
    _hintBought = true;
    if (_hintBtn) _hintBtn->interactable = false;
    if (!_hint) _hint = ink::Assets::Instantiate(HintPath(_currentLevel));
}

void UIManager::Home() {
    KEPT_HINT_LEVEL = 0;  // the level is left
    if (GameController* gc = GameController::instance) gc->LeaveAttempt();
    if (ink::Engine::Get().HasScene("Home"))
        SceneFader::Load("Home");
    else
        ink::Log::Error("Home scene is not available");
    AdsController::Get()->ShowInterstitialNew();
}

}  // namespace game
