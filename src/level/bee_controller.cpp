/*
 * Steers one bee by physics: it is pushed towards a dog picked at its start, backs off and charges
 * after touching a drawn line, and flies away once the level is finished. FixedUpdate does the
 * moving according to currentState, while collisions change that state, hurt dogs or destroy the
 * bee. StartToAttack prepares the direction, angle and duration that the ATTACK branch then reads
 * on each physics step. The finish event only silences the sound; the flight away follows from the
 * level controller's state.
 */
#include "level/bee_controller.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/audio_manager.h"
#include "core/game_layers.h"
#include "level/dog_controller.h"
#include "level/game_controller.h"
#include "level/level.h"
#include "level/level_hud.h"
#include "platform/assets.h"
#include "platform/physics/physics2d.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace game {

INK_COMPONENT(BeeController, "BeeController") {
    r.Field("mRigidbody", &BeeController::mRigidbody);
    r.Field("target", &BeeController::target);
    r.Field("deathVfx", &BeeController::deathVfx);
    r.Field("currentState", &BeeController::currentState);
    r.Field("charingTime", &BeeController::charingTime);
    r.Field("timer", &BeeController::timer);
    r.Field("_direction", &BeeController::_direction);
    r.Field("beeSound", &BeeController::beeSound);
    r.Field("_currentAngle", &BeeController::_currentAngle);
    r.Method("MuteSound", &BeeController::MuteSound);
    r.Method("StartToAttack", &BeeController::StartToAttack);
}

namespace {

// Whether the other side of a contact carries the tag: the collider's own
// object, or the object of the body it belongs to.
bool OtherTagged(const ink::Collision2D& c, const char* tag) {
    if (c.gameObject && c.gameObject->CompareTag(tag)) return true;
    if (c.otherRigidbody && c.otherRigidbody->gameObject() != c.gameObject)
        return c.otherRigidbody->gameObject()->CompareTag(tag);
    return false;
}

// Vectors no longer than 0.00001 give zero, which avoids dividing by almost nothing when two
// positions coincide.
ink::Vec3 UnitOrZero(ink::Vec3 v) {
    float l = v.Length();
    return l > 1e-5f ? ink::Vec3{v.x / l, v.y / l, v.z / l} : ink::Vec3{};
}

}  // namespace

void BeeController::Awake() {
    mRigidbody = GetComponent<ink::Rigidbody2D>();
    if (!beeSound) beeSound = GetComponentInChildren<ink::AudioSource>(true);
    currentState = WAIT;
}

void BeeController::OnEnable() {
    // One subscription at a time, since _finishToken can hold only one token for OnDisable to
    // release.
    if (_subscribed) return;
    // The event outlives the scene; the handler checks that the bee still exists.
    std::weak_ptr<char> life = Life();
    _finishToken = LevelHud::OnFinishEvent.Subscribe([this, life] {
        if (!life.expired()) MuteSound();
    });
    _subscribed = true;
}

void BeeController::OnDisable() {
    if (!_subscribed) return;
    LevelHud::OnFinishEvent.Unsubscribe(_finishToken);
    _subscribed = false;
}

void BeeController::Start() {
    target.Reset();
    GameController* gc = GameController::instance;
    // With no controller, level or dogs the target stays empty, and FixedUpdate then leaves the
    // bee to drift until the level finishes.
    Level* level = gc ? gc->currentLevel.get() : nullptr;
    if (level && !level->dogList.empty()) {
        int last = static_cast<int>(level->dogList.size()) - 1;
        target = level->dogList[static_cast<std::size_t>(ink::Random::Range(0, last))];
    }
    timer = 0.0f;
    // Without an audio manager the sound counts as on.
    bool soundOn = !AudioManager::instance || AudioManager::instance->soundState != 0;
    if (beeSound) beeSound->SetVolume(soundOn ? 1.0f : 0.0f);
}

void BeeController::MuteSound() {
    if (beeSound) beeSound->SetVolume(0.0f);
}

// The offset is drawn again on every call, so a bee that aims on each physics step jitters around
// the dog instead of following one exact line.
ink::Vec2 BeeController::AimPoint(ink::Vec2 dog) const {
    float a = static_cast<float>(ink::Random::Range(0, 1));
    float b = static_cast<float>(ink::Random::Range(0, 1));
    return dog + ink::Vec2{a, b};
}

