/*
 * Counts its remaining time down each frame and destroys its object at zero, skipping an object
 * already due for destruction.
 */
#include "level/fx_handler.h"

#include "platform/assets.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace game {

INK_COMPONENT(FxHandler, "FxHandler") { r.Field("_duration", &FxHandler::_duration); }

void FxHandler::Update() {
    if (gameObject()->pendingDestroy()) return;
    _duration -= ink::Time::deltaTime();
    if (_duration <= 0.0f) scene()->Destroy(gameObject());
}

}  // namespace game
