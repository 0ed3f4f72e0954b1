// Canvas2D: immediate-mode 2D drawing onto an SDL_Renderer target — a window
// (accelerated or software) or an offscreen surface (headless runs, tests,
// screenshots).
//
// Units: every shape call takes coordinates in the canvas's CURRENT SPACE,
// which the transform stack maps to target pixels (x right, y down, origin
// top-left). With an empty stack the current space is target pixels. The
// engine pushes its camera (world units, y up → pixels) and draws the world
// in world units; widths, radii and text sizes are in the same units and
// scale with the transform. Angles are degrees from +x towards +y of the
// current space (counter-clockwise on screen in y-up world space).
//
// Shapes are tessellated into one batch with smooth (feathered) edges and
// sent with SDL_RenderGeometry when the texture, the clip or the target
// changes, so a frame of hundreds of shapes is a handful of SDL calls.
//
// A frame: BeginFrame(clear) … draw … EndFrame() (which presents a window).
// Pixels of a window can be read between BeginFrame and EndFrame; an
// offscreen canvas keeps its picture until the next BeginFrame.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/render/affine2d.h"
#include "platform/render/font.h"
#include "platform/render/tessellate.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;
struct SDL_Color;

namespace ink {

class Canvas2D;

// An image the canvas can draw: a loaded picture or a RenderTexture. Made by
// a canvas and valid for that canvas only; safe to outlive it (it then
// draws nothing).
class Texture {
  public:
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int Width() const { return width_; }    // pixels
    int Height() const { return height_; }  // pixels
    SDL_Texture* Handle() const;            // null once its canvas is gone
    // True when the colours are stored already multiplied by alpha.
    bool Premultiplied() const { return premultiplied_; }

  protected:
    Texture(SDL_Texture* texture, int width, int height, std::weak_ptr<Canvas2D*> owner);

  private:
    friend class Canvas2D;
    SDL_Texture* texture_;
    int width_, height_;
    std::weak_ptr<Canvas2D*> owner_;
    bool premultiplied_ = false;
};

// A texture the canvas can draw into (Canvas2D::BeginTarget) and then draw
// as an image: an SDL target texture; on the software renderer that texture
// is a surface in memory.
class RenderTexture : public Texture {
  private:
    friend class Canvas2D;
    using Texture::Texture;
};

struct CanvasStats {
    int drawCalls = 0;  // SDL_RenderGeometry calls
    int shapes = 0;     // shape, image and text calls that drew something
    int vertices = 0;
    int triangles = 0;
};

class Canvas2D {
  public:
    // A software renderer drawing into a width x height surface.
    static std::unique_ptr<Canvas2D> CreateOffscreen(int width, int height);
    // A renderer for the window: accelerated when the platform has one,
    // otherwise software. Null (and a log line) when neither can be made.
    static std::unique_ptr<Canvas2D> CreateForWindow(SDL_Window* window, bool vsync);
    ~Canvas2D();
    Canvas2D(const Canvas2D&) = delete;
    Canvas2D& operator=(const Canvas2D&) = delete;

    // Size of the current target (the window, the surface, or the
    // RenderTexture being drawn into), in pixels.
    int Width() const;
    int Height() const;
    SDL_Renderer* Renderer() { return renderer_; }
    bool IsSoftware() const { return software_; }
    bool IsOffscreen() const { return surface_ != nullptr; }

    // --- frame ---
    // Clears the main target, empties the transform and clip stacks.
    void BeginFrame(Color clear);
    // Sends the batch; presents a window.
    void EndFrame();
    // Fills the whole current target (ignoring the clip) with a colour.
    void Clear(Color color);
    // Sends what is batched now (done by itself when needed).
    void Flush();
    // Counts since BeginFrame.
    const CanvasStats& Stats() const { return stats_; }

    // --- transform: current space → target pixels ---
    // The new current transform is Current() * local (local applies first).
    void PushTransform(const Affine2D& local);
    void PopTransform();
    // Replaces the top of the stack (with an empty stack, the base).
    void SetTransform(const Affine2D& transform);
    const Affine2D& Current() const { return transforms_.back(); }
    // Width of the feathered edge of later shapes, target pixels (default
    // 1: crisp but smooth; a few pixels make soft shadows). A feather wider
    // than a shape's tightest curve fades the shape from its centre out, so
    // thin ends fade over a longer stretch; nothing folds over.
    void SetFeather(float pixels) { feather_ = std::max(pixels, 0.01f); }
    float Feather() const { return feather_; }

    // --- clip: target pixels, x right, y down ---
    void SetClip(std::optional<Rect> pixels);  // replaces the top clip
    void PushClip(const Rect& pixels);         // intersected with the current clip
    void PopClip();
    std::optional<Rect> Clip() const { return clips_.back(); }

