/*
 * Keeps at most one outcome for each GameController watched during a run and turns the outcomes,
 * with live readings of the scene, into a JSON object. Observe polls the current controller and
 * stores its result once it has ended; Snapshot copies the stored lists and samples the scene at
 * the moment of the call. The three static readings look their objects up afresh each time and
 * give 0 when those are absent.
 */
#include "app/run_recorder.h"

#include <nlohmann/json.hpp>

#include "core/game_constant.h"
#include "hud/ui_manager.h"
#include "level/bee_cellular.h"
#include "level/drawing_manager.h"
#include "level/game_controller.h"
#include "platform/engine.h"
#include "platform/time.h"
#include "services/house_ads.h"

namespace game {

RunRecorder& RunRecorder::Get() {
    static RunRecorder r;
    return r;
}

// Forgetting the watched controller matters as much as clearing the lists: the next Observe takes
// a live controller as new, and one already in FINISH or GAMEOVER is recorded again.
void RunRecorder::Reset() {
    watched_.Reset();
    recorded_ = false;
    results_.clear();
    unplayable_.clear();
}

int RunRecorder::MeterStars() {
    auto* ui = ink::Engine::Get().scene().FindObjectOfType<UIManager>(true);
    if (!ui) return 0;
    // Values of 0, 1 and 2 give 1, 2 and 3 stars; larger ones stay at 3, so a HUD that exists
    // never reads 0.
    int cs = ui->_currentStar;
    return 1 + (cs > 0 ? 1 : 0) + (cs > 1 ? 1 : 0);
}

int RunRecorder::LinePoints() {
    auto* dm = ink::Engine::Get().scene().FindObjectOfType<DrawingManager>(true);
    if (!dm || !dm->pathLineRenderer) return 0;
    return dm->pathLineRenderer->positionCount();
}

int RunRecorder::BeesReleased() {
    int n = 0;
    for (auto* h : ink::Engine::Get().scene().FindObjectsOfType<BeeCellular>(true)) n += h->currentBeeTotal;
    return n;
}

void RunRecorder::Observe() {
    GameController* gc = GameController::instance;
    if (!gc || !gc->IsAlive()) return;
    // A different controller means a new attempt. recorded_ must fall back to false here, or this
    // attempt's outcome would be dropped once an earlier one had been stored.
    if (watched_.get() != gc) {
        watched_.Reset(gc);
        recorded_ = false;
        if (!gc->currentLevel) unplayable_.push_back(gc->levelIndex + 1);
    }
    // The end state can last many frames; without this test each of them would append another
    // result.
    if (recorded_) return;
    if (gc->currentState == GameController::FINISH || gc->currentState == GameController::GAMEOVER) {
        AttemptResult r;
        r.level = gc->levelIndex + 1;
        r.won = gc->currentState == GameController::FINISH;
        r.stars = MeterStars();
        r.time = ink::Time::time();
        results_.push_back(r);
        recorded_ = true;
    }
}

nlohmann::ordered_json RunRecorder::Snapshot() const {
    nlohmann::ordered_json j;
    j["scene"] = ink::Engine::Get().activeSceneName();
    GameController* gc = GameController::instance;
    bool live = gc && gc->IsAlive();
    if (live)
        j["level"] = gc->levelIndex + 1;
    else
        j["level"] = nullptr;
    j["state"] = live ? GameController::StateName(gc->currentState) : "NONE";
    j["stars"] = MeterStars();
    j["points"] = LinePoints();
    j["bees"] = BeesReleased();
    j["gold"] = GameConstant::GOLD();
    j["time"] = ink::Time::time();
    nlohmann::ordered_json arr = nlohmann::ordered_json::array();
    for (const AttemptResult& r : results_) {
        nlohmann::ordered_json e;
        e["level"] = r.level;
        e["result"] = r.won ? "won" : "lost";
        e["stars"] = r.stars;
        e["time"] = r.time;
        arr.push_back(e);
    }
    j["results"] = arr;
    if (!unplayable_.empty()) j["unplayable"] = unplayable_;
    // The full-screen adverts the player saw: format, and the real seconds
    // since start at which each opened (the game clock stands still under an
    // app-open advert; the player's does not).
    nlohmann::ordered_json adverts = nlohmann::ordered_json::array();
    if (const ink::ads::HouseAds* house = ink::ads::House())
        for (const auto& shown : house->shows())
            adverts.push_back({{"format", ink::ads::FormatName(shown.format)}, {"time", shown.realTime}});
    j["adverts"] = adverts;
    return j;
}

}  // namespace game
