/*
 * Dresses the dog in the stored skin and turns game events into animations and a lost attempt.
 * Start must run first, as it creates the skin and finds the animator that Play drives; without
 * one, Play does nothing. Collisions and triggers lead to Hurt or Drown, which both report the
 * loss to the game controller and set _isDie, and OutOfPlay then keeps later hazards from
 * counting.
 */
#include "level/dog_controller.h"

#include <vector>

#include "common/audio_manager.h"
#include "core/game_constant.h"
#include "core/game_layers.h"
#include "level/game_controller.h"
#include "platform/assets.h"
#include "platform/log.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/physics2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/random.h"
#include "platform/store.h"
#include "platform/system.h"

namespace game {

INK_COMPONENT(DogController, "DogController") {
    r.Field("mAnimator", &DogController::mAnimator);
    r.Field("deathVfx", &DogController::deathVfx);
    r.Field("isUI", &DogController::isUI);
    r.Field("_isDie", &DogController::_isDie);
    r.Method("Fear", &DogController::Fear);
    r.Method("Fun", &DogController::Fun);
    r.Method("Hurt", &DogController::Hurt);
}

namespace {

// A stored 0 means on, so vibration is enabled until another value is saved.
bool VibrationOn() { return ink::Store::GetInt(GameConstant::VIBRATION, 0) == 0; }

std::string Numbered(const char* base) { return base + std::to_string(ink::Random::Range(1, 3)); }

bool Tagged(ink::GameObject* go, const char* tag) { return go && go->CompareTag(tag); }

}  // namespace

std::string DogController::SkinPath(int skin) { return kSkinPathPrefix + std::to_string(skin); }

// If index 99 has no asset, "Character/Dog99" is replaced by "Character/Dog0". The fallback path
// is not checked itself, so the skin 0 asset has to exist.
std::string DogController::ResolveSkinPath(int skin) {
    std::string path = SkinPath(skin);
    if (ink::Assets::Exists(path)) return path;
    std::string fallback = SkinPath(0);
    ink::Log::Warning("dog skin " + std::to_string(skin) + " has no asset \"" + path + "\"; wearing \"" + fallback +
                      "\" instead");
    return fallback;
}

void DogController::Start() {
    _isDie = false;
    int skin = ink::Store::GetInt(GameConstant::CURRENT_SKIN_KEY, 0);
    if (ink::GameObject* look = ink::Assets::Instantiate(ResolveSkinPath(skin), gameObject())) {
        look->SetLocalPosition({0.0f, 0.0f, 0.0f});
        look->SetLocalScale({1.0f, 1.0f, 1.0f});
    }
    // The dog's own object is not part of its skin: look below it only.
    mAnimator.Reset();
    for (ink::GameObject* child : gameObject()->children())
        if (auto* anim = child->GetComponentInChildren<ink::SkeletonAnimation>()) {
            mAnimator = anim;
            break;
        }
    Play(Numbered("idle"));
    if (isUI) {
        if (ink::SkeletonAnimation* anim = mAnimator.get()) {
            anim->sortingLayer = "UI";
            anim->sortingOrder = kUISortingOrder;
            anim->ApplySorting();
        }
        // Replaces the idle animation set just above.
        Fun();
    }
}

void DogController::Play(const std::string& animation) {
    if (ink::SkeletonAnimation* anim = mAnimator.get()) anim->SetAnimation(animation);
}

void DogController::Fear() { Play(Numbered("fear")); }

void DogController::Fun() {
    Play(Numbered("fun"));
    // A menu dog keeps its body as it is; only a dog in a level is frozen.
    if (isUI) return;
    if (auto* body = GetComponent<ink::Rigidbody2D>()) {
        // Kinematic takes the body out of the reach of gravity and forces, but such a body keeps
        // moving at the velocity it has, so both velocities are zeroed as well.
        body->SetBodyType(ink::RigidbodyType2D::Kinematic);
        body->SetVelocity({0.0f, 0.0f});
        body->SetAngularVelocity(0.0f);
    }
}

bool DogController::OutOfPlay() const {
    GameController* gc = GameController::instance;
    // A won level counts too, so a hazard that arrives after the win cannot turn it into a loss.
    return _isDie || (gc && gc->currentState == GameController::FINISH);
}

void DogController::Hurt() {
    if (OutOfPlay()) return;
    if (VibrationOn()) ink::System::Vibrate();
    if (AudioManager::instance) AudioManager::Play(AudioManager::instance->dogAudio);
    Play("cry");
    if (GameController* gc = GameController::instance) gc->ChangeState(GameController::GAMEOVER);
    _isDie = true;
}

// Does not test OutOfPlay itself; the collision handler does so before calling.
void DogController::Drown(bool lava) {
    if (GameController* gc = GameController::instance) gc->ChangeState(GameController::GAMEOVER);
    if (!deathVfx.empty()) ink::Assets::Instantiate(deathVfx, position(), 0.0f);
    if (VibrationOn()) ink::System::Vibrate();
    Play(lava ? "diefire" : "diewater");
    // The dog sinks slowly through whatever is below it.
    if (auto* body = GetComponent<ink::Rigidbody2D>()) {
        // As a kinematic body the dog is no longer sped up by gravity and sinks at a steady
        // kSinkSpeed.
        body->SetBodyType(ink::RigidbodyType2D::Kinematic);
        body->SetVelocity({0.0f, -kSinkSpeed});
    }
    std::vector<ink::Collider2D*> colliders;
    gameObject()->GetComponentsInChildren<ink::Collider2D>(colliders, true);
    // With its colliders off the dog meets no ground on the way down and sets off no further
    // contacts.
    for (ink::Collider2D* c : colliders) c->SetEnabled(false);
    _isDie = true;
}

void DogController::OnCollisionEnter2D(const ink::Collision2D& collision) {
    if (OutOfPlay()) return;
    ink::GameObject* other = collision.gameObject;
    if (Tagged(other, Tags::Spike) || Tagged(other, Tags::ThroneBall)) Hurt();
    if (Tagged(other, Tags::Lava))
        Drown(true);
    else if (Tagged(other, Tags::Water))
        Drown(false);
}

// Spiders are noticed through trigger overlaps, not solid contacts. There is no state test here
// because Hurt makes its own.
void DogController::OnTriggerEnter2D(ink::Collider2D* other) {
    if (other && Tagged(other->gameObject(), Tags::Spider)) Hurt();
}

}  // namespace game
