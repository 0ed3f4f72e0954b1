// Orthographic 2D camera. The main camera is the first enabled camera whose
// object is tagged "MainCamera", else the first enabled camera.
#pragma once

#include "platform/object.h"

namespace ink {

class Camera : public Component {
  public:
    const char* TypeName() const override { return "Camera"; }

    float orthographicSize = 8.0f;  // half of the visible height, world units
    Color backgroundColor = Color::Hex(0xBFE8FF);

    float aspect() const;  // view width / height
    float halfWidth() const { return orthographicSize * aspect(); }
    // Screen: view pixels, origin top-left, y down. World z of the result is
    // the camera's own z (like a point on the near plane).
    Vec3 ScreenToWorldPoint(Vec2 screen) const;
    Vec2 WorldToScreenPoint(Vec3 world) const;
    // Visible world rectangle (x, y = lower-left).
    Rect WorldBounds() const;

    static Camera* main();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace ink
