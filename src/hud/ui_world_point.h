// Bridges between interface widgets and world positions, for effects that fly
// between the two (the coins of a collect).
//
// UIWorldAnchor sits on a widget. It keeps its object's transform at the world
// point under the widget's centre (as the main camera sees it), so code that
// reads the object's position - the coin flights read the reward coin and the
// counter's coin icon - gets a point in the world. The widget's layout does
// not depend on its transform position, so nothing on screen moves.
//
// UIWorldFollower sits on the root of a small screen-space effect (a flying
// coin, a sparkle). The root carries its own Canvas, drawn above the HUD, and
// is moved in the world like any object; every frame the follower places the
// art widget at the point of the canvas that shows the root's world position
// and scales it by the root's world scale. The art stays hidden until it has
// been placed once, so a new effect never flashes at its template position.
#pragma once

#include "platform/object.h"

namespace game {

class UIWorldAnchor : public ink::Component {
  public:
    const char* TypeName() const override { return "UIWorldAnchor"; }

    float depth = 0.0f;  // world z given to the anchor point

    // Moves the object's transform to the world point under the widget now.
    // False (and nothing moves) without a camera or a RectTransform.
    bool Sync();

    void OnEnable() override;
    void LateUpdate() override;
};

class UIWorldFollower : public ink::Component {
  public:
    const char* TypeName() const override { return "UIWorldFollower"; }

    // The widget that shows the effect; anchored at the top-left of the
    // root's canvas, pivot at its centre.
    ink::Ref<ink::GameObject> _art;

    // Places the art now. False (the art stays as it was) without a camera,
    // a canvas or the art.
    bool Place();
    bool placed() const { return _placed; }

    void LateUpdate() override;

  private:
    bool _placed = false;
};

}  // namespace game
