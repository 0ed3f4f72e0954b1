/*
 * Puts a piece's kind into words for the player and tests a level against the rules. CheckRules
 * goes from the cheap whole-level numbers to the counts, then to each piece alone, then to pairs
 * of pieces and last to the proof stroke, and returns at the first rule broken. The order matters:
 * the pair tests do geometry on positions, sizes and corners that the pass over single pieces has
 * already found finite and in range. The geometry helpers keep no state.
 */
#include "editor/shared_level.h"

#include <algorithm>
#include <cmath>

#include "level/level.h"
#include "level/world_theme.h"

namespace game::editor {

// Named puts the word after "a" or "an", so each is lower case and never empty. A number outside
// the enum falls through to "piece".
const char* PieceName(PieceKind kind) {
    switch (kind) {
        case PieceKind::Dog:
            return "dog";
        case PieceKind::Hive:
            return "hive";
        case PieceKind::Block:
            return "block";
        case PieceKind::Post:
            return "post";
        case PieceKind::Ledge:
            return "ledge";
        case PieceKind::Bough:
            return "bough";
        case PieceKind::Slope:
            return "slope";
        case PieceKind::Lava:
            return "lava pool";
        case PieceKind::Water:
            return "water pool";
        case PieceKind::Spikes:
            return "row of spikes";
        case PieceKind::Bomb:
            return "bomb";
        case PieceKind::Spider:
            return "spider";
        case PieceKind::Balloon:
            return "balloon";
        case PieceKind::Ball:
            return "spiked ball";
        case PieceKind::Crate:
            return "crate";
        case PieceKind::Glass:
            return "glass pane";
        case PieceKind::Fan:
            return "fan";
        case PieceKind::EdgeWall:
            return "screen-edge wall";
        case PieceKind::Rope:
            return "swinging log";
        case PieceKind::Wheel:
            return "wheel";
    }
    return "piece";
}

// A slope answers false because its extent comes from its corners. CheckRules bounds the size, and
// HalfBounds and InsideSolid use it, only for the kinds listed here.
bool PieceHasSize(PieceKind kind) {
    switch (kind) {
        case PieceKind::Block:
        case PieceKind::Post:
        case PieceKind::Ledge:
        case PieceKind::Bough:
        case PieceKind::Lava:
        case PieceKind::Water:
        case PieceKind::Spikes:
            return true;
        default:
            return false;
    }
}

namespace {

// Ground and pools: what other pieces stand on, hang from or fall into, and
// may run on past the screen's edges.
bool IsGround(PieceKind kind) { return PieceHasSize(kind) || kind == PieceKind::Slope || kind == PieceKind::EdgeWall; }

// Counts from one for the player: index 3 with a hive gives "piece 4 (a hive)".
std::string Named(std::size_t index, PieceKind kind) {
    const std::string name = PieceName(kind);
    const bool vowel = name[0] == 'a' || name[0] == 'e' || name[0] == 'i' || name[0] == 'o' || name[0] == 'u';
    return "piece " + std::to_string(index + 1) + " (" + (vowel ? "an " : "a ") + name + ")";
}

// The point `p` in the frame of piece `q` (its position and rotation undone).
ink::Vec2 ToLocal(const Piece& q, ink::Vec2 p) {
    // The angle is negated to undo a counter-clockwise turn. With `q` turned 90 degrees, a point
    // one unit above it comes out at (1, 0), on the piece's own x axis.
    const float a = -q.rotation * 3.14159265f / 180.0f;
    const float dx = p.x - q.position.x, dy = p.y - q.position.y;
    return {dx * std::cos(a) - dy * std::sin(a), dx * std::sin(a) + dy * std::cos(a)};
}

// Even-odd rule: each edge crossed to the right of `p` flips the answer. With no corners the index
// `j` wraps round, but the loop never runs and the result is false.
bool InsidePolygon(const std::vector<ink::Vec2>& poly, ink::Vec2 p) {
    bool in = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const ink::Vec2 a = poly[i], b = poly[j];
        // The first test is false for a level edge, so the division never has a zero divisor. It
        // also counts a corner shared by two edges once, not twice, when the outline passes
        // through the height of `p`.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

// Whether `p` lies well inside solid piece `q` (a margin of a few
// hundredths: a dog standing on a block touches it, and is not inside).
bool InsideSolid(const Piece& q, ink::Vec2 p) {
    constexpr float kMargin = 0.05f;
    const ink::Vec2 l = ToLocal(q, p);
    if (q.kind == PieceKind::Slope) return InsidePolygon(q.points, l);
    // Spikes stand on their position rather than around it, so the centred box below does not fit
    // them. An edge wall has no size and so holds nothing.
    if (!PieceHasSize(q.kind) || q.kind == PieceKind::Spikes) return false;
    return std::abs(l.x) < q.size.x / 2 - kMargin && std::abs(l.y) < q.size.y / 2 - kMargin;
}

// Half the extent of a piece's axis-aligned bounds.
ink::Vec2 HalfBounds(const Piece& p) {
    if (p.kind == PieceKind::Slope) {
        float hx = 0, hy = 0;
        for (ink::Vec2 c : p.points) {
            hx = std::max(hx, std::abs(c.x));
            hy = std::max(hy, std::abs(c.y));
        }
        // The radius covers the corners at any rotation, so the angle is not needed: corners
        // reaching 3 across and 4 up give 5 both ways.
        const float r = std::hypot(hx, hy);
        return {r, r};
    }
    // A kind without a size counts as a point, so its centre alone decides whether it is in sight.
    if (!PieceHasSize(p.kind)) return {0, 0};
    // A 4 by 1 plank turned 90 degrees gives about (0.5, 2): width and height change places.
    const float a = p.rotation * 3.14159265f / 180.0f;
    const float c = std::abs(std::cos(a)), s = std::abs(std::sin(a));
    return {(p.size.x * c + p.size.y * s) / 2, (p.size.x * s + p.size.y * c) / 2};
}

bool Finite(ink::Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

std::string CheckRules(const SharedLevel& level) {
    using namespace rules;
    if (!std::isfinite(level.clockSeconds) || level.clockSeconds < kMinClockSeconds ||
        level.clockSeconds > kMaxClockSeconds)
        return "the level has a clock of " + std::to_string(static_cast<int>(level.clockSeconds)) +
               " s; the clock runs from " + std::to_string(static_cast<int>(kMinClockSeconds)) + " to " +
               std::to_string(static_cast<int>(kMaxClockSeconds)) + " s";
    if (level.budget < kMinBudget || level.budget > kMaxBudget)
        return "the level has an ink budget of " + std::to_string(level.budget) + " points; a level's budget is " +
               std::to_string(kMinBudget) + " to " + std::to_string(kMaxBudget) + " points";
    // The index starts at zero and the message counts from one, so index 5 is refused as "world
    // 6".
    if (level.world < 0 || level.world >= static_cast<int>(WorldTheme::All().size()))
        return "the level has a world the game does not have (world " + std::to_string(level.world + 1) + ")";
    // Also bounds the pair loop below, whose work grows with the square of the count: 48 pieces
    // make at most 2,256 pairs.
    if (static_cast<int>(level.pieces.size()) > kMaxPieces)
        return "the level has " + std::to_string(level.pieces.size()) + " pieces; a level holds at most " +
               std::to_string(kMaxPieces);
    int dogs = 0, hives = 0;
    for (const Piece& p : level.pieces) {
        dogs += p.kind == PieceKind::Dog;
        hives += p.kind == PieceKind::Hive;
    }
    if (dogs < kMinDogs) return "the level has no dog to shield";
    if (dogs > kMaxDogs)
        return "the level has " + std::to_string(dogs) + " dogs; a level has at most " + std::to_string(kMaxDogs);
    // Hives have no lower bound here, unlike dogs.
    if (hives > Level::kMaxHives)
        return "the level has " + std::to_string(hives) + " hives; a level holds at most " +
               std::to_string(Level::kMaxHives);
    for (std::size_t i = 0; i < level.pieces.size(); ++i) {
        const Piece& p = level.pieces[i];
        // Must come before the range tests: a NaN compares false with both bounds and would pass
        // them. Every kind is tested, even for numbers it does not use.
        if (!Finite(p.position) || !Finite(p.size) || !std::isfinite(p.rotation) || !std::isfinite(p.param) ||
            !std::isfinite(p.param2))
            return Named(i, p.kind) + " has a number that is not one";
        if (PieceHasSize(p.kind) &&
            (p.size.x < kMinSize || p.size.y < kMinSize || p.size.x > kMaxSize || p.size.y > kMaxSize))
            return Named(i, p.kind) + " is too small or too large";
        if (p.kind == PieceKind::Slope) {
            if (p.points.size() < 3 || static_cast<int>(p.points.size()) > kMaxSlopeCorners)
                return Named(i, p.kind) + " has " + std::to_string(p.points.size()) + " corners; a slope has 3 to " +
                       std::to_string(kMaxSlopeCorners);
            // Corners are relative to the position, so the limit is a distance from it on each
            // axis.
            for (ink::Vec2 c : p.points)
                if (!Finite(c) || std::abs(c.x) > kMaxSize || std::abs(c.y) > kMaxSize)
                    return Named(i, p.kind) + " is too small or too large";
        }
        // Where the piece may be: its centre on the screen (ground and walls
        // may run on a little past its edges and bottom), and something of
        // it in sight.
        const bool ground = IsGround(p.kind);
        // A dog's centre may reach x = 4.5 and y = -8, a block's x = 6 and y = -9.5. The top stays
        // at 8 for both.
        const float maxX = kHalfWidth + (ground ? kReach : 0.0f);
        const float minY = -kHalfHeight - (ground ? kReach : 0.0f);
        const ink::Vec2 half = HalfBounds(p);
        // An unturned block at x = 6 passes when 4 wide, as its left edge is at 4, but not when 2
        // wide, with that edge at 5.
        if (std::abs(p.position.x) > maxX || p.position.y < minY || p.position.y > kHalfHeight ||
            p.position.x + half.x < -kHalfWidth || p.position.x - half.x > kHalfWidth ||
            p.position.y + half.y < -kHalfHeight)
            return Named(i, p.kind) + " lies outside the playfield";
        // The link is a zero-based index into this same list, so reordering the pieces means
        // renumbering the links. A balloon cannot hold itself.
        if (p.kind == PieceKind::Balloon && p.link != -1 &&
            (p.link < 0 || p.link >= static_cast<int>(level.pieces.size()) || p.link == static_cast<int>(i)))
            return Named(i, p.kind) + " holds a piece the level does not have";
        if (p.kind == PieceKind::EdgeWall && p.flag != 0 && p.flag != 1)
            return Named(i, p.kind) + " stands on neither edge";
    }
    // No piece inside another: nothing that moves or threatens starts inside
    // ground or a pool, and no two of them share a place.
    for (std::size_t i = 0; i < level.pieces.size(); ++i) {
        const Piece& p = level.pieces[i];
        // Ground may overlap ground, so it is only ever the outer piece `q` here.
        if (IsGround(p.kind)) continue;
        for (std::size_t j = 0; j < level.pieces.size(); ++j) {
            if (j == i) continue;
            const Piece& q = level.pieces[j];
            // Against ground only the centre of `p` counts, so its edges may overlap. Two other
            // pieces need centres 0.2 apart: (0, 0) and (0.1, 0.1) are about 0.14 apart and
            // refused. `j < i` tests such a pair once and names the later piece first.
            if (IsGround(q.kind) ? InsideSolid(q, p.position)
                                 : j < i && std::hypot(p.position.x - q.position.x, p.position.y - q.position.y) < 0.2f)
                return Named(i, p.kind) + " lies inside " + Named(j, q.kind);
        }
    }
    if (static_cast<int>(level.proof.size()) > kMaxProofPoints)
        return "the proof stroke has " + std::to_string(level.proof.size()) + " points; a stroke has at most " +
               std::to_string(kMaxProofPoints);
    // The stroke gets no reach past the edges, and an empty one passes.
    for (ink::Vec2 v : level.proof)
        if (!Finite(v) || std::abs(v.x) > kHalfWidth || std::abs(v.y) > kHalfHeight)
            return "the proof stroke leaves the playfield";
    return "";
}

}  // namespace game::editor
