// InterfaceArea: an in-level interface area (a collider on the "UIIgnorge"
// layer over a button of the HUD). A touch or a release inside it belongs to
// the interface, not to the drawing, as long as the widget it guards is
// shown: the area of a hidden button is no dead square.
//
// Areas are never switched on and off themselves, so hiding a button leaves
// the physics world (and with it every attempt's outcome) as it was.
// An area without a widget always counts.
#pragma once

#include "platform/math.h"
#include "platform/object.h"

namespace game {

class InterfaceArea : public ink::Component {
  public:
    const char* TypeName() const override { return "InterfaceArea"; }

    ink::Ref<ink::GameObject> widget;  // the HUD widget under the area

    bool Counts() const;
    // Whether `world` lies in an interface area that counts (`layerMask`: the
    // "UIIgnorge" layer's bit).
    static bool Covers(ink::Vec2 world, std::uint32_t layerMask);
};

}  // namespace game
