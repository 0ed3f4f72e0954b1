// UIManager: the HUD controller of the level scene: the countdown clock, the
// star meter, the hint, the level caption, and the sequences from the end of
// play to the win panel or to the automatic replay after a loss.
#pragma once

#include <array>

#include "core/event.h"
#include "level/level_hud.h"
#include "platform/localization.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace game {

class UILocalizedText;

class UIManager : public LevelHud {
  public:
    const char* TypeName() const override { return "UIManager"; }

    static constexpr float kDogFearDelay = 0.7f;      // after play starts
    static constexpr float kWinPanelDelay = 1.0f;     // after the complete banner
    static constexpr float kReplayDelay = 3.0f;       // after the fail banner
    static constexpr float kHintDelaySeconds = 0.5f;  // real time, after the advert
    // The caption of a level someone sent (a link, a code) instead of "LEVEL n".
    static inline const ink::CodePhrase kSentLevelCaption{"HUD/SentLevel", "A FRIEND'S LEVEL"};
    // The clock's last seconds: its ring and digits turn red and it beats on
    // every tick, growing by this share and easing back within the second.
    static constexpr float kUrgentSeconds = 3.0f;
    static constexpr float kBeatGrowth = 0.18f;
    static constexpr ink::Color kUrgentColor = ink::Color::Hex(0xE63946);

    std::array<ink::Ref<ink::GameObject>, 3> _starOn;
    ink::Ref<ink::Image> _starProgress;
    ink::Ref<ink::Text> _goldRewardTxt;
    ink::Ref<ink::Text> _goldRewardTxtX2;
    ink::Ref<ink::Text> _goldRewardTxtX1;
    ink::Ref<ink::GameObject> _goldRewardGroup;
    std::array<ink::Ref<ink::GameObject>, 3> _starOnWin;
    ink::Ref<ink::GameObject> _darkScene;
    ink::Ref<ink::Button> _hintBtn;
    ink::Ref<ink::GameObject> clock;
    ink::Ref<ink::GameObject> fail;
    ink::Ref<ink::GameObject> complete;
    ink::Ref<ink::GameObject> winPanel;
    ink::Ref<ink::GameObject> failPanel;
    int _currentStar = 0;
    float timer = 0.0f;
    ink::Ref<ink::GameObject> _hint;
    float timerMax = 10.0f;
    static inline int CURRENT_REWARD = 0;
    // The level (one-based) whose bought hint goes with the player into the
    // level's next attempt: set when the level restarts (the automatic
    // restart after a loss, the retry button) with a hint paid for, taken by
    // the next attempt's HUD, which shows the hint at once and asks for no
    // second advert. A win, the home button or another level end it. 0: none.
    static inline int KEPT_HINT_LEVEL = 0;
    ink::Ref<ink::Text> clockText;
    ink::Ref<UILocalizedText> levelText;
    bool startClock = false;
    int _currentLevel = 0;
    bool _isDogFear = false;
    float currentTime = 0.0f;
    bool _isGameOver = false;
    void ActiveClock() override;
    void SetStarProgess(float fill) override;
    void HideHint() override;
    void Hint();
    void Home();
    void Replay(bool isShowInterstitial);
    void ShowResult();
    void SaveStar();

    // The star count of a meter percentage: p / 33, never below 0.
    static int StarsOfPercent(int p);
    // The star marks shown (and earned by a win) at a meter fill: the first
    // always, the second from one meter star, the third from two: 1 to 3.
    static int StarsOfFill(float fill);
    // fill x 100 in single precision, rounded to the nearest whole number,
    // ties to the even neighbour (32.5 gives 32, 33.5 gives 34).
    static int MeterPercent(float fill);

    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    // The clock's colour and beat for the time left.
    void ShowClockUrgency();
    ink::Color _clockRingColor;  // the scene's colours, restored outside the last seconds
    ink::Color _clockTextColor;
    ink::Routine ShowGameWinIE();
    ink::Routine ShowGameOverIE();
    ink::Routine ShowHintIE();
    // Shows the hint paid for in an earlier attempt at this level.
    void ShowKeptHint();
    bool _hintBought = false;  // this attempt has the hint, paid for now or earlier
};

}  // namespace game
