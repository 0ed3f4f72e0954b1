#include "level/line_shape.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace game::line_shape {

using ink::Vec2;

namespace {

// How far Box2D fattens each piece's box in the broad phase (world units).
constexpr float kBroadPhaseMargin = 0.1f;
// Grid of the fold count: about a stroke segment's size.
constexpr float kFoldCell = 0.5f;
// The coverage grid starts at half the line width and coarsens (doubling)
// until the cells and the rectangles fit these bounds.
constexpr std::size_t kMaxCoverageCells = 400000;
constexpr float kMinCell = 0.02f;

bool Finite(Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

std::uint64_t CellKey(std::int64_t ix, std::int64_t iy) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(ix)) << 32) |
           static_cast<std::uint32_t>(static_cast<std::int32_t>(iy));
}

struct Box {
    Vec2 lo, hi;
};

Box SegmentBox(Vec2 a, Vec2 b, float pad) {
    return {{std::min(a.x, b.x) - pad, std::min(a.y, b.y) - pad}, {std::max(a.x, b.x) + pad, std::max(a.y, b.y) + pad}};
}

bool Overlap(const Box& a, const Box& b) {
    return a.lo.x <= b.hi.x && b.lo.x <= a.hi.x && a.lo.y <= b.hi.y && b.lo.y <= a.hi.y;
}

float DistanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float len2 = ab.x * ab.x + ab.y * ab.y;
    float t = len2 > 0.0f ? ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    return ink::Distance(p, a + ab * t);
}

// The covered cells of the line on a grid of `cell`; false when there would
// be more than kMaxCoverageCells.
bool CoveredCells(const std::vector<Vec2>& q, float halfWidth, float cell, std::vector<std::pair<int, int>>& out) {
    std::unordered_set<std::uint64_t> seen;
    out.clear();
    const float reach = halfWidth + cell * 0.5f;
    auto mark = [&](std::int64_t ix, std::int64_t iy) {
        if (seen.insert(CellKey(ix, iy)).second) out.emplace_back(static_cast<int>(iy), static_cast<int>(ix));
    };
    for (std::size_t i = 0; i < q.size(); ++i) {
        const Vec2 a = q[i];
        const Vec2 b = i + 1 < q.size() ? q[i + 1] : q[i];
        if (!Finite(a) || !Finite(b)) continue;
        const Box box = SegmentBox(a, b, halfWidth);
        const auto x0 = static_cast<std::int64_t>(std::floor(box.lo.x / cell));
        const auto x1 = static_cast<std::int64_t>(std::floor(box.hi.x / cell));
        const auto y0 = static_cast<std::int64_t>(std::floor(box.lo.y / cell));
        const auto y1 = static_cast<std::int64_t>(std::floor(box.hi.y / cell));
        if ((x1 - x0 + 1) * (y1 - y0 + 1) > static_cast<std::int64_t>(kMaxCoverageCells)) return false;
        for (std::int64_t iy = y0; iy <= y1; ++iy)
            for (std::int64_t ix = x0; ix <= x1; ++ix) {
                const Vec2 c{(static_cast<float>(ix) + 0.5f) * cell, (static_cast<float>(iy) + 0.5f) * cell};
                if (DistanceToSegment(c, a, b) <= reach) mark(ix, iy);
            }
        if (out.size() > kMaxCoverageCells) return false;
    }
    return true;
}

struct Rect {
    int x0, x1, y0, y1;  // cells, inclusive
};

