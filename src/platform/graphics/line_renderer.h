// LineRenderer: a thick stroke through a list of points, in its object's local
// space or in world space, with widths and colours interpolated from start to
// end, round joins and caps. Optional dashes (for hint drawings): each dash,
// round ends included, is dashLength long, and gaps stay gapLength wide.
// A translucent line keeps an even opacity along its whole length.
#pragma once

#include <memory>
#include <vector>

#include "platform/graphics/renderer.h"

namespace ink {

class Canvas2D;
class RenderTexture;

class LineRenderer : public Renderer {
  public:
    const char* TypeName() const override { return "LineRenderer"; }

    bool useWorldSpace = true;
    float startWidth = 0.1f;  // world units
    float endWidth = 0.1f;
    Color startColor{0, 0, 0, 1};
    Color endColor{0, 0, 0, 1};
    Color materialColor{1, 1, 1, 1};  // the line's material tint, multiplied in
    float dashLength = 0.0f;          // > 0 draws dashes of this length...
    float gapLength = 0.0f;           // ...separated by gaps of this length
    bool loop = false;

    int positionCount() const { return static_cast<int>(points_.size()); }
    void SetPositionCount(int n);
    void SetPosition(int index, Vec3 p);
    Vec3 GetPosition(int index) const;
    void SetPositions(const std::vector<Vec3>& pts);
    const std::vector<Vec3>& positions() const { return points_; }

    void Draw(DrawContext& ctx) override;

  private:
    void Stroke(Canvas2D& c, Color c0, Color c1);
    bool DrawThroughLayer(Canvas2D& c, Color c0, Color c1, float opacity);
    std::vector<Vec3> points_;
    // A translucent line is drawn opaque into this layer, then laid over the
    // scene at its opacity, so that its overlapping joins do not darken.
    std::shared_ptr<RenderTexture> layer_;
    const void* layerCanvas_ = nullptr;
};

}  // namespace ink