    // --- shapes (current space) ---
    void FillCircle(Vec2 center, float radius, Color color);
    void FillEllipse(Vec2 center, Vec2 radii, float rotationDeg, Color color);
    void FillBox(Vec2 center, Vec2 size, float rotationDeg, Color color);
    void FillRect(const Rect& rect, Color color);
    void FillRoundedBox(Vec2 center, Vec2 size, float cornerRadius, float rotationDeg, Color color);
    // Any simple polygon, concave allowed.
    void FillPolygon(std::span<const Vec2> points, Color color);
    void FillCapsule(Vec2 a, Vec2 b, float radius, Color color);
    // Ring sector (rInner 0: pie slice); see TessellateArc.
    void FillArc(Vec2 center, float rInner, float rOuter, float startDeg, float sweepDeg, Color color);
    // A ring of `width` centred on the circle.
    void StrokeCircle(Vec2 center, float radius, float width, Color color);
    void DrawLine(Vec2 a, Vec2 b, float width, Color color, bool roundCaps = true);
    void DrawPolyline(std::span<const Vec2> points, const StrokeStyle& style);
    void DrawPolyline(std::span<const Vec2> points, std::span<const float> widths, std::span<const Color> colors,
                      bool closed = false, bool roundCaps = true);
    // A mesh already in target pixels (the transform is not applied),
    // textured when `texture` is given.
    void DrawMesh(const Mesh2D& pixelMesh, const Texture* texture = nullptr);

    // --- images (current space) ---
    // The texture stretched over `rect`, upright on screen: its top row at
    // the rect's top as the player sees it (in y-up space that is y + h).
    // uv picks the part of the texture (0..1, v down the picture).
    void DrawImage(const Texture& texture, const Rect& rect, Color tint = {1, 1, 1, 1}, Rect uv = {0, 0, 1, 1});
    // Four corners and their texture coordinates, in order round the quad.
    void DrawQuad(const Texture& texture, const std::array<Vec2, 4>& corners, const std::array<Vec2, 4>& uvs,
                  Color tint = {1, 1, 1, 1});

    // --- text (current space) ---
    // `anchor` is where the block's alignment point goes: its left, centre or
    // right by style.hAlign, its top, middle or bottom by style.vAlign. Text
    // is always upright and unmirrored on screen; it turns with the
    // transform's rotation and scales with its uniform scale.
    void DrawText(const Font& font, std::string_view utf8, Vec2 anchor, const TextStyle& style);
    void DrawText(const Font& font, std::string_view utf8, Vec2 anchor, float size, Color color,
                  HAlign hAlign = HAlign::Left, VAlign vAlign = VAlign::Top);

    // --- textures and render targets ---
    // A texture with a copy of the surface's pixels; null on failure.
    std::shared_ptr<Texture> CreateTexture(SDL_Surface* surface);
    // A texture to draw into, width x height pixels; null on failure.
    std::shared_ptr<RenderTexture> CreateRenderTexture(int width, int height);
    // Draws into `target` until EndTarget, with a fresh transform and clip
    // stack (current space = the texture's pixels); clears it first unless
    // `clear` is empty. Targets nest. Clearing to a transparent colour and
    // drawing over it gives a picture whose translucent edges blend right.
    bool BeginTarget(RenderTexture& target, std::optional<Color> clear = Color{0, 0, 0, 0});
    void EndTarget();

    // --- reading the picture ---
    // The current target's pixels, packed 0xRRGGBBAA (see image_io.h). A
    // frame begun with an opaque colour reads back fully opaque.
    bool ReadPixels(std::vector<std::uint32_t>& rgba, int& width, int& height);
    // The current target as a PNG file.
    bool SavePng(const std::string& path);

    GlyphCache& Glyphs();

  private:
    friend class Texture;
    Canvas2D() = default;
    bool Setup();
    // A texture of this canvas is going away: send any batch that uses it.
    void ReleaseTexture(SDL_Texture* texture);
    // Makes the batch draw with `texture` (null: solid colour).
    void UseTexture(SDL_Texture* texture);
    void ApplyClip();
    // Maps `points` (current space, in scratch) to pixels; false when they
    // are all outside the target or the clip.
    // The box around a set of points, in pixels.
    struct PixelBounds {
        float minX, minY, maxX, maxY;
    };
    // Maps the points through the current transform to pixels, in place, and
    // returns their box.
    PixelBounds TransformInPlace(std::vector<Vec2>& points) const;
    bool MapToPixels(std::vector<Vec2>& points) const;
    bool VisibleInPixels(float minX, float minY, float maxX, float maxY) const;
    void FillMappedConvex(Color color);
    // The software rasterizer snaps vertices to half pixels, which breaks
    // hairlines into dashes; it draws them 2 px wide and fainter instead.
    float MinStrokeWidth() const { return software_ ? 2.0f : 0.0f; }
    void CountShape(int verticesBefore, int indicesBefore);
    void DrawGlyphs(const Font& font, const TextLayout& layout, Vec2 anchor, const TextStyle& style, Vec2 shift,
                    int outlinePixels, std::optional<Color> colorOverride);

    struct TargetState {
        RenderTexture* target;
        std::vector<Affine2D> transforms;
        std::vector<std::optional<Rect>> clips;
    };

    SDL_Renderer* renderer_ = nullptr;
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // offscreen only (owned)
    bool software_ = false;
    bool customBlend_ = false;         // the renderer blends premultiplied colours
    std::shared_ptr<Canvas2D*> self_;  // textures hold it weakly
    std::unique_ptr<GlyphCache> glyphs_;

    Mesh2D batch_;
    SDL_Texture* batchTexture_ = nullptr;
    std::vector<SDL_Color> colorScratch_;
    std::vector<int> indexScratch_;
    std::vector<Vec2> points_, inner_;
    std::vector<float> widths_;

    std::vector<Affine2D> transforms_{Affine2D{}};
    std::vector<std::optional<Rect>> clips_{std::nullopt};
    std::vector<TargetState> targets_;
    float feather_ = 1.0f;
    bool opaqueFrame_ = true;  // the frame was cleared to an opaque colour
    CanvasStats stats_;
};

}  // namespace ink
