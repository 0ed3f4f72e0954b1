#include "level/game_controller.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "common/audio_manager.h"
#include "common/effect_game_manager.h"
#include "common/scene_fader.h"
#include "common/ui_localized_text.h"
#include "core/game_constant.h"
#include "core/game_layers.h"
#include "core/toast_message.h"
#include "level/ball_controller.h"
#include "level/bomb_controller.h"
#include "level/dog_controller.h"
#include "level/interface_area.h"
#include "level/level.h"
#include "level/level_hud.h"
#include "level/wind_zone.h"
#include "platform/assets.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/layers.h"
#include "platform/log.h"
#include "platform/physics/physics2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/random.h"
#include "platform/store.h"
#include "platform/time.h"
#include "services/ads_controller.h"
#include "services/events_manager.h"

namespace game {

INK_COMPONENT(GameController, "GameController") {
    r.Field("currentLevel", &GameController::currentLevel);
    r.Field("levelIndex", &GameController::levelIndex);
    r.Field("uiManager", &GameController::uiManager);
    r.Field("UILayer", &GameController::UILayer);
    // A loaded state goes through ChangeState, so data cannot put the attempt into a state that
    // play itself could not reach from the current one. A parse error is returned before any
    // change is tried.
    r.Custom("currentState", [](GameController& gc, const ink::Json& j, ink::LoadContext& ctx) {
        GameController::STATE s = GameController::DRAWING;
        std::string err = ink::FieldCodec<GameController::STATE>::Read(j, s, ctx);
        if (err.empty() && !gc.ChangeState(s)) err = "the attempt cannot start in this state";
        return err;
    });
    r.Field("_commingSoonPopup", &GameController::_commingSoonPopup);
    r.Field("_goldText", &GameController::_goldText);
    r.Field("_goldIcon", &GameController::_goldIcon);
    r.Field("_goldStartPos", &GameController::_goldStartPos);
    r.Field("_goldDestinationPos", &GameController::_goldDestinationPos);
    r.Field("_curveMove", &GameController::_curveMove);
    r.Field("_fxCollectGold", &GameController::_fxCollectGold);
    r.Method("DogFear", &GameController::DogFear);
    r.Method("DogFun", &GameController::DogFun);
    r.Method("Collect", &GameController::Collect);
    r.Method("NextLevel", &GameController::NextLevel);
}

namespace {

// Indices count from 0 while asset names and messages count from 1, so the last index is one below
// MAX_LEVEL.
constexpr int kLastLevelIndex = GameConstant::MAX_LEVEL - 1;
constexpr int kDefaultInkBudget = 90;

void MakeDynamic(ink::GameObject* go) {
    if (!go) return;
    if (auto* rb = go->GetComponent<ink::Rigidbody2D>()) rb->SetBodyType(ink::RigidbodyType2D::Dynamic);
}

}  // namespace

void GameController::Awake() {
    instance = this;
    _startedAt = ink::Time::time();
    ink::Ref<GameController> self(this);
    AdsController::SetMomentSource(this, [self] { return self ? self->AdvertMoment() : AdMoment::Free; });
    levelIndex = ink::Store::GetInt(GameConstant::CURRENT_LEVEL, 0);
    // The event carries the stored level as it is, before the clamp below
    // (its number counted in a wide type: a stored index at the top of the
    // int range names the last representable level rather than wrapping).
    const int levelNumber = static_cast<int>(std::min<long long>(INT_MAX, static_cast<long long>(levelIndex) + 1));
    EventsManager::Instance()->LogEvent("level_start", EventParams{{"level", levelNumber}}, true);
    if (levelIndex < 0) {
        ink::Log::Warning("GameController: stored level index " + std::to_string(levelIndex) +
                          " is below the first level; playing level 1");
        levelIndex = 0;
    }
    levelIndex = std::min(levelIndex, kLastLevelIndex);
    const std::string path = playAsset.empty() ? GameConstant::LevelAssetPath(levelIndex + 1) : playAsset;
    currentLevel = Level::InstantiatePlayable(path);
    if (!currentLevel) ink::Log::Error("GameController: the level asset \"" + path + "\" cannot be played");
    ink::Time::SetTargetFrameRate(60);
}

// Repeating the current state is accepted and changes nothing. GAMEOVER can be entered from each
// state, even FINISH, but no other state can follow it, and DRAWING cannot jump straight to
// FINISH.
bool GameController::IsAllowedTransition(STATE from, STATE to) {
    if (from == to || to == GAMEOVER) return true;
    return (from == DRAWING && to == PLAYING) || (from == PLAYING && to == FINISH);
}

const char* GameController::StateName(STATE s) {
    switch (s) {
        case DRAWING:
            return "DRAWING";
        case PLAYING:
            return "PLAYING";
        case FINISH:
            return "FINISH";
        case GAMEOVER:
            return "GAMEOVER";
    }
    return "NONE";
}

// On refusal the state stays as it was and the caller gets false. Nothing else happens on a
// change: starting the clock or the bodies is up to the caller.
bool GameController::ChangeState(STATE next) {
    const STATE from = currentState;
    if (!IsAllowedTransition(from, next)) {
        ink::Log::Error(std::string("GameController: the attempt cannot go from ") + StateName(from) + " to " +
                        StateName(next));
        return false;
    }
    currentState.value_ = next;
    return true;
}

void GameController::Start() {
    int layer = ink::Layers::NameToLayer("UIIgnorge");
    if (layer < 0) layer = kLayerUIIgnorge;
    UILayer = 1 << layer;
    if (!currentLevel) {
        // Nothing to play: say so for as long as the player stays, and point
        // at the way out (the HUD's home button).
        if (ToastMessage* toast = ToastMessage::SpawnToast(UnplayableLevelMessage(levelIndex + 1)))
            toast->holdSeconds = kUnplayableMessageSeconds;
    }
}

std::string GameController::UnplayableLevelMessage(int levelNumber) {
    return kUnplayableLevel.Text({std::to_string(levelNumber)});
}

bool GameController::ReleaseOverInterface() const {
    ink::Camera* cam = ink::Camera::main();
    if (!cam) return false;
    ink::Vec3 world = cam->ScreenToWorldPoint(ink::Input::mousePosition());
    // UILayer is 0 until Start or loaded data fills it; a zero mask would match no layer, so the
    // default layer's bit stands in.
    auto mask = static_cast<std::uint32_t>(UILayer != 0 ? UILayer : 1 << kLayerUIIgnorge);
    return InterfaceArea::Covers(world.xy(), mask);
}

AdMoment GameController::AdvertMoment() const {
    // A finger on the screen is a stroke being drawn, or about to be (even on
    // the fail banner, waiting for the restart); its release frame counts
    // too, since play starts in it.
    if (ink::Input::GetMouseButton(0) || ink::Input::GetMouseButtonUp(0)) return AdMoment::Quiet;
    if (!_left && ink::Time::time() - _startedAt < kAdvertQuietSeconds) return AdMoment::Quiet;
    return currentState == PLAYING ? AdMoment::InPlay : AdMoment::Free;
}

void GameController::Update() {
    // A touch that began on a full-screen advert (its card, its close
    // button) is the advert's: its release never starts play underneath.
    if (ink::Input::GetMouseButtonDown(0)) {
        const AdsController* ads = AdsController::Instance();
        _pressOnAdvert = ads && ads->FullScreenOnScreen();
    }
    if (!ink::Input::GetMouseButtonUp(0) || currentState != DRAWING) return;
    if (_pressOnAdvert) {
        _pressOnAdvert = false;
        return;
    }
    // A release over an in-level interface area never starts play.
    if (ReleaseOverInterface()) return;
    // A level that did not load is never played, so never won or credited.
    if (!currentLevel) return;
    // Play runs on the same physics steps however long the line took to
    // draw: the outcome of a line depends on the line alone.
    ink::Time::RestartFixedSteps();
    OnPlaying.Invoke();
    ChangeState(PLAYING);
    ActivateLevel();
    if (uiManager) uiManager->ActiveClock();
}

// Wakes the level in a fixed order: dogs, bombs, balls, boxes, then wind. Entries may be null and
// are skipped, and an object without a Rigidbody2D is left unchanged by MakeDynamic.
void GameController::ActivateLevel() {
    Level* level = currentLevel.get();
    if (!level) return;
    // Copies: what the calls below do to the level cannot disturb the walk.
    auto dogs = level->dogList;
    auto bombs = level->Bombs;
    auto balls = level->Balls;
    auto boxes = level->Boxs;
    auto winds = level->WindZones;
    for (auto& dog : dogs) MakeDynamic(dog.get());
    for (auto& bomb : bombs) {
        if (!bomb) continue;
        MakeDynamic(bomb->gameObject());
        bomb->SetPlaying(level);
    }
    for (auto& ball : balls) {
        if (!ball) continue;
        MakeDynamic(ball.get());
        if (auto* bc = ball->GetComponent<BallController>()) bc->OnActive();
    }
    for (auto& box : boxes) MakeDynamic(box.get());
    for (auto& wind : winds)
        if (wind) wind->ActiveWind();
}

float GameController::MeterFill(int points, int numberPointStar) {
    // The budget is at least one point, so the meter never divides by zero.
    const int budget = std::max(1, numberPointStar);
    return 1.0f - static_cast<float>(points - 2) / static_cast<float>(budget);
}

void GameController::SetStar(int point) {
    const float fill = MeterFill(point, currentLevel ? currentLevel->numberPointStar : kDefaultInkBudget);
    if (uiManager) uiManager->SetStarProgess(fill);
}

void GameController::DogFear() {
    if (AudioManager* audio = AudioManager::instance) AudioManager::Play(audio->DogFear);
    if (!currentLevel) return;
    // Walks a copy of the list, so a reaction that changes the level's dogList cannot invalidate
    // the loop.
    auto dogs = currentLevel->dogList;
    for (auto& dog : dogs)
        if (dog)
            if (auto* dc = dog->GetComponent<DogController>()) dc->Fear();
}

void GameController::DogFun() {
    int pick = ink::Random::Range(0, 1);
    if (AudioManager* audio = AudioManager::instance)
        AudioManager::Play(pick == 1 ? audio->DogLaugh2 : audio->DogLaugh1);
    if (!currentLevel) return;
    auto dogs = currentLevel->dogList;
    for (auto& dog : dogs)
        if (dog)
            if (auto* dc = dog->GetComponent<DogController>()) dc->Fun();
}

void GameController::Collect() {
    // Ignores repeated calls while a collection is running; a second one would start another
    // count-up and so another move to the next level. GoToNextLevel clears the flag when the
    // player stays in this scene.
    if (_collecting) return;
    _collecting = true;
    if (AudioManager* audio = AudioManager::instance) AudioManager::Play(audio->CoinCollect);
    for (int i = 0; i < kCoinCount; ++i) {
        std::function<void()> onDestination;
        // Just the first coin carries the callback, so the count-up and the NextLevel call at its
        // end happen once, not once per coin.
        if (i == 0) onDestination = [this] { StartRoutine(IEGoldIncrease()); };
        StartRoutine(IEGoldCollect(static_cast<float>(i) * kCoinInterval, std::move(onDestination)));
    }
}

ink::Routine GameController::IEGoldCollect(float delay, std::function<void()> onDestination) {
    CoinFlight f =
        MakeCoinFlight(_goldIcon, _fxCollectGold, _curveMove, _goldDestinationPos, delay, std::move(onDestination));
    f.startFrom = _goldStartPos;
    return FlyCoin(std::move(f));
}

ink::Routine GameController::IEGoldIncrease() {
    GoldCountUp up(_goldText);
    // Advances one step per frame by the frame time. Finish is called after the loop, and the
    // pause that follows leaves the final amount on screen before the scene changes.
    while (up.running()) {
        up.Step(ink::Time::deltaTime());
        co_await ink::WaitEndOfFrame{};
    }
    up.Finish();
    co_await ink::WaitSeconds{kNextLevelDelay};
    NextLevel();
}

void GameController::NextLevel() {
    LeaveAttempt();
    AdsController::Get()->ShowInterstitial(nullptr);
    GoToNextLevel();
}

std::string GameController::MoreStarsMessage(int missingStars, int group) {
    const ink::CodePhrase& phrase = missingStars == 1 ? kMoreStarsOne : kMoreStarsOther;
    const int first = GameConstant::FirstLevelOf(group);
    return phrase.Text({std::to_string(missingStars), std::to_string(first),
                        std::to_string(first + GameConstant::LEVELS_PER_GROUP - 1)});
}

void GameController::GoToNextLevel() {
    // A level someone sent has no next level: the player goes back to their own game.
    if (!playAsset.empty()) {
        SceneFader::Load("Home");
        return;
    }
    // levelIndex stays the level being played until the next one really loads:
    // the outcome of the run names the level that was played.
    const int next = levelIndex + 1;
    const int total = GameConstant::TotalStars();
    if (next >= GameConstant::MAX_LEVEL) {
        // Past the last level: more levels are coming. Nothing is stored, so
        // a later play starts the last level again.
        if (_commingSoonPopup)
            _commingSoonPopup->SetActive(true);
        else
            ink::Log::Warning("GameController: no coming-soon panel to show after the last level");
        _collecting = false;
        return;
    }
    if (!GameConstant::GroupOpen(next, total)) {
        // The next group is closed: stay on this level and tell the player
        // how far they are from opening it.
        const int group = GameConstant::GroupOf(next);
        const int required = GameConstant::STAR_REQUIRE[static_cast<std::size_t>(group)];
        ToastMessage::SpawnToast(MoreStarsMessage(required - total, group));
        _collecting = false;
        OnNextLevelRefused.Invoke();
        return;
    }
    levelIndex = next;
    ink::Store::SetInt(GameConstant::CURRENT_LEVEL, levelIndex);
    SceneFader::Load("Level");
}

void GameController::OnDisable() {
    // Stops the fear sound that DogFear may have started, so it does not play on after this object
    // is switched off.
    if (AudioManager* audio = AudioManager::instance) AudioManager::Stop(audio->DogFear);
}

void GameController::OnDestroy() {
    // Clears the pointer only if it still refers to this object; a newer controller may have set
    // it in its own Awake by then.
    if (instance == this) instance = nullptr;
}

}  // namespace game
