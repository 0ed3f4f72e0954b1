/*
 * Draws 2D shapes, images and text through an SDL renderer by collecting triangles in pixel
 * coordinates and sending them in batches. Shapes are outlined in the current space, mapped by the
 * top of the transform stack, dropped when outside the view, then tessellated into batch_, which
 * Flush hands to SDL. A change of texture, clip or target flushes first, so queued triangles are
 * drawn under the state they were queued for. Drawing goes between BeginFrame, which resets both
 * stacks, and EndFrame; render targets nest and get their own stacks. Textures hold a weak link to
 * their canvas.
 */
#include "platform/render/canvas2d.h"

#include <SDL.h>

#include <cmath>
#include <cstring>

#include "platform/log.h"
#include "platform/render/image_io.h"

namespace ink {
namespace {

// Result = source + destination * (1 - source alpha), for colour and alpha alike. The source is
// already multiplied by its alpha: a 0.5 grey at alpha 0.5 arrives as 0.25, and over white gives
// 0.25 + 0.5 = 0.75.
SDL_BlendMode PremultipliedBlend() {
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                      SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

Uint8 ToByte(float v) {
    // Fast clamp-and-round; NaN becomes 0.
    float s = v * 255.0f + 0.5f;
    // Written as a negated test because every comparison with NaN is false, which sends NaN here
    // along with negatives. In range, 0.5 gives 127.5 + 0.5 = 128.
    if (!(s > 0.0f)) return 0;
    if (s >= 255.0f) return 255;
    return static_cast<Uint8>(s);
}

// For tints on textures whose colours are already multiplied by alpha: fading such a texture must
// scale its colour as well as its alpha.
Color Premultiply(Color c) { return {c.r * c.a, c.g * c.a, c.b * c.a, c.a}; }

// No first rectangle means unclipped, so the result is the second one. Rectangles that do not meet
// give a zero size, not nullopt, which would mean no clip at all: spans 0 to 10 and 20 to 30 give
// x = 20, w = 0.
std::optional<Rect> Intersect(const std::optional<Rect>& a, const Rect& b) {
    if (!a) return b;
    float x0 = std::max(a->x, b.x), y0 = std::max(a->y, b.y);
    float x1 = std::min(a->x + a->w, b.x + b.w), y1 = std::min(a->y + a->h, b.y + b.h);
    return Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace

// --- Texture ---

Texture::Texture(SDL_Texture* texture, int width, int height, std::weak_ptr<Canvas2D*> owner)
    : texture_(texture), width_(width), height_(height), owner_(std::move(owner)) {}

// SDL destroys a renderer's textures along with it, so the handle is destroyed here only while the
// canvas lives. The canvas must let go first, because its batch may still hold triangles that use
// this texture.
Texture::~Texture() {
    if (auto owner = owner_.lock()) {
        (*owner)->ReleaseTexture(texture_);
        SDL_DestroyTexture(texture_);
    }
}

// Null once the canvas is gone, although texture_ itself keeps its old value; callers test for
// null before drawing.
SDL_Texture* Texture::Handle() const { return owner_.expired() ? nullptr : texture_; }

// --- Canvas2D: making ---

std::unique_ptr<Canvas2D> Canvas2D::CreateOffscreen(int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::Error("canvas: offscreen size must be positive");
        return nullptr;
    }
    // From here on a failed step can simply return: the destructor frees whichever of the renderer
    // and the surface has been made.
    std::unique_ptr<Canvas2D> canvas(new Canvas2D());
    canvas->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!canvas->surface_) {
        Log::Error(std::string("canvas: cannot make an offscreen surface: ") + SDL_GetError());
        return nullptr;
    }
    canvas->renderer_ = SDL_CreateSoftwareRenderer(canvas->surface_);
    if (!canvas->renderer_) {
        Log::Error(std::string("canvas: cannot make a software renderer: ") + SDL_GetError());
        return nullptr;
    }
    if (!canvas->Setup()) return nullptr;
    return canvas;
}

std::unique_ptr<Canvas2D> Canvas2D::CreateForWindow(SDL_Window* window, bool vsync) {
    if (!window) {
        Log::Error("canvas: no window to draw in");
        return nullptr;
    }
    std::unique_ptr<Canvas2D> canvas(new Canvas2D());
    // The window stays the caller's: the destructor destroys the renderer but not the window. A
    // set window_ is also what makes EndFrame present.
    canvas->window_ = window;
    Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    canvas->renderer_ = SDL_CreateRenderer(window, -1, flags);
    if (!canvas->renderer_) {
        Log::Warning(std::string("canvas: no accelerated renderer (") + SDL_GetError() + "); drawing in software");
        canvas->renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!canvas->renderer_) {
        Log::Error(std::string("canvas: cannot make a renderer for the window: ") + SDL_GetError());
        return nullptr;
    }
    if (!canvas->Setup()) return nullptr;
    return canvas;
}

// Runs once the renderer exists, and finds out what it can do: whether it is the software one,
// whether it draws into textures, and whether it takes the premultiplied blend mode.
bool Canvas2D::Setup() {
    // Textures keep weak pointers to this shared cell. Resetting it in the destructor expires them
    // all at once, without a list of live textures.
    self_ = std::make_shared<Canvas2D*>(this);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0 || (info.name && std::strcmp(info.name, "software") == 0);
    if (SDL_RenderTargetSupported(renderer_) != SDL_TRUE)
        Log::Warning(std::string("canvas: renderer ") + (info.name ? info.name : "?") +
                     " cannot draw into textures; render textures will stay empty");
    // Premultiplied blending lets render textures composite exactly; the
    // software renderer lacks it and gets its render textures converted.
    if (SDL_Texture* probe = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1)) {
        // SDL reports an unsupported blend mode when it is set on a texture, so a throwaway 1x1
        // texture answers the question for the renderer.
        customBlend_ = SDL_SetTextureBlendMode(probe, PremultipliedBlend()) == 0;
        SDL_DestroyTexture(probe);
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    batch_.vertices.reserve(1 << 14);
    batch_.indices.reserve(1 << 15);
    return true;
}

Canvas2D::~Canvas2D() {
    // The glyph cache was built on the renderer, so it goes before it.
    glyphs_.reset();
    self_.reset();  // textures still alive now know their renderer is gone
    // The software renderer draws into surface_, so it must be destroyed before the surface is
    // freed.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

// The size of what is being drawn into now: the innermost render target, else the offscreen
// surface, else the window's output in pixels, which can differ from the window size on
// high-density screens. Culling and ReadPixels depend on this.
int Canvas2D::Width() const {
    if (!targets_.empty()) return targets_.back().target->Width();
    if (surface_) return surface_->w;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int Canvas2D::Height() const {
    if (!targets_.empty()) return targets_.back().target->Height();
    if (surface_) return surface_->h;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

// Made on first use, so a canvas that draws no text has no glyph cache.
GlyphCache& Canvas2D::Glyphs() {
    if (!glyphs_) glyphs_ = std::make_unique<GlyphCache>(renderer_);
    return *glyphs_;
}

// --- frame ---

void Canvas2D::BeginFrame(Color clear) {
    if (!targets_.empty()) {
        Log::Warning("canvas: a frame began inside a render target; ending it");
        while (!targets_.empty()) EndTarget();
    }
    // Triangles still queued from outside a frame are dropped here, not drawn into the new one.
    batch_.Clear();
    batchTexture_ = nullptr;
    stats_ = {};
    // Each stack starts with one base entry. Code that reads back() relies on the stacks not being
    // empty, so the pops refuse to remove it.
    transforms_.assign(1, Affine2D{});
    clips_.assign(1, std::nullopt);
    feather_ = 1.0f;
    // Remembered for ReadPixels, which forces full alpha when the frame was cleared to an opaque
    // colour.
    opaqueFrame_ = clear.a >= 1.0f;
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    Clear(clear);
}

void Canvas2D::EndFrame() {
    if (!targets_.empty()) {
        Log::Warning("canvas: a frame ended inside a render target; ending it");
        while (!targets_.empty()) EndTarget();
    }
    Flush();
    if (window_)
        SDL_RenderPresent(renderer_);
    else
        SDL_RenderFlush(renderer_);
}

void Canvas2D::Clear(Color color) {
    // Triangles queued before the clear must be drawn before it, or they would appear on top of
    // the cleared picture. SDL's clear covers the whole target and ignores the clip.
    Flush();
    Rgba8 c = ToRgba8(color);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
}

// Sends the queued triangles as one SDL draw call with batchTexture_ and empties the batch. The
// texture stays selected, so drawing can go on with the same one. Nothing is sent when there are
// no indices, and vertices that no triangle uses are dropped.
void Canvas2D::Flush() {
    if (batch_.indices.empty()) {
        batch_.vertices.clear();
        return;
    }
    const int n = static_cast<int>(batch_.vertices.size());
    // SDL takes byte colours while the batch holds floats, so they go into a parallel array with
    // one entry per vertex, in the same order.
    colorScratch_.resize(n);
    for (int i = 0; i < n; ++i) {
        const Color& c = batch_.vertices[i].color;
        colorScratch_[i] = SDL_Color{ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
    }
    const Vertex2D* v = batch_.vertices.data();
    const int* indices = batch_.indices.data();
    int indexCount = static_cast<int>(batch_.indices.size());
    if (software_) {
        // The software renderer works on whole pixels (it cuts positions down
        // to integers): round them to the nearest instead.
        for (Vertex2D& vertex : batch_.vertices) {
            vertex.x = std::floor(vertex.x + 0.5f);
            vertex.y = std::floor(vertex.y + 0.5f);
        }
    }
    if (software_ && !batchTexture_) {
        // It also takes two triangles in a row that share an edge for a
        // rectangle whenever a few corner coordinates match, and then fills
        // the wrong pixels (whole strips of a stroke go missing). An empty
        // triangle between every two keeps it from pairing them. (Textured
        // quads are left to it: real rectangles are what it copies best, and
        // its textured triangles lose precision on small pictures.)
        const int separator = n;
        // One extra vertex at index n serves every empty triangle. It needs a colour entry too,
        // because SDL reads both arrays up to the vertex count.
        batch_.vertices.push_back({0.0f, 0.0f, Color{0, 0, 0, 0}});
        colorScratch_.push_back(SDL_Color{0, 0, 0, 0});
        indexScratch_.clear();
        indexScratch_.reserve(batch_.indices.size() * 2);
        // A quad 0 1 2, 0 2 3 with n = 4 becomes 0 1 2, 4 4 4, 0 2 3, 4 4 4: twice the indices,
        // the same pixels covered.
        for (size_t t = 0; t + 2 < batch_.indices.size(); t += 3) {
            indexScratch_.insert(indexScratch_.end(), batch_.indices.begin() + t, batch_.indices.begin() + t + 3);
            indexScratch_.insert(indexScratch_.end(), {separator, separator, separator});
        }
        // Adding the separator may have moved the vertex storage, so the pointer taken earlier has
        // to be read again.
        v = batch_.vertices.data();
        indices = indexScratch_.data();
        indexCount = static_cast<int>(indexScratch_.size());
    }
    SDL_RenderGeometryRaw(renderer_, batchTexture_, &v->x, sizeof(Vertex2D), colorScratch_.data(), sizeof(SDL_Color),
                          batchTexture_ ? &v->u : nullptr, sizeof(Vertex2D), static_cast<int>(batch_.vertices.size()),
                          indices, indexCount, sizeof(int));
    stats_.drawCalls++;
    // n was taken before the separator was added, and the triangle count comes from batch_, so the
    // statistics leave the empty triangles out.
    stats_.vertices += n;
    stats_.triangles += batch_.TriangleCount();
    batch_.Clear();
}

// One batch draws with one texture; null stands for plain coloured shapes. Going back and forth
// between textures costs a draw call per switch, but keeps shapes in the order they were drawn.
// Call it before adding vertices, since it may empty the batch.
void Canvas2D::UseTexture(SDL_Texture* texture) {
    if (texture == batchTexture_) return;
    Flush();
    batchTexture_ = texture;
}

// Called while the texture still exists, so that queued triangles using it can be drawn. Clearing
// batchTexture_ afterwards matters because a later texture could get the same address and be taken
// for the one already selected.
void Canvas2D::ReleaseTexture(SDL_Texture* texture) {
    if (batchTexture_ == texture) {
        Flush();
        batchTexture_ = nullptr;
    }
}

// Counts a shape only if it added indices, so one that tessellates to nothing is left out.
void Canvas2D::CountShape(int verticesBefore, int indicesBefore) {
    (void)verticesBefore;
    if (static_cast<int>(batch_.indices.size()) > indicesBefore) stats_.shapes++;
}

// --- transform and clip ---

void Canvas2D::PushTransform(const Affine2D& local) { transforms_.push_back(transforms_.back() * local); }

// The base entry stays even when pops outnumber pushes, since drawing reads back() without
// checking.
void Canvas2D::PopTransform() {
    if (transforms_.size() > 1)
        transforms_.pop_back();
    else
        Log::Warning("canvas: PopTransform without a matching PushTransform");
}

// Replaces the top entry outright, without combining it with those below; a later PopTransform
// still returns to the entry underneath. No flush is needed for transforms, because batched
// vertices are already in pixels.
void Canvas2D::SetTransform(const Affine2D& transform) { transforms_.back() = transform; }

void Canvas2D::ApplyClip() {
    const std::optional<Rect>& clip = clips_.back();
    if (!clip) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    // SDL clips to whole pixels, so the rectangle grows outwards to cover each pixel it touches: x
    // = 10.4 with w = 5.2 ends at 15.6 and becomes 10 to 16, a width of 6.
    int x0 = static_cast<int>(std::floor(clip->x)), y0 = static_cast<int>(std::floor(clip->y));
    int x1 = static_cast<int>(std::ceil(clip->x + clip->w)), y1 = static_cast<int>(std::ceil(clip->y + clip->h));
    SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    SDL_RenderSetClipRect(renderer_, &r);
}

// Replaces the current entry without intersecting it with the outer ones, so it can widen the clip
// as well as narrow it. The rectangle is in target pixels and the transform does not affect it.
void Canvas2D::SetClip(std::optional<Rect> pixels) {
    Flush();
    clips_.back() = pixels;
    ApplyClip();
}

void Canvas2D::PushClip(const Rect& pixels) {
    // Queued triangles belong under the old clip, so they are drawn before it changes.
    Flush();
    // Intersecting with the current entry means a nested clip can only narrow the visible area.
    clips_.push_back(Intersect(clips_.back(), pixels));
    ApplyClip();
}

void Canvas2D::PopClip() {
    if (clips_.size() <= 1) {
        Log::Warning("canvas: PopClip without a matching PushClip");
        return;
    }
    Flush();
    clips_.pop_back();
    ApplyClip();
}

bool Canvas2D::VisibleInPixels(float minX, float minY, float maxX, float maxY) const {
    float margin = feather_ + 1.0f;
    float x0 = 0.0f, y0 = 0.0f, x1 = static_cast<float>(Width()), y1 = static_cast<float>(Height());
    if (const std::optional<Rect>& clip = clips_.back()) {
        x0 = std::max(x0, clip->x);
        y0 = std::max(y0, clip->y);
        x1 = std::min(x1, clip->x + clip->w);
        y1 = std::min(y1, clip->y + clip->h);
    }
    if (x1 <= x0 || y1 <= y0) return false;
    return maxX + margin >= x0 && minX - margin <= x1 && maxY + margin >= y0 && minY - margin <= y1;
}

Canvas2D::PixelBounds Canvas2D::TransformInPlace(std::vector<Vec2>& points) const {
    const Affine2D& t = transforms_.back();
    // Starts inside out, so the first point sets all four sides. An empty list would leave it that
    // way, which is why MapToPixels returns early on one.
    PixelBounds b{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (Vec2& p : points) {
        p = t.Apply(p);
        b.minX = std::min(b.minX, p.x);
        b.maxX = std::max(b.maxX, p.x);
        b.minY = std::min(b.minY, p.y);
        b.maxY = std::max(b.maxY, p.y);
    }
    return b;
}

// Overwrites the points with their pixel positions and tells whether their bounds can be seen. The
// points are changed even when the answer is false, so a second call on the same list would
// transform them twice.
bool Canvas2D::MapToPixels(std::vector<Vec2>& points) const {
    if (points.empty()) return false;
    const PixelBounds b = TransformInPlace(points);
    return VisibleInPixels(b.minX, b.minY, b.maxX, b.maxY);
}

// Expects points_ to hold a convex outline in the current space and does the mapping itself;
// callers must not map the points first.
void Canvas2D::FillMappedConvex(Color color) {
    if (!MapToPixels(points_)) return;
    UseTexture(nullptr);
    // Taken after UseTexture, whose flush empties the batch. Taken before, a count of 600 could
    // drop to 0, and 300 new indices would then look like no shape at all.
    int ib = static_cast<int>(batch_.indices.size());
    TessellateConvex(batch_, points_, color, feather_);
    CountShape(0, ib);
}

// --- shapes ---

void Canvas2D::FillCircle(Vec2 center, float radius, Color color) {
    FillEllipse(center, {radius, radius}, 0.0f, color);
}

void Canvas2D::FillEllipse(Vec2 center, Vec2 radii, float rotationDeg, Color color) {
    // The negated test also turns away NaN radii, which a plain "<= 0" would let through.
    if (!(radii.x > 0.0f && radii.y > 0.0f) || color.a <= 0.0f) return;
    const Affine2D& t = transforms_.back();
    float pixelRadius = std::max(radii.x, radii.y) * t.MaxScale();
    // Cheap rejection before building the outline.
    Vec2 c = t.Apply(center);
    if (!VisibleInPixels(c.x - pixelRadius, c.y - pixelRadius, c.x + pixelRadius, c.y + pixelRadius)) return;
    points_.clear();
    // The segment count follows the size on screen, so a small ellipse drawn under a large scale
    // still gets a smooth outline.
    AppendEllipseOutline(points_, center, radii, rotationDeg, CircleSegments(pixelRadius));
    FillMappedConvex(color);
}

void Canvas2D::FillBox(Vec2 center, Vec2 size, float rotationDeg, Color color) {
    if (color.a <= 0.0f) return;
    points_.clear();
    AppendBoxOutline(points_, center, size, rotationDeg);
    FillMappedConvex(color);
}

void Canvas2D::FillRect(const Rect& rect, Color color) { FillBox(rect.Center(), {rect.w, rect.h}, 0.0f, color); }

void Canvas2D::FillRoundedBox(Vec2 center, Vec2 size, float cornerRadius, float rotationDeg, Color color) {
    if (color.a <= 0.0f) return;
    points_.clear();
    // The corner's size in pixels, not in local units, decides how many segments its curve gets.
    float pixelRadius = cornerRadius * transforms_.back().MaxScale();
    AppendRoundedBoxOutline(points_, center, size, cornerRadius, rotationDeg, CircleSegments(pixelRadius));
    FillMappedConvex(color);
}

void Canvas2D::FillPolygon(std::span<const Vec2> points, Color color) {
    if (points.size() < 3 || color.a <= 0.0f) return;
    // Copied because mapping works in place and the caller's points must stay as they are. The
    // outline may be concave, so it takes the general tessellator and not the convex one.
    points_.assign(points.begin(), points.end());
    if (!MapToPixels(points_)) return;
    UseTexture(nullptr);
    int ib = static_cast<int>(batch_.indices.size());
    TessellatePolygon(batch_, points_, color, feather_);
    CountShape(0, ib);
}

void Canvas2D::FillCapsule(Vec2 a, Vec2 b, float radius, Color color) {
    if (!(radius > 0.0f) || color.a <= 0.0f) return;
    points_.clear();
    // As with circles, the segment count for the round ends comes from the radius in pixels.
    AppendCapsuleOutline(points_, a, b, radius, CircleSegments(radius * transforms_.back().MaxScale()));
    FillMappedConvex(color);
}

// Builds a ring, a ring section, a pie slice or a full disc from an outer and an inner row of
// points. A negative inner radius counts as 0, and an outer radius not above the inner one draws
// nothing.
void Canvas2D::FillArc(Vec2 center, float rInner, float rOuter, float startDeg, float sweepDeg, Color color) {
    rInner = std::max(rInner, 0.0f);
    if (!(rOuter > rInner) || sweepDeg == 0.0f || !std::isfinite(sweepDeg) || color.a <= 0.0f) return;
    const Affine2D& t = transforms_.back();
    bool full = std::fabs(sweepDeg) >= 360.0f;
    // More than a full turn would cover itself and blend twice: 450 becomes 360, and -400 becomes
    // -360.
    if (full) sweepDeg = sweepDeg > 0.0f ? 360.0f : -360.0f;
    int segments = CircleSegments(rOuter * t.MaxScale());
    points_.clear();
    AppendArcPoints(points_, center, {rOuter, rOuter}, 0.0f, startDeg, sweepDeg, segments);
    // The last point of a full turn falls on the first; the closed band joins the ends itself.
    if (full) points_.pop_back();
    // A full disc is convex and needs no inner row. This comes before MapToPixels because
    // FillMappedConvex does its own mapping.
    if (rInner <= 0.0f && full) {
        FillMappedConvex(color);
        return;
    }
    if (!MapToPixels(points_)) return;
    inner_.clear();
    if (rInner > 0.0f) {
        AppendArcPoints(inner_, center, {rInner, rInner}, 0.0f, startDeg, sweepDeg, segments);
        if (full) inner_.pop_back();
    } else {
        // Without an inner radius the inner row is the centre alone, which makes the band a pie
        // slice.
        inner_.push_back(center);
    }
    // MapToPixels handled only points_, so the inner row gets the same transform here.
    for (Vec2& p : inner_) p = t.Apply(p);
    UseTexture(nullptr);
    int ib = static_cast<int>(batch_.indices.size());
    TessellateBand(batch_, points_, inner_, full, color, feather_);
    CountShape(0, ib);
}

void Canvas2D::StrokeCircle(Vec2 center, float radius, float width, Color color) {
    float half = std::fabs(width) * 0.5f;
    // The width is split evenly across the radius: radius 10 and width 4 fill from 8 to 12. When
    // half the width exceeds the radius, the inner edge stops at 0 and the result is a disc.
    FillArc(center, std::max(0.0f, radius - half), radius + half, 0.0f, 360.0f, color);
}

void Canvas2D::DrawLine(Vec2 a, Vec2 b, float width, Color color, bool roundCaps) {
    StrokeStyle style;
    style.startWidth = style.endWidth = width;
    style.startColor = style.endColor = color;
    style.roundCaps = roundCaps;
    const Vec2 pts[2] = {a, b};
    DrawPolyline(pts, style);
}

void Canvas2D::DrawPolyline(std::span<const Vec2> points, const StrokeStyle& style) {
    if (points.empty()) return;
    points_.assign(points.begin(), points.end());
    // A stroke has one width in every direction, so an uneven transform uses the mean scale: axes
    // scaled by 2 and 8 give 4, and a width of 3 becomes 12 pixels.
    float scale = transforms_.back().UniformScale();
    // The points are only the centre line; half the widest stroke is added to the bounds, so a
    // thick line just outside the view is still drawn.
    float reach = std::max(style.startWidth, style.endWidth) * scale * 0.5f;
    const PixelBounds b = TransformInPlace(points_);
    if (!VisibleInPixels(b.minX - reach, b.minY - reach, b.maxX + reach, b.maxY + reach)) return;
    // Tessellation happens in pixels, so the widths are scaled in a copy while the caller's style
    // keeps its own units.
    StrokeStyle pixelStyle = style;
    pixelStyle.startWidth *= scale;
    pixelStyle.endWidth *= scale;
    UseTexture(nullptr);
    int ib = static_cast<int>(batch_.indices.size());
    TessellatePolyline(batch_, points_, pixelStyle, feather_, MinStrokeWidth());
    CountShape(0, ib);
}

void Canvas2D::DrawPolyline(std::span<const Vec2> points, std::span<const float> widths, std::span<const Color> colors,
                            bool closed, bool roundCaps) {
    // The shortest list decides: 5 points and 5 widths with 3 colours draw the first 3 points.
    size_t n = std::min({points.size(), widths.size(), colors.size()});
    if (n == 0) return;
    const Affine2D& t = transforms_.back();
    float scale = t.UniformScale();
    points_.resize(n);
    widths_.resize(n);
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY, reach = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        Vec2 p = t.Apply(points[i]);
        points_[i] = p;
        widths_[i] = widths[i] * scale;
        reach = std::max(reach, widths_[i] * 0.5f);
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    if (!VisibleInPixels(minX - reach, minY - reach, maxX + reach, maxY + reach)) return;
    UseTexture(nullptr);
    int ib = static_cast<int>(batch_.indices.size());
    TessellatePolyline(batch_, points_, widths_, colors.first(n), closed, roundCaps, feather_, MinStrokeWidth());
    CountShape(0, ib);
}

// Takes a mesh whose vertices are already in pixels: the transform is not applied and nothing is
// culled, though the clip still holds.
void Canvas2D::DrawMesh(const Mesh2D& pixelMesh, const Texture* texture) {
    if (pixelMesh.indices.empty()) return;
    SDL_Texture* handle = texture ? texture->Handle() : nullptr;
    // A texture whose canvas is gone draws nothing; going on with a null handle would paint the
    // mesh as plain colour.
    if (texture && !handle) return;
    UseTexture(handle);
    const int base = static_cast<int>(batch_.vertices.size());
    batch_.vertices.insert(batch_.vertices.end(), pixelMesh.vertices.begin(), pixelMesh.vertices.end());
    batch_.indices.reserve(batch_.indices.size() + pixelMesh.indices.size());
    // Mesh indices count from the mesh's own first vertex, so they are shifted: with 10 vertices
    // already queued, index 2 becomes 12.
    for (int i : pixelMesh.indices) batch_.indices.push_back(base + i);
    stats_.shapes++;
}

// --- images ---

void Canvas2D::DrawImage(const Texture& texture, const Rect& rect, Color tint, Rect uv) {
    Vec2 u0{uv.x, uv.y}, u1{uv.x + uv.w, uv.y}, u2{uv.x + uv.w, uv.y + uv.h}, u3{uv.x, uv.y + uv.h};
    Vec2 tl{rect.x, rect.y}, tr{rect.x + rect.w, rect.y}, br{rect.x + rect.w, rect.y + rect.h},
        bl{rect.x, rect.y + rect.h};
    if (transforms_.back().Mirrors()) {
        // y up: the picture's top row belongs at y + h.
        std::swap(tl, bl);
        std::swap(tr, br);
    }
    DrawQuad(texture, {tl, tr, br, bl}, {u0, u1, u2, u3}, tint);
}

void Canvas2D::DrawQuad(const Texture& texture, const std::array<Vec2, 4>& corners, const std::array<Vec2, 4>& uvs,
                        Color tint) {
    SDL_Texture* handle = texture.Handle();
    if (!handle || tint.a <= 0.0f) return;
    points_.assign(corners.begin(), corners.end());
    if (!MapToPixels(points_)) return;
    UseTexture(handle);
    // The tint must match how the texture stores colour, or a faded render texture would come out
    // too bright.
    Color c = texture.Premultiplied() ? Premultiply(tint) : tint;
    const int b = static_cast<int>(batch_.vertices.size());
    for (int i = 0; i < 4; ++i) batch_.vertices.push_back({points_[i].x, points_[i].y, c, uvs[i].x, uvs[i].y});
    // Corners go around the quad, so the two triangles share the diagonal from corner 0 to corner
    // 2.
    batch_.indices.insert(batch_.indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    stats_.shapes++;
}

// --- text ---

void Canvas2D::DrawText(const Font& font, std::string_view utf8, Vec2 anchor, float size, Color color, HAlign hAlign,
                        VAlign vAlign) {
    TextStyle style;
    style.size = size;
    style.color = color;
    style.hAlign = hAlign;
    style.vAlign = vAlign;
    DrawText(font, utf8, anchor, style);
}

// Draws the layout in up to three passes from back to front: shadow, outline, then the text
// itself. The shadow uses the outlined glyph shapes when there is an outline, so it matches the
// full silhouette.
void Canvas2D::DrawText(const Font& font, std::string_view utf8, Vec2 anchor, const TextStyle& style) {
    if (utf8.empty() || !(style.size > 0.0f)) return;
    const Affine2D& t = transforms_.back();
    float scale = t.UniformScale();
    if (!(scale > 0.0f) || !std::isfinite(scale)) return;
    TextLayout layout = font.Layout(utf8, style);
    if (layout.glyphs.empty()) return;

    float pixelSize = style.size * scale;
    int bucket = GlyphCache::Bucket(pixelSize);
    // Glyphs are rasterized at the bucket's size and stretched to the wanted one: 30 pixels from a
    // bucket of 32 would give 0.9375.
    float bitmapScale = pixelSize / static_cast<float>(bucket);
    int outline = 0;
    // The outline is measured in bitmap pixels, so the stretch is divided out first: 3 target
    // pixels at a stretch of 0.9375 are 3.2, rounded to 3. A thin outline still gets at least 1.
    if (style.outlineWidth > 0.0f && style.outlineColor.a > 0.0f)
        outline = std::max(1, static_cast<int>(std::lround(style.outlineWidth * scale / bitmapScale)));
    int ib = static_cast<int>(batch_.indices.size());
    int drawsBefore = stats_.drawCalls;
    if (style.shadowOffset != Vec2{} && style.shadowColor.a > 0.0f)
        DrawGlyphs(font, layout, anchor, style, style.shadowOffset, outline, style.shadowColor);
    if (outline > 0) DrawGlyphs(font, layout, anchor, style, {}, outline, style.outlineColor);
    DrawGlyphs(font, layout, anchor, style, {}, 0, std::nullopt);
    // A glyph texture change may flush partway through and shrink the index count, so a new draw
    // call also counts as something drawn. All passes together make one shape.
    if (static_cast<int>(batch_.indices.size()) > ib || stats_.drawCalls > drawsBefore) stats_.shapes++;
}

// Places one pass of glyphs as textured quads computed directly in pixels. Without an override
// each glyph keeps its own colour from the layout; with one, only the glyph's alpha is taken over.
void Canvas2D::DrawGlyphs(const Font& font, const TextLayout& layout, Vec2 anchor, const TextStyle& style, Vec2 shift,
                          int outlinePixels, std::optional<Color> colorOverride) {
    const Affine2D& t = transforms_.back();
    const float scale = t.UniformScale();
    const float pixelSize = style.size * scale;
    const int bucket = GlyphCache::Bucket(pixelSize);
    const float f = pixelSize / static_cast<float>(bucket);  // bitmap pixels → target pixels

    // Text runs along the image of +x, always upright: "down the page" is
    // +x turned a quarter towards +y in pixels, whatever the transform mirrors.
    Vec2 ex = t.ApplyVector({1.0f, 0.0f}).Normalized();
    if (ex == Vec2{}) return;
    Vec2 ey{-ex.y, ex.x};
    // True only for text running straight to the right; turned text keeps its exact positions.
    const bool axisAligned = std::fabs(ex.y) < 1e-4f && ex.x > 0.0f;

    float bx = 0.0f, by = 0.0f;  // block's top-left relative to the anchor, text units
    // The anchor is the block's left edge and top unless the alignment moves it: a centred block
    // 80 wide starts 40 to the left of the anchor.
    if (style.hAlign == HAlign::Center) bx = -layout.width * 0.5f;
    if (style.hAlign == HAlign::Right) bx = -layout.width;
    if (style.vAlign == VAlign::Middle) by = -layout.height * 0.5f;
    if (style.vAlign == VAlign::Bottom) by = -layout.height;
    Vec2 origin = t.Apply(anchor);
    // The shift is along the text's own axes, so a shadow turns with its text.
    Vec2 shiftPx = (ex * shift.x + ey * shift.y) * scale;

    GlyphCache& cache = Glyphs();
    // Visible region for culling whole glyphs.
    for (const PlacedGlyph& g : layout.glyphs) {
        const GlyphCache::Glyph* glyph = cache.Get(font, g.codepoint, g.bold, bucket, outlinePixels);
        // Glyphs with no picture are skipped; the layout has already set the positions of the ones
        // after them.
        if (!glyph || !glyph->texture) continue;
        float lx = (bx + g.x) * scale, ly = (by + g.baseline) * scale;
        Vec2 pen = origin + shiftPx + ex * lx + ey * ly;
        // Whole-pixel pens keep upright text even; rounding turned text would make its glyphs step
        // off the baseline.
        if (axisAligned) pen = {std::round(pen.x), std::round(pen.y)};
        // The glyph's offsets and size are in bitmap pixels, so f brings them to target pixels,
        // while layout positions were scaled by scale.
        Vec2 p0 = pen + ex * (glyph->offsetX * f) + ey * (glyph->offsetY * f);
        Vec2 dx = ex * (glyph->width * f), dy = ey * (glyph->height * f);
        Vec2 p1 = p0 + dx, p2 = p0 + dx + dy, p3 = p0 + dy;
        float minX = std::min({p0.x, p1.x, p2.x, p3.x}), maxX = std::max({p0.x, p1.x, p2.x, p3.x});
        float minY = std::min({p0.y, p1.y, p2.y, p3.y}), maxY = std::max({p0.y, p1.y, p2.y, p3.y});
        if (!VisibleInPixels(minX, minY, maxX, maxY)) continue;
        // Comes before the vertex index is read below, because switching textures can empty the
        // batch.
        UseTexture(glyph->texture);
        Color c = colorOverride ? *colorOverride : g.color;
        if (colorOverride) c.a *= g.color.a;  // rims and shadows fade with their text
        const int b = static_cast<int>(batch_.vertices.size());
        batch_.vertices.push_back({p0.x, p0.y, c, glyph->u0, glyph->v0});
        batch_.vertices.push_back({p1.x, p1.y, c, glyph->u1, glyph->v0});
        batch_.vertices.push_back({p2.x, p2.y, c, glyph->u1, glyph->v1});
        batch_.vertices.push_back({p3.x, p3.y, c, glyph->u0, glyph->v1});
        batch_.indices.insert(batch_.indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
}

// --- textures and targets ---

std::shared_ptr<Texture> Canvas2D::CreateTexture(SDL_Surface* surface) {
    if (!surface) return nullptr;
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, surface);
    if (!tex) {
        Log::Error(std::string("canvas: cannot make a texture: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    // The texture gets self_ as a weak link, so it may outlive the canvas without keeping it
    // alive.
    return std::shared_ptr<Texture>(new Texture(tex, surface->w, surface->h, self_));
}

std::shared_ptr<RenderTexture> Canvas2D::CreateRenderTexture(int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::Error("canvas: render texture size must be positive");
        return nullptr;
    }
    SDL_Texture* tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!tex) {
        Log::Error(std::string("canvas: cannot make a render texture: ") + SDL_GetError());
        return nullptr;
    }
    std::shared_ptr<RenderTexture> rt(new RenderTexture(tex, width, height, self_));
    // Recorded per texture, since DrawQuad uses it to prepare the tint and EndTarget to decide
    // whether to convert the pixels.
    rt->premultiplied_ = customBlend_;
    SDL_SetTextureBlendMode(tex, customBlend_ ? PremultipliedBlend() : SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    return rt;
}

// Redirects drawing into the texture until the matching EndTarget, with a fresh identity transform
// and no clip. On false nothing was pushed, so EndTarget must not be called. The target is kept by
// plain pointer and has to live until EndTarget.
bool Canvas2D::BeginTarget(RenderTexture& target, std::optional<Color> clear) {
    SDL_Texture* handle = target.Handle();
    if (!handle) return false;
    // What is queued belongs to the previous target and must be drawn before the switch.
    Flush();
    batchTexture_ = nullptr;
    if (SDL_SetRenderTarget(renderer_, handle) != 0) {
        Log::Error(std::string("canvas: cannot draw into a render texture: ") + SDL_GetError());
        if (!targets_.empty()) SDL_SetRenderTarget(renderer_, targets_.back().target->Handle());
        return false;
    }
    // The outer stacks move into the entry, and EndTarget moves them back.
    targets_.push_back({&target, std::move(transforms_), std::move(clips_)});
    transforms_.assign(1, Affine2D{});
    clips_.assign(1, std::nullopt);
    ApplyClip();
    if (clear) Clear(*clear);
    return true;
}

void Canvas2D::EndTarget() {
    if (targets_.empty()) {
        Log::Warning("canvas: EndTarget without BeginTarget");
        return;
    }
    // The last triangles must land in this texture before its pixels are read and the target
    // changes.
    Flush();
    batchTexture_ = nullptr;
    TargetState state = std::move(targets_.back());
    RenderTexture& rt = *state.target;
    if (!rt.premultiplied_) {
        // Blending into a transparent texture leaves colours multiplied by
        // their alpha; undo that so the picture blends straight.
        int w = rt.Width(), h = rt.Height();
        std::vector<Uint32> px(static_cast<size_t>(w) * h);
        // Reads from the current target, so this has to happen before the switch back further
        // down.
        if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4) == 0) {
            for (Uint32& p : px) {
                Uint32 a = p >> 24;
                // Alpha 0 would divide by zero and has no colour to recover; at 255 the division
                // changes nothing.
                if (a == 0 || a == 255) continue;
                // Divides by alpha with rounding: colour 64 at alpha 128 gives (16320 + 64) / 128
                // = 128. The cap keeps a channel larger than its alpha from spilling into the next
                // one.
                auto un = [a](Uint32 c) { return std::min<Uint32>(255, (c * 255 + a / 2) / a); };
                p = (a << 24) | (un((p >> 16) & 0xff) << 16) | (un((p >> 8) & 0xff) << 8) | un(p & 0xff);
            }
            SDL_UpdateTexture(rt.texture_, nullptr, px.data(), w * 4);
        }
    }
    targets_.pop_back();
    // Back to the enclosing target, or to the window or surface when this was the outermost.
    SDL_SetRenderTarget(renderer_, targets_.empty() ? nullptr : targets_.back().target->Handle());
    transforms_ = std::move(state.transforms);
    clips_ = std::move(state.clips);
    // The renderer's clip must match the restored stack before anything else is drawn.
    ApplyClip();
}

// --- reading back ---

bool Canvas2D::ReadPixels(std::vector<std::uint32_t>& rgba, int& width, int& height) {
    Flush();
    width = Width();
    height = Height();
    if (width <= 0 || height <= 0) return false;
    rgba.resize(static_cast<size_t>(width) * height);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA8888, rgba.data(), width * 4) != 0) {
        Log::Error(std::string("canvas: cannot read pixels: ") + SDL_GetError());
        return false;
    }
    // Render textures keep their real alpha; only the frame itself is made opaque, so 0x102030FE
    // becomes 0x102030FF.
    if (targets_.empty() && opaqueFrame_) {
        // Blending rounds the alpha of an opaque picture down by a step or
        // two here and there; a screenshot of an opaque frame is opaque.
        for (std::uint32_t& p : rgba) p |= 0xFFu;
    }
    return true;
}

// Saves whatever ReadPixels sees, so inside a render target the file holds that target and not the
// frame.
bool Canvas2D::SavePng(const std::string& path) {
    std::vector<std::uint32_t> px;
    int w = 0, h = 0;
    if (!ReadPixels(px, w, h)) return false;
    return ink::SavePng(path, px, w, h);
}

}  // namespace ink
