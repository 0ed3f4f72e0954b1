// Image: a filled shape or a texture in a widget rect, with an optional fill
// amount (horizontal or radial), like a progress bar or a radial timer.
//
// Shapes are drawn as vector art, anti-aliased at any size: Rect,
// RoundedRect (cornerRadius), Circle (the largest circle in the rect), Star
// (five points), Heart, Coin (a golden disc with a rim and a shine; `color`
// tints it) and Lock (a padlock). Fill amounts cut the shape: Horizontal from
// the left, Vertical from the bottom, Radial360 from 12 o'clock (clockwise
// unless fillClockwise is off). An outline is drawn on the shape's edge.
#pragma once

#include <memory>
#include <string>

#include "platform/asset_fields.h"
#include "platform/ui/graphic.h"

namespace ink {

class Canvas2D;
class RenderTexture;
class Texture;

enum class ImageShape { Rect, RoundedRect, Circle, Star, Heart, Coin, Lock };
enum class FillMethod { None, Horizontal, Vertical, Radial360 };

class Image : public Graphic {
  public:
    const char* TypeName() const override { return "Image"; }

    ImageShape shape = ImageShape::Rect;
    float cornerRadius = 24.0f;  // canvas units, for RoundedRect
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1.0f;    // 0..1
    bool fillClockwise = true;  // radial
    float outlineWidth = 0.0f;  // canvas units
    Color outlineColor{0, 0, 0, 0.25f};
    std::string texturePath;                 // a PNG under assets/ ("" = shape only)
    std::shared_ptr<RenderTexture> texture;  // a picture made at run time (wins over texturePath)
    bool preserveAspect = false;             // textures: fit inside the rect instead of stretching
    // A soft drop shadow of the same shape under the image (offset 0 = none).
    Vec2 shadowOffset{0, 0};  // canvas units, y down
    Color shadowColor{0, 0, 0, 0.2f};
    float shadowSoftness = 10.0f;  // canvas units of blur

    void DrawUI(DrawContext& ctx, const Rect& canvasRect) override;
};

// The file of a picture's asset path ("UI/Flags/German" → <assets>/UI/Flags/German.png).
std::string PictureFile(const std::string& path);
// The picture of an asset path for a canvas (loaded once per canvas);
// null when it cannot be read.
std::shared_ptr<Texture> TextureForPath(Canvas2D& canvas, const std::string& path);

// RawImage: a texture stretched over the rect.
class RawImage : public Graphic {
  public:
    const char* TypeName() const override { return "RawImage"; }

    std::string texturePath;
    std::shared_ptr<RenderTexture> texture;
    void DrawUI(DrawContext& ctx, const Rect& canvasRect) override;
};

template <>
struct FieldCodec<ImageShape> {
    static std::string Read(const Json& j, ImageShape& out, LoadContext& ctx);
};
template <>
struct FieldCodec<FillMethod> {
    static std::string Read(const Json& j, FillMethod& out, LoadContext& ctx);
};

}  // namespace ink
