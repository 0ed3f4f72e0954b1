// SpriteRenderer: a flat vector shape in the world, centred on its object
// (plus offset), sized in world units, rotated and scaled with the object.
#pragma once

#include <vector>

#include "platform/asset_fields.h"
#include "platform/graphics/renderer.h"

namespace ink {

enum class ShapeKind { Circle, Ellipse, Box, RoundedBox, Polygon, Capsule };

class SpriteRenderer : public Renderer {
  public:
    const char* TypeName() const override { return "SpriteRenderer"; }

    ShapeKind shape = ShapeKind::Box;
    Vec2 size{1, 1};            // box/ellipse/capsule extent; circle uses size.x as diameter
    float cornerRadius = 0.1f;  // rounded box
    std::vector<Vec2> points;   // polygon, local units (may be concave)
    Vec2 offset{0, 0};          // local offset of the shape's centre
    float rotation = 0.0f;      // extra local rotation of the shape, degrees
    Color color{1, 1, 1, 1};
    float outlineWidth = 0.0f;  // world units, drawn outside the shape's edge
    Color outlineColor{0, 0, 0, 1};
    bool flipX = false;

    void Draw(DrawContext& ctx) override;
};

// "Circle", "Ellipse", "Box", "RoundedBox", "Polygon", "Capsule".
template <>
struct FieldCodec<ShapeKind> {
    static std::string Read(const Json& j, ShapeKind& out, LoadContext& ctx);
};

}  // namespace ink
