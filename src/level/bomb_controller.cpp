/*
 * Runs a bomb's fuse and its blast. Start only shows the full fuse; counting waits until
 * SetPlaying has stored the level and set the flag that Update tests. The end of the fuse and a
 * touch of a deadly surface both lead to Explosion, which plays the sound and effect, hides the
 * body and then goes through the stored level's dogs. Until a level is stored, a blast removes no
 * dog.
 */
#include "level/bomb_controller.h"

#include <cmath>

#include "common/audio_manager.h"
#include "core/game_layers.h"
#include "level/game_controller.h"
#include "level/level.h"
#include "level/text_renderer.h"
#include "platform/assets.h"
#include "platform/graphics/skeleton_animation.h"
#include "platform/number_text.h"
#include "platform/physics/physics2d.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace game {

INK_COMPONENT(BombController, "BombController") {
    r.Field("_duration", &BombController::_duration);
    r.Field("_exploisonFx", &BombController::_exploisonFx);
    r.Field("_bomb", &BombController::_bomb);
    r.Field("_cooldownTxt", &BombController::_cooldownTxt);
    r.Field("_isPlaying", &BombController::_isPlaying);
    r.Field("_currentLevel", &BombController::_currentLevel);
}

std::string BombController::FuseText(float seconds) { return ink::ShortestText(seconds); }

std::string BombController::CountdownText(float seconds) {
    // rint rounds ties to the even neighbour in the default rounding mode;
    // going through an integer turns a negative zero into a plain "0".
    long whole = std::lrint(seconds);
    return std::to_string(whole);
}

// With a range of 2, a dog at offset (1.2, 1.6) is 2.0 away and is hit, while one at (1.5, 1.5) is
// about 2.12 away and is spared.
bool BombController::InReach(ink::Vec2 offset, float range) {
    return std::hypot(offset.x, offset.y) <= range + kReachSlack;
}

void BombController::Show(const std::string& text) {
    if (TextRenderer* label = _cooldownTxt.get()) label->text = text;
}

void BombController::SetPlaying(Level* level) {
    _currentLevel = level;
    _isPlaying = true;
}

void BombController::Start() { Show(FuseText(_duration)); }

void BombController::Update() {
    // Once _duration has dropped to zero or below, later frames return here, so the fuse sets off
    // a single blast. Written as a negation, the test also stops a NaN fuse.
    if (!_isPlaying || !(_duration > 0.0f)) return;
    _duration -= ink::Time::deltaTime();
    Show(CountdownText(_duration));
    if (_duration <= 0.0f) Explosion(kFuseRange);
}

void BombController::Explosion(float range) {
    if (AudioManager* audio = AudioManager::instance) AudioManager::Play(audio->Bomb);
    if (ink::GameObject* fx = _exploisonFx.get()) {
        fx->SetActive(true);
        // A second blast plays the effect again from its start.
        if (auto* anim = fx->GetComponent<ink::SkeletonAnimation>())
            if (!anim->currentAnimation().empty() && !anim->startAnimation.empty())
                anim->SetAnimation(anim->startAnimation);
    }
    if (ink::GameObject* look = _bomb.get()) look->SetActive(false);

    Level* level = _currentLevel.get();
    if (!level) return;
    const ink::Vec3 at = position();
    auto dogs = level->dogList;  // the walk must not see the removals below
    for (auto& dog : dogs) {
        ink::GameObject* go = dog.get();
        // An empty reference is skipped, and so is a dog already marked for destruction, which
        // would otherwise report the loss again.
        if (!go || go->pendingDestroy()) continue;
        if (InReach((go->position() - at).xy(), range)) {
            scene()->Destroy(go);
            if (GameController* gc = GameController::instance) gc->ChangeState(GameController::GAMEOVER);
        }
    }
}

void BombController::OnCollisionEnter2D(const ink::Collision2D& collision) {
    ink::GameObject* other = collision.gameObject;
    if (!other) return;
    // _isPlaying is not consulted, so contact can set the bomb off before its fuse is lit.
    if (other->CompareTag(Tags::Lava) || other->CompareTag(Tags::Water) || other->CompareTag(Tags::Spike))
        Explosion(kContactRange);
}

}  // namespace game
