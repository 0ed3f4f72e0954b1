// Image: a filled shape or a texture in a widget rect, with an optional fill
// amount (horizontal or radial), like a progress bar or a radial timer.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/graphic.h"

namespace ink {

class RenderTexture;

enum class ImageShape { Rect, RoundedRect, Circle, Star, Heart, Coin, Lock };
enum class FillMethod { None, Horizontal, Vertical, Radial360 };

class Image : public Graphic {
public:
    ImageShape shape = ImageShape::Rect;
    float cornerRadius = 24.0f;  // canvas units, for RoundedRect
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1.0f;     // 0..1
    bool fillClockwise = true;   // radial
    float outlineWidth = 0.0f;   // canvas units
    Color outlineColor{0, 0, 0, 0.25f};
    std::string texturePath;     // a PNG under assets/ ("" = shape only)
    std::shared_ptr<RenderTexture> texture;  // a picture made at run time (wins over texturePath)

    void DrawUI(DrawContext& ctx, const Rect& canvasRect) override;
};

// RawImage: a texture stretched over the rect.
class RawImage : public Graphic {
public:
    std::string texturePath;
    std::shared_ptr<RenderTexture> texture;
    void DrawUI(DrawContext& ctx, const Rect& canvasRect) override;
};

}  // namespace ink
