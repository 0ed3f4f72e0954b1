// RunRecorder: watches the attempts of a run (each level scene is one attempt)
// and reports their outcomes, for the headless JSON line and for tests.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "platform/ref.h"

namespace game {

class GameController;

struct AttemptResult {
    int level = 0;  // one-based
    bool won = false;
    int stars = 0;
    float time = 0.0f;  // game time when the attempt ended
};

class RunRecorder {
  public:
    static RunRecorder& Get();
    void Reset();
    // Called once per frame after the engine frame.
    void Observe();
    const std::vector<AttemptResult>& results() const { return results_; }
    // Levels (one-based) whose scene opened without a level to play: the
    // asset was missing or refused.
    const std::vector<int>& unplayable() const { return unplayable_; }
    nlohmann::ordered_json Snapshot() const;

    // Live readings of the current level scene.
    static int MeterStars();    // star marks the HUD meter shows (1..3), 0 when no HUD
    static int LinePoints();    // points of the line being drawn or drawn
    static int BeesReleased();  // bees released by every hive of the level

  private:
    ink::Ref<GameController> watched_;
    bool recorded_ = false;
    std::vector<AttemptResult> results_;
    std::vector<int> unplayable_;
};

}  // namespace game
