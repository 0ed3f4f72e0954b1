#include "level/wind_zone.h"

#include <algorithm>
#include <cmath>

#include "platform/assets.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/time.h"

namespace game {

INK_COMPONENT(WindZone, "WindZone") {
    r.Field("moveSpeed", &WindZone::moveSpeed);
    r.Field("isActive", &WindZone::isActive);
    r.Method("ActiveWind", &WindZone::ActiveWind);
}

void WindZone::OnTriggerStay2D(ink::Collider2D* other) {
    if (!isActive || !other) return;
    // The object that carries the collider's body moves: moving a collider's
    // own object when it sits below its body would slide the shape off the
    // body instead of moving the body.
    ink::Rigidbody2D* body = other->attachedRigidbody();
    ink::GameObject* target = body ? body->gameObject() : other->gameObject();
    if (!target || target->pendingDestroy()) return;

    if (std::find(_pushed.begin(), _pushed.end(), target) != _pushed.end()) return;
    _pushed.push_back(target);

    ink::Vec3 from = position();
    ink::Vec3 at = target->position();
    ink::Vec2 away{at.x - from.x, at.y - from.y};
    float distance = std::sqrt(away.x * away.x + away.y * away.y);
    if (distance < kMinDistance) return;
    float step = moveSpeed * ink::Time::deltaTime();
    target->SetPosition(ink::Vec3{at.x + away.x / distance * step, at.y + away.y / distance * step, at.z});
}

}  // namespace game
