/*
 * Releases a hive's bees one by one from Update, each after a freshly drawn delay. Start fixes the
 * bee total and the base delay, Update runs the timer while the game state allows it, and
 * ReleaseBee spawns a bee, sets it moving and draws the next delay. currentBeeTotal only grows, so
 * the hive stays silent once it reaches beeTotalInCell.
 */
#include "level/bee_cellular.h"

#include "level/bee_controller.h"
#include "level/game_controller.h"
#include "platform/assets.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace game {

INK_COMPONENT(BeeCellular, "BeeCellular") {
    r.Field("beeTotalInCell", &BeeCellular::beeTotalInCell);
    r.Field("genDelay", &BeeCellular::genDelay);
    r.Field("currentGenDelay", &BeeCellular::currentGenDelay);
    r.Field("genTimer", &BeeCellular::genTimer);
    r.Field("currentBeeTotal", &BeeCellular::currentBeeTotal);
    r.Field("beePrefabs", &BeeCellular::beePrefabs);
}

void BeeCellular::Start() {
    beeTotalInCell = kBeesPerHive;
    genDelay = kGenDelay;
    // The delay falls between 0.1 - 0.15 = -0.05 and 0.1 + 0.15 = 0.25 seconds. A zero or negative
    // one simply means release on the next eligible Update, so at most one bee leaves per frame.
    currentGenDelay = kGenDelay + ink::Random::Range(-kDelayJitter, kDelayJitter);
}

void BeeCellular::Update() {
    GameController* gc = GameController::instance;
    if (!gc) return;
    // Bees come out while the dog is being hunted and, after a win, until the
    // hive is empty; never while the player draws, never after a loss.
    if (gc->currentState != GameController::PLAYING && gc->currentState != GameController::FINISH) return;
    if (currentBeeTotal >= beeTotalInCell) return;
    genTimer += ink::Time::deltaTime();
    if (genTimer >= currentGenDelay) {
        genTimer = 0.0f;
        ReleaseBee();
    }
}

void BeeCellular::ReleaseBee() {
    // Counted before the spawn, so an attempt that yields no object still uses up a place and the
    // hive cannot retry forever.
    ++currentBeeTotal;
    ink::Vec3 at = position();
    ink::Vec2 jitter = ink::Random::InsideUnitCircle() * kSpawnRadius;
    at.x += jitter.x;
    at.y += jitter.y;
    if (ink::GameObject* bee = ink::Assets::Instantiate(beePrefabs, at, 0.0f)) {
        if (bee->GetComponentInChildren<BeeCellular>(true)) {
            // A hive whose bees are hives would fill the level without end.
            ink::Log::Error("hive " + name() + ": bee template \"" + beePrefabs.path +
                            "\" is a hive itself; this hive releases nothing");
            bee->scene()->Destroy(bee);
            // Marks the hive as empty, which makes Update return early from now on.
            currentBeeTotal = beeTotalInCell;
            return;
        }
        if (auto* ctrl = bee->GetComponent<BeeController>())
            ctrl->currentState = BeeController::MOVE;
        else
            ink::Log::Warning("hive " + name() + ": bee template \"" + beePrefabs.path + "\" has no BeeController");
    }
    currentGenDelay = genDelay + ink::Random::Range(-kDelayJitter, kDelayJitter);
}

}  // namespace game
