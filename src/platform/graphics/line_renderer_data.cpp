/*
 * Edits a line's point list by count and index; a write outside the list is ignored, a read
 * outside it gives a default vector, and a negative count empties it.
 */
#include "platform/graphics/line_renderer.h"

namespace ink {

void LineRenderer::SetPositionCount(int n) { points_.resize(n > 0 ? static_cast<std::size_t>(n) : 0u); }

void LineRenderer::SetPosition(int index, Vec3 p) {
    if (index >= 0 && index < positionCount()) points_[static_cast<std::size_t>(index)] = p;
}

Vec3 LineRenderer::GetPosition(int index) const {
    if (index >= 0 && index < positionCount()) return points_[static_cast<std::size_t>(index)];
    return {};
}

void LineRenderer::SetPositions(const std::vector<Vec3>& pts) { points_ = pts; }

}  // namespace ink
