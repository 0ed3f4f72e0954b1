// GameController: the one controller of the level scene. It loads the level
// chosen by the stored "CurrentLevel", holds the state of the attempt that
// every level component reads, starts play on the first finger release, and
// offers the star meter, the dogs' fear and laughter, the coin collect and
// the next-level path behind the star gate of each group.
#pragma once

#include <functional>
#include <string>

#include "common/effect_game_manager.h"
#include "core/event.h"
#include "platform/asset_fields.h"
#include "platform/graphics/skeleton_animation.h"
#include "platform/localization.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/ui/text.h"

namespace game {

enum class AdMoment;
class Level;
class LevelHud;

class GameController : public ink::Component {
  public:
    enum STATE { DRAWING = 0, PLAYING = 1, FINISH = 2, GAMEOVER = 3 };

    const char* TypeName() const override { return "GameController"; }

    static constexpr int kCoinCount = kCollectCoinCount;
    static constexpr float kCoinInterval = kCollectCoinInterval;
    static constexpr float kNextLevelDelay = 0.5f;  // after the count-up
    // No full-screen advert opens this long into an attempt (game seconds),
    // when the player is about to draw, nor while a finger is on the screen.
    // An attempt the player leaves (retry, home, next level) no longer holds
    // one back for being young: the advert of the way out opens between the
    // attempts, as the finger lifts.
    static constexpr float kAdvertQuietSeconds = 2.0f;
    // How long the message of a level that could not be loaded stays: as
    // long as anyone stays on the level screen.
    static constexpr float kUnplayableMessageSeconds = 24.0f * 60.0f * 60.0f;

    // The controller of the current level scene; null between scenes.
    static inline GameController* instance = nullptr;
    // Raised once when play starts, before currentState becomes PLAYING.
    static inline Event<> OnPlaying;
    // Raised when a next-level request is refused because the next group of
    // levels needs more stars (a toast tells the player how many). The win
    // panel subscribes while it is shown, to make its buttons usable again;
    // subscribers unsubscribe when they go away.
    static inline Event<> OnNextLevelRefused;

    // The level asset the level scene plays instead of the stored level's
    // own ("" = "Levels/Level" + n): a level a player made or was sent,
    // built by the game and served under this path (ink::Assets::Provide).
    static inline std::string playAsset;
    // That level's clock (seconds; 0 = the level scene's own).
    static inline float playClockSeconds = 0.0f;

    ink::Ref<Level> currentLevel;
    int levelIndex = 0;  // zero-based, 0..229
    ink::Ref<LevelHud> uiManager;
    int UILayer = 0;  // mask of the "UIIgnorge" layer
    // The attempt's state, which every level component reads. It changes only
    // through ChangeState, the one place that knows the allowed moves.
    class AttemptState {
      public:
        operator STATE() const { return value_; }

      private:
        friend class GameController;
        STATE value_ = DRAWING;
    };
    AttemptState currentState;
    ink::Ref<ink::GameObject> _commingSoonPopup;

    // Coin collect effect (win panel).
    ink::Ref<ink::Text> _goldText;
    ink::Prefab _goldIcon;
    ink::Ref<ink::GameObject> _goldStartPos;
    ink::Ref<ink::GameObject> _goldDestinationPos;
    ink::Ease _curveMove = ink::Ease::OutQuad;
    ink::Prefab _fxCollectGold;

    // Whether the attempt may move from `from` to `to`: DRAWING -> PLAYING ->
    // FINISH, and any state -> GAMEOVER. Staying in the same state is allowed
    // and changes nothing.
    static bool IsAllowedTransition(STATE from, STATE to);
    // Moves the attempt to `next` when the move is allowed and returns true;
    // a move that is not allowed leaves the state as it is, logs an error line
    // naming both states and returns false.
    bool ChangeState(STATE next);
    static const char* StateName(STATE s);
    // What the player reads on a level screen whose level could not be loaded.
    static inline const ink::CodePhrase kUnplayableLevel{"Level/Unplayable",
                                                         "Level {0} could not be loaded. Tap Home to go back."};
    static std::string UnplayableLevelMessage(int levelNumber);

    // Line points of the stroke being drawn → star meter.
    void SetStar(int point);
    // The meter's fill for a line of `points` points under an ink budget of
    // `numberPointStar` (taken as at least 1): full (1) for two points, empty
    // (0) at budget + 2 points, below 0 past that.
    static float MeterFill(int points, int numberPointStar);
    void DogFear();
    void DogFun();
    // Seven coins fly to the gold counter; the first to land starts the
    // count-up, whose end moves on to the next level. A second call while a
    // collect is under way is ignored.
    void Collect();
    void NextLevel();
    void GoToNextLevel();
    // The player leaves this attempt (see kAdvertQuietSeconds).
    void LeaveAttempt() { _left = true; }

    // One coin of the collect effect: waits `delay` seconds, bursts out to a
    // random point near the start, then flies to the counter.
    ink::Routine IEGoldCollect(float delay, std::function<void()> onDestination);
    // Counts the gold label up to the balance, then NextLevel().
    ink::Routine IEGoldIncrease();

    // The toast shown when the next group needs more stars: two phrases, so
    // that languages that say "1 star" and "3 stars" apart can.
    static inline const ink::CodePhrase kMoreStarsOne{"Toast/MoreStars.One",
                                                      "Collect 1 more star to open levels {1}-{2}!"};
    static inline const ink::CodePhrase kMoreStarsOther{"Toast/MoreStars.Other",
                                                        "Collect {0} more stars to open levels {1}-{2}!"};
    static std::string MoreStarsMessage(int missingStars, int group);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    bool ReleaseOverInterface() const;
    // What the attempt means for the adverts now (see kAdvertQuietSeconds).
    AdMoment AdvertMoment() const;
    float _startedAt = 0.0f;      // game clock at the attempt's creation
    bool _pressOnAdvert = false;  // the finger went down on a full-screen advert
    bool _left = false;
    void ActivateLevel();
    bool _collecting = false;
};

}  // namespace game
