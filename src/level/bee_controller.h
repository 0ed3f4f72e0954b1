// BeeController: one bee. It picks one of the level's dogs and homes in on it
// under a steering force; once it has bumped into the drawn line it attacks
// instead: it backs off at a random angle for a moment, then charges the dog
// at a fixed speed, again after every bump. A bee that touches the dog hurts
// it; lava and water kill the bee.
#pragma once

#include <vector>

#include "core/event.h"
#include "platform/asset_fields.h"
#include "platform/audio/audio_source.h"
#include "platform/object.h"
#include "platform/physics/rigidbody2d.h"

namespace game {

class BeeController : public ink::Component {
  public:
    enum STATE { WAIT = 0, MOVE = 1, ATTACK = 2 };

    static constexpr float kSteerForce = 10.0f;    // homing force (MOVE)
    static constexpr float kAttackSpeed = 5.0f;    // back-off and charge speed (ATTACK)
    static constexpr float kMinChargeTime = 0.3f;  // back-off length range, seconds
    static constexpr float kMaxChargeTime = 0.4f;
    static constexpr int kMinBackOffAngle = -80;  // back-off turn range, whole degrees
    static constexpr int kMaxBackOffAngle = 79;
    static constexpr float kDeathFxScale = 0.4f;
    // Once the level is won the swarm gives up: every bee flies off at this
    // speed (units per second), away from the dogs and upwards, and never
    // comes back at them, so no bee is seen on a dog that is safe.
    static constexpr float kFlyOffSpeed = 6.0f;
    static constexpr float kFlyOffLift = 0.6f;  // the upward share of the way off, against 1 / distance from each dog

    ink::Ref<ink::Rigidbody2D> mRigidbody;
    ink::Ref<ink::GameObject> target;
    ink::Prefab deathVfx;
    STATE currentState = WAIT;
    float charingTime = 0.0f;
    float timer = 0.0f;
    ink::Vec3 _direction;
    ink::Ref<ink::AudioSource> beeSound;
    float _currentAngle = 0.0f;

    const char* TypeName() const override { return "BeeController"; }

    // Silences the buzz (the level has ended).
    void MuteSound();
    // Starts a new attack: back off, then charge.
    void StartToAttack();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter2D(const ink::Collision2D& collision) override;

    // The way a bee at `bee` leaves once the level is won: a unit vector
    // away from every dog (the nearer a dog, the more it counts) and upwards.
    static ink::Vec2 FlyOffDirection(ink::Vec2 bee, const std::vector<ink::Vec2>& dogs);

  private:
    // The level is won: fly off (see kFlyOffSpeed).
    void FlyOff();
    // The dog's position plus a random 0-or-1 nudge in x and y.
    ink::Vec2 AimPoint(ink::Vec2 dog) const;

    Event<>::Token _finishToken = 0;
    bool _subscribed = false;
};

}  // namespace game
