/*
 * Tests a world point by collecting the colliders there and checking whether the widget behind
 * each is showing.
 */
#include "level/interface_area.h"

#include "platform/assets.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/physics2d.h"

namespace game {

INK_COMPONENT(InterfaceArea, "InterfaceArea") { r.Field("widget", &InterfaceArea::widget); }

bool InterfaceArea::Counts() const {
    const ink::GameObject* w = widget.get();
    return !w || w->activeInHierarchy();
}

bool InterfaceArea::Covers(ink::Vec2 world, std::uint32_t layerMask) {
    for (ink::Collider2D* c : ink::Physics2D::OverlapPointAll(world, layerMask)) {
        if (!c) continue;
        const InterfaceArea* area = c->gameObject()->GetComponent<InterfaceArea>();
        // A collider without an InterfaceArea counts too; only an area with a hidden widget is
        // passed over.
        if (!area || area->Counts()) return true;
    }
    return false;
}

}  // namespace game