// Runs of cells along each row, then runs of equal rows stacked upwards.
std::vector<Rect> MergeCells(std::vector<std::pair<int, int>>& cells) {
    std::sort(cells.begin(), cells.end());
    std::vector<Rect> done;
    std::map<std::pair<int, int>, Rect> open;  // by (x0, x1): a rectangle that may grow a row
    std::size_t i = 0;
    while (i < cells.size()) {
        const int y = cells[i].first;
        std::map<std::pair<int, int>, Rect> next;
        while (i < cells.size() && cells[i].first == y) {
            const int x0 = cells[i].second;
            int x1 = x0;
            while (i + 1 < cells.size() && cells[i + 1].first == y && cells[i + 1].second == x1 + 1) {
                ++x1;
                ++i;
            }
            ++i;
            auto it = open.find({x0, x1});
            if (it != open.end() && it->second.y1 == y - 1) {
                Rect r = it->second;
                r.y1 = y;
                open.erase(it);
                next.emplace(std::make_pair(x0, x1), r);
            } else {
                next.emplace(std::make_pair(x0, x1), Rect{x0, x1, y, y});
            }
        }
        for (auto& [key, r] : open) done.push_back(r);
        open = std::move(next);
    }
    for (auto& [key, r] : open) done.push_back(r);
    return done;
}

}  // namespace

bool NeedsSimplifiedShape(const std::vector<Vec2>& q, float halfWidth) {
    if (q.size() > kMaxExactPoints) return true;
    if (q.size() < 4) return false;
    const float pad = std::max(0.0f, halfWidth) + kBroadPhaseMargin;
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> grid;
    std::vector<Box> boxes(q.size() - 1);
    std::vector<std::uint32_t> stamp(q.size() - 1, UINT32_MAX);
    std::size_t pairs = 0;
    for (std::uint32_t i = 0; i + 1 < q.size(); ++i) {
        if (!Finite(q[i]) || !Finite(q[i + 1])) continue;
        boxes[i] = SegmentBox(q[i], q[i + 1], pad);
        const auto x0 = static_cast<std::int64_t>(std::floor(boxes[i].lo.x / kFoldCell));
        const auto x1 = static_cast<std::int64_t>(std::floor(boxes[i].hi.x / kFoldCell));
        const auto y0 = static_cast<std::int64_t>(std::floor(boxes[i].lo.y / kFoldCell));
        const auto y1 = static_cast<std::int64_t>(std::floor(boxes[i].hi.y / kFoldCell));
        // A single segment across a large part of the world is no fold.
        if ((x1 - x0 + 1) * (y1 - y0 + 1) > 4096) continue;
        for (std::int64_t iy = y0; iy <= y1; ++iy)
            for (std::int64_t ix = x0; ix <= x1; ++ix) {
                std::vector<std::uint32_t>& here = grid[CellKey(ix, iy)];
                for (std::uint32_t j : here) {
                    // Neighbours along the line always touch: no fold.
                    if (j + 2 >= i || stamp[j] == i) continue;
                    stamp[j] = i;
                    if (Overlap(boxes[i], boxes[j]) && ++pairs > kMaxFoldPairs) return true;
                }
                here.push_back(i);
            }
    }
    return false;
}

std::vector<ink::ConvexPiece> CoverageShape(const std::vector<Vec2>& q, float halfWidth) {
    std::vector<ink::ConvexPiece> pieces;
    if (q.empty() || !(halfWidth > 0.0f) || !std::isfinite(halfWidth)) return pieces;
    std::vector<std::pair<int, int>> cells;
    // Coarser and coarser until the shape fits its bounds (a bounded number
    // of doublings: the world itself is bounded).
    for (float cell = std::max(kMinCell, halfWidth); cell < ink::kMaxWorldExtent; cell *= 2.0f) {
        if (!CoveredCells(q, halfWidth, cell, cells)) continue;
        std::vector<Rect> rects = MergeCells(cells);
        if (rects.size() > kMaxPieces) continue;
        pieces.reserve(rects.size());
        for (const Rect& r : rects) {
            ink::ConvexPiece p;
            const float x0 = static_cast<float>(r.x0) * cell, x1 = static_cast<float>(r.x1 + 1) * cell;
            const float y0 = static_cast<float>(r.y0) * cell, y1 = static_cast<float>(r.y1 + 1) * cell;
            p.v[0] = {x0, y0};
            p.v[1] = {x1, y0};
            p.v[2] = {x1, y1};
            p.v[3] = {x0, y1};
            p.count = 4;
            pieces.push_back(p);
        }
        return pieces;
    }
    return pieces;
}

}  // namespace game::line_shape
