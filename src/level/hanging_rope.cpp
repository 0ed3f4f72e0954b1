/*
 * Awake gives the swinging part its collider, then Update turns that part by a fixed step, with
 * counterRotate carrying the direction from one frame to the next.
 */
#include "level/hanging_rope.h"

#include <cmath>

#include "platform/assets.h"
#include "platform/graphics/sprite_renderer.h"
#include "platform/log.h"
#include "platform/physics/collider2d.h"

namespace game {

INK_COMPONENT(HangingRope, "HangingRope") {
    r.Field("rope", &HangingRope::rope);
    r.Field("counterRotate", &HangingRope::counterRotate);
}

void HangingRope::Awake() {
    ink::GameObject* part = rope.get();
    if (!part) {
        ink::Log::Warning("HangingRope \"" + gameObject()->name() + "\" has no rope to swing");
        return;
    }
    auto* box = part->AddComponent<ink::BoxCollider2D>();
    // Sized to the rope's own look, like a collider fitted to its picture.
    if (auto* look = part->GetComponent<ink::SpriteRenderer>()) {
        box->SetSize(look->size);
        box->SetOffset(look->offset);
    }
}

void HangingRope::Update() {
    ink::GameObject* part = rope.get();
    if (!part) return;
    // fmod keeps the sign, so -10 stays -10 and becomes 350 below; the limit tests need 0 to 360.
    float z = std::fmod(part->rotation(), 360.0f);
    if (z < 0.0f) z += 360.0f;
    // At 40 the flag flips and the same frame turns back to 39; at 320, which is -40, it clears
    // and gives 321.
    if (z >= kLimitDegrees && z < 180.0f && !counterRotate) counterRotate = true;
    if (z >= 180.0f && z - 360.0f <= -kLimitDegrees && counterRotate) counterRotate = false;
    part->Rotate(counterRotate ? -kDegreesPerFrame : kDegreesPerFrame);
}

}  // namespace game