// Sums an upward lift and one push per dog, so near dogs outweigh far ones: a dog 2 units away
// pushes with 0.5, one at 0.5 units with 2. Below 1/8 unit the divisor stays at 1/64, so the push
// shrinks again, down to zero at the dog's centre.
ink::Vec2 BeeController::FlyOffDirection(ink::Vec2 bee, const std::vector<ink::Vec2>& dogs) {
    ink::Vec2 away{0.0f, kFlyOffLift};
    for (ink::Vec2 dog : dogs) {
        ink::Vec2 d = bee - dog;
        // d / |d|^2: one over the distance, pointing away; a bee on top of a
        // dog's centre counts as a unit away from it.
        away = away + d / std::max(d.LengthSquared(), 1.0f / 64.0f);
    }
    ink::Vec2 dir = away.Normalized();
    // Pushes and lift can cancel out, for example with a dog straight above; the bee then leaves
    // straight up.
    return dir.LengthSquared() > 0.0f ? dir : ink::Vec2{0.0f, 1.0f};
}

void BeeController::FlyOff() {
    std::vector<ink::Vec2> dogs;
    if (GameController* gc = GameController::instance)
        if (Level* level = gc->currentLevel.get())
            for (const auto& dog : level->dogList)
                if (dog) dogs.push_back(dog->position().xy());
    const ink::Vec2 dir = FlyOffDirection(position().xy(), dogs);
    gameObject()->SetRotation(ink::SignedAngle({0.0f, 1.0f}, dir));  // head first
    mRigidbody->SetVelocity(dir * kFlyOffSpeed);
}

void BeeController::FixedUpdate() {
    if (!mRigidbody) return;
    // Checked before the target, so bees whose dog is gone fly off too. It runs on every physics
    // step after the finish, so the direction follows the bee's changing position.
    if (GameController* gc = GameController::instance)
        if (gc->currentState == GameController::FINISH) {
            FlyOff();
            return;
        }
    ink::GameObject* dogObject = target.get();
    // A dog that is gone (a bomb took it) leaves its bees to drift.
    if (!dogObject || !mRigidbody) return;
    ink::Vec2 dog = dogObject->position().xy();
    ink::Vec2 bee = position().xy();
    switch (currentState) {
        // A force adds to the present velocity, so the bee curves towards the dog and can
        // overshoot; ATTACK sets the velocity outright.
        case MOVE: {
            gameObject()->SetRotation(ink::SignedAngle({0.0f, 1.0f}, dog - bee));
            ink::Vec2 d = (AimPoint(dog) - bee).Normalized();
            if (d.LengthSquared() > 0.0f) mRigidbody->AddForce(d * kSteerForce);
            break;
        }
        case ATTACK: {
            gameObject()->SetRotation(ink::SignedAngle({0.0f, -1.0f}, dog - bee));
            timer += ink::Time::deltaTime();
            // Until charingTime has passed the bee flies along _direction, away from the dog,
            // turned by _currentAngle. After that it heads for the dog, aiming afresh on each
            // step.
            if (timer < charingTime) {
                mRigidbody->SetVelocity(ink::Rotate(_direction.xy(), _currentAngle) * kAttackSpeed);
            } else {
                mRigidbody->SetVelocity((AimPoint(dog) - bee).Normalized() * kAttackSpeed);
            }
            break;
        }
        case WAIT:
            break;
    }
}

// Each call restarts the back-off with new random values, so touching a line again in mid-charge
// sends the bee back once more. _direction is the unit vector from dog to bee: a dog at (0, 0) and
// a bee at (3, 4) give (0.6, 0.8).
void BeeController::StartToAttack() {
    currentState = ATTACK;
    timer = 0.0f;
    charingTime = ink::Random::Range(kMinChargeTime, kMaxChargeTime);
    _currentAngle = static_cast<float>(ink::Random::Range(kMinBackOffAngle, kMaxBackOffAngle));
    if (ink::GameObject* dog = target.get()) _direction = UnitOrZero(position() - dog->position());
}

void BeeController::OnCollisionEnter2D(const ink::Collision2D& collision) {
    // A bee already on its way out (it hit lava earlier in this step) does nothing more.
    if (gameObject()->pendingDestroy()) return;
    if (OtherTagged(collision, Tags::Line)) StartToAttack();
    if (OtherTagged(collision, Tags::Dog)) {
        ink::GameObject* other = collision.gameObject;
        // The collider hit may sit on a child of the dog, as OtherTagged also accepts the tag of
        // the body's object, so the controller is looked up through the parents.
        DogController* dog = other ? other->GetComponentInParent<DogController>() : nullptr;
        if (dog) dog->Hurt();
    }
    if (OtherTagged(collision, Tags::Lava) || OtherTagged(collision, Tags::Water)) {
        // The effect is a separate object placed at the bee's position, so it does not go with the
        // bee when that is destroyed.
        if (!deathVfx.empty()) {
            if (ink::GameObject* fx = ink::Assets::Instantiate(deathVfx, position(), 0.0f))
                fx->SetLocalScale(kDeathFxScale);
        }
        scene()->Destroy(gameObject());
    }
}

}  // namespace game
