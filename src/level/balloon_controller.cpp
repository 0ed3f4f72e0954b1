/*
 * Turns a trigger contact with a spike or a bee into one burst, which spawns the effect and
 * removes the balloon together with everything in `points`. Burst() is also registered by name, so
 * it can run without a contact.
 */
#include "level/balloon_controller.h"

#include "core/game_layers.h"
#include "platform/assets.h"
#include "platform/physics/collider2d.h"
#include "platform/scene.h"

namespace game {

INK_COMPONENT(BalloonController, "BalloonController") {
    r.Field("points", &BalloonController::points);
    r.Field("_effectDestroy", &BalloonController::_effectDestroy);
    r.Method("Burst", &BalloonController::Burst);
}

void BalloonController::Burst() {
    // Two bees arriving in the same step burst it once.
    if (_burst) return;
    // Set before anything is spawned or destroyed, so a repeated call leaves at the check above.
    _burst = true;
    if (!_effectDestroy.empty()) ink::Assets::Instantiate(_effectDestroy, position(), 0.0f);
    // An entry whose object is already gone yields null and is skipped.
    for (auto& p : points)
        if (ink::GameObject* go = p.get()) scene()->Destroy(go);
    scene()->Destroy(gameObject());
}

void BalloonController::OnTriggerEnter2D(ink::Collider2D* other) {
    if (!other || !other->gameObject()) return;
    ink::GameObject* go = other->gameObject();
    if (go->CompareTag(Tags::Spike) || go->CompareTag(Tags::Bee)) Burst();
}

}  // namespace game
