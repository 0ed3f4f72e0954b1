#include "level/forbid.h"

#include "level/game_controller.h"
#include "platform/assets.h"
#include "platform/scene.h"

namespace game {

INK_COMPONENT(Forbid, "Forbid") { r.Method("OnPlay", &Forbid::OnPlay); }

void Forbid::Start() {
    if (_subscribed) return;
    _token = GameController::OnPlaying.Subscribe([this] { OnPlay(); });
    _subscribed = true;
}

void Forbid::OnPlay() {
    Unsubscribe();
    gameObject()->scene()->Destroy(gameObject());
}

void Forbid::OnDestroy() {
    // The event outlives the scene: a level left before play must not leave
    // a handler behind that points at this component.
    Unsubscribe();
}

void Forbid::Unsubscribe() {
    if (!_subscribed) return;
    GameController::OnPlaying.Unsubscribe(_token);
    _subscribed = false;
}

}  // namespace game
