// GameController: the one controller of the level scene. It loads the level
// chosen by the stored "CurrentLevel", holds the state of the attempt that
// every level component reads, starts play on the first finger release, and
// offers the star meter, the dogs' fear and laughter, the coin collect and
// the next-level path behind the star gate of each group.
#pragma once

#include "core/event.h"
#include "platform/assets.h"
#include "platform/object.h"
#include "platform/ui/text.h"

namespace game {

class Level;
class UIManager;

class GameController : public ink::Component {
public:
    enum STATE { DRAWING = 0, PLAYING = 1, FINISH = 2, GAMEOVER = 3 };

    static inline GameController* instance = nullptr;
    // Raised once when play starts, before currentState becomes PLAYING.
    static inline Event<> OnPlaying;

    ink::Ref<Level> currentLevel;
    int levelIndex = 0;  // zero-based, 0..229
    ink::Ref<UIManager> uiManager;
    int UILayer = 0;
    STATE currentState = DRAWING;
    ink::Ref<ink::GameObject> _commingSoonPopup;

    // Coin collect effect (win panel).
    ink::Ref<ink::Text> _goldText;
    ink::Prefab _goldIcon;
    ink::Ref<ink::GameObject> _goldStartPos;
    ink::Ref<ink::GameObject> _goldDestinationPos;
    ink::Prefab _fxCollectGold;

    void SetStar(int point);
    void DogFear();
    void DogFun();
    void Collect();
    void NextLevel();
    void GoToNextLevel();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace game
