/*
 * Turns the first collision with a dog, bee or line object into a timed break. The handler sets
 * isBreaking and starts BreakIE, which sounds, swaps the sprites and finally destroys the object.
 */
#include "level/glass.h"

#include "common/audio_manager.h"
#include "core/game_layers.h"
#include "platform/assets.h"
#include "platform/graphics/sprite_renderer.h"
#include "platform/physics/physics2d.h"
#include "platform/scene.h"

namespace game {

INK_COMPONENT(Glass, "Glass") {
    r.Field("isBreaking", &Glass::isBreaking);
    r.Field("mSprite", &Glass::mSprite);
    r.Field("breakingSprite", &Glass::breakingSprite);
}

namespace {
void PlayBreak() {
    if (AudioManager* audio = AudioManager::instance) AudioManager::Play(audio->breakAudio);
}
}  // namespace

void Glass::Start() { mSprite = GetComponent<ink::SpriteRenderer>(); }

void Glass::OnCollisionEnter2D(const ink::Collision2D& collision) {
    if (isBreaking) return;
    ink::GameObject* other = collision.gameObject;
    if (!other) return;
    if (!other->CompareTag(Tags::Dog) && !other->CompareTag(Tags::Bee) && !other->CompareTag(Tags::Line)) return;
    // Set before the routine starts, so further collisions during its two waits return early and
    // cannot start a second one.
    isBreaking = true;
    StartRoutine(BreakIE());
}

ink::Routine Glass::BreakIE() {
    co_await ink::WaitSeconds{kCrackSeconds};
    PlayBreak();
    // Without a breakingSprite the swap is skipped as a whole, so the whole pane stays visible
    // until it is destroyed.
    if (ink::GameObject* cracked = breakingSprite.get()) {
        if (ink::SpriteRenderer* whole = mSprite.get()) whole->visible = false;
        cracked->SetActive(true);
    }
    co_await ink::WaitSeconds{kShatterSeconds};
    PlayBreak();
    scene()->Destroy(gameObject());
}

}  // namespace game
