/*
 * Builds finger strokes that could shelter a level's dogs from its bees, and varies strokes that
 * already exist. TargetsOf reduces the level to a body box and a floor height; each family
 * function runs through a grid of sizes around that target and hands its strokes to a Sink, which
 * rounds them, drops those StrokeProblem objects to and keeps the rest as candidates. Dedupe then
 * thins the list. Perturb and SturdierShapes start from a finished stroke instead and put their
 * variants through the same drawability test. Whether a candidate wins is not decided here.
 */
#include "app/solver/candidates.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <set>

namespace game::solver {

using ink::Vec2;

// --- polylines -------------------------------------------------------------------

float StrokeLength(const Stroke& s) {
    float len = 0.0f;
    for (std::size_t i = 1; i < s.size(); ++i) len += ink::Distance(s[i - 1], s[i]);
    return len;
}

// Spaces points evenly along the length of s and keeps both ends exactly. The count is rounded
// down, so the spacing can come out wider than step: a length of 1.0 with step 0.3 gives 4 points
// 0.333 apart. A stroke shorter than step keeps just its two ends. Inner corners are cut unless a
// point falls on them, so Polyline resamples leg by leg.
Stroke Resample(const Stroke& s, float step) {
    if (s.size() < 2 || step <= 0.0f) return s;
    const float total = StrokeLength(s);
    const int n = std::max(2, static_cast<int>(total / step) + 1);
    const float spacing = total / static_cast<float>(n - 1);
    Stroke out{s.front()};
    std::size_t seg = 1;
    float segStart = 0.0f;  // length along s where segment seg starts
    for (int i = 1; i < n - 1; ++i) {
        const float at = spacing * static_cast<float>(i);
        // Both at and segStart only grow, so seg never moves back and one pass over s serves all
        // output points. The bound keeps seg on the last segment when rounding puts at slightly
        // past the end.
        while (seg < s.size() - 1 && segStart + ink::Distance(s[seg - 1], s[seg]) < at) {
            segStart += ink::Distance(s[seg - 1], s[seg]);
            ++seg;
        }
        const float len = ink::Distance(s[seg - 1], s[seg]);
        const float t = len > 1e-6f ? std::clamp((at - segStart) / len, 0.0f, 1.0f) : 0.0f;
        out.push_back(ink::Lerp(s[seg - 1], s[seg], t));
    }
    out.push_back(s.back());
    return out;
}

Stroke Ellipse(Vec2 c, float a, float b, float fromDeg, float toDeg, float step) {
    // Dense first, then even spacing along the curve.
    Stroke dense;
    // Two steps per degree: a half turn gives 360 short chords. Equal angles are not equal
    // distances on a flat ellipse, hence the second pass through Resample. With toDeg below
    // fromDeg the curve runs clockwise, so 180 to 0 goes over the top from left to right.
    const int n = std::max(8, static_cast<int>(std::abs(toDeg - fromDeg) * 2.0f));
    for (int i = 0; i <= n; ++i) {
        const float t = (fromDeg + (toDeg - fromDeg) * static_cast<float>(i) / static_cast<float>(n)) * ink::kDegToRad;
        dense.push_back({c.x + a * std::cos(t), c.y + b * std::sin(t)});
    }
    return Resample(dense, step);
}

Stroke Arc(Vec2 centre, float radius, float fromDeg, float toDeg, float step) {
    return Ellipse(centre, radius, radius, fromDeg, toDeg, step);
}

Stroke Polyline(const std::vector<Vec2>& corners, float step) {
    Stroke out;
    for (std::size_t i = 1; i < corners.size(); ++i) {
        Stroke seg = Resample({corners[i - 1], corners[i]}, step);
        // Each leg after the first starts on the corner where the previous one ended, so its first
        // point is left out to avoid a doubled point.
        out.insert(out.end(), out.empty() ? seg.begin() : seg.begin() + 1, seg.end());
    }
    if (corners.size() == 1) out = corners;
    return out;
}

Bounds BoundsOf(const Stroke& s) {
    Bounds b;
    for (Vec2 p : s) b.Add(p);
    return b;
}

// --- drawability ---------------------------------------------------------------------

namespace {

const Playfield kField;

// Ground, lava, water: solid scenery from the bottom of the view up to a top
// below the HUD (the screen-edge walls reach past it and are no floor).
bool IsFloor(const ColliderBox& c) {
    return !c.trigger && !c.moving && !c.transient && c.bounds.min.y <= kField.bottom + 0.01f &&
           c.bounds.max.y < kField.top;
}

}  // namespace

// The highest floor top at x, or nothing where no floor lies there. Callers must handle the empty
// case: StrokeProblem then skips its floor test and FootAt picks a hanging foot.
std::optional<float> FloorAt(const LevelInfo& level, float x) {
    std::optional<float> top;
    for (const ColliderBox& c : level.colliders) {
        if (!IsFloor(c)) continue;
        std::optional<float> t = c.TopAt(x);
        if (t && (!top || *t > *top)) top = t;
    }
    return top;
}

// Returns the first reason a stroke can't be drawn, or an empty string when it can. Points are
// checked against the playfield, the interface areas and the floor; after that whole segments are
// checked against colliders and dogs, so an obstacle between two good points is found too.
// Passable colliders are skipped, the dogs' parts are not.
std::string StrokeProblem(const Stroke& s, const LevelInfo& level, float clearance) {
    char buf[160];
    if (s.size() < 2) return "fewer than two points";
    if (StrokeLength(s) < 0.3f) return "shorter than a finger's flick";
    for (Vec2 p : s) {
        // A NaN coordinate makes the length above NaN as well, and NaN < 0.3 is false, so such a
        // stroke gets past that test and is caught here.
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return "a point is not a number";
        if (!kField.Contains(p, 0.1f)) {
            std::snprintf(buf, sizeof buf, "(%.2f, %.2f) is off the playfield", p.x, p.y);
            return buf;
        }
        for (const Bounds& ui : level.interfaceAreas) {
            if (ui.Contains(p, clearance)) {
                std::snprintf(buf, sizeof buf, "(%.2f, %.2f) is on an interface area", p.x, p.y);
                return buf;
            }
        }
        // The point must clear the floor by 0.05: over a floor at 1.00 a point at 1.04 is refused
        // and one at 1.06 passes.
        if (std::optional<float> floor = FloorAt(level, p.x); floor && p.y < *floor + 0.05f) {
            std::snprintf(buf, sizeof buf, "(%.2f, %.2f) is below the floor at %.2f", p.x, p.y, *floor);
            return buf;
        }
    }
    auto blocked = [&](const ColliderBox& c, const std::string& what) -> std::string {
        for (std::size_t i = 1; i < s.size(); ++i) {
            if (c.Crosses(s[i - 1], s[i], clearance)) {
                std::snprintf(buf, sizeof buf, "segment %zu runs into %s", i, what.c_str());
                return buf;
            }
        }
        if (s.size() == 1 && c.Contains(s[0], clearance)) return "the point is inside " + what;
        return "";
    };
    for (const ColliderBox& c : level.colliders) {
        if (c.passable) continue;
        if (std::string e = blocked(c, c.object.empty() ? "a collider" : c.object); !e.empty()) return e;
    }
    for (const DogInfo& d : level.dogs)
        for (const ColliderBox& part : d.parts)
            if (std::string e = blocked(part, "dog " + d.id); !e.empty()) return e;
    return "";
}

// Rounding can move a point by up to 0.0005 on each axis, enough to tip a borderline stroke either
// way, so it comes before the test: what is tested is what is stored. A refused stroke leaves out
// untouched and its reason is returned.
std::string AddIfDrawable(std::vector<Candidate>& out, const LevelInfo& level, const std::string& family,
                          const std::string& label, Stroke s) {
    // Hints keep three decimals: play exactly the points a hint would hold.
    for (Vec2& p : s) p = {std::round(p.x * 1000.0f) / 1000.0f, std::round(p.y * 1000.0f) / 1000.0f};
    if (std::string why = StrokeProblem(s, level); !why.empty()) return why;
    out.push_back({family, label, std::move(s)});
    return "";
}

// The targets hold pointers into level.dogs, so the level must outlive them and its dog list must
// not change meanwhile. A level without dogs gives no target and so no candidates.
std::vector<ShelterTarget> TargetsOf(const LevelInfo& level) {
    std::vector<ShelterTarget> out;
    if (level.dogs.size() == 1) {
        ShelterTarget t;
        t.body = level.dogs[0].body;
        t.floor = level.dogs[0].floor;
        t.dogs = {&level.dogs[0]};
        out.push_back(t);
        return out;
    }
    // Bees pick any dog, so with several dogs only a shelter over all of them can win.
    ShelterTarget all;
    all.floor = 1e9f;
    for (const DogInfo& d : level.dogs) {
        all.body.Add(d.body);
        all.floor = std::min(all.floor, d.floor);
        all.dogs.push_back(&d);
    }
    if (!level.dogs.empty()) out.push_back(all);
    return out;
}

// --- families ----------------------------------------------------------------------------

namespace {

// The parameters are doubles, so an integer such as side is converted and must be printed with
// %.0f, not %d. Arguments the format doesn't use are ignored, and text beyond 199 characters is
// cut off.
std::string Fmt(const char* fmt, double a = 0, double b = 0, double c = 0, double d = 0, double e = 0) {
    char buf[200];
    std::snprintf(buf, sizeof buf, fmt, a, b, c, d, e);
    return buf;
}

// What a family function writes to. The level and the output list must outlive it; with rejected
// null, as in Perturb, refused strokes vanish without a reason.
struct Sink {
    const LevelInfo& level;
    std::vector<Candidate>& out;
    std::vector<std::string>* rejected = nullptr;
    void Add(const std::string& family, const std::string& label, Stroke s) {
        if (std::string why = AddIfDrawable(out, level, family, label, std::move(s)); !why.empty() && rejected)
            rejected->push_back(family + " " + label + ": " + why);
    }
};

// The farthest corner of a dog's colliders from a point: a dome centred
// there must be at least this wide.
float Reach(const ShelterTarget& t, Vec2 from) {
    // A circle reaches as far as its centre's distance plus its radius, held in half.x; a box is
    // measured to its four corners. A dog without collider parts falls back to two opposite
    // corners of its body box.
    float r = 0.0f;
    for (const DogInfo* d : t.dogs) {
        for (const ColliderBox& p : d->parts) {
            if (p.circle) {
                r = std::max(r, ink::Distance(from, p.centre) + p.half.x);
            } else {
                for (Vec2 c : {p.bounds.min, p.bounds.max, Vec2{p.bounds.min.x, p.bounds.max.y},
                               Vec2{p.bounds.max.x, p.bounds.min.y}})
                    r = std::max(r, ink::Distance(from, c));
            }
        }
        if (d->parts.empty())
            for (Vec2 c : {d->body.min, d->body.max}) r = std::max(r, ink::Distance(from, c));
    }
    return r;
}

void Domes(const LevelInfo& level, const ShelterTarget& t, Sink& sink) {
    const float cx0 = t.body.centre().x;
    for (float dx : {-0.25f, 0.0f, 0.25f}) {
        const float cx = cx0 + dx;
        for (float lift : {kFootLift, 0.4f}) {
            // Positive spread: a cap whose feet stand out (less than half a
            // circle); negative: a horseshoe whose feet tuck in.
            for (float spread : {-12.0f, 0.0f, 10.0f, 25.0f}) {
                for (float k : {0.9f, 0.96f, 1.02f, 1.1f, 1.2f, 1.32f, 1.45f}) {
                    // The reach is measured from a point on the dogs' floor, not from the dome's
                    // own centre. With a reach of 1.0 the factor 0.9 still gives a radius of 1.02,
                    // but with a reach of 2.0 it gives 1.92, less than the reach. Domes that then
                    // run into a dog are refused by the Sink.
                    const float reach = Reach(t, {cx, t.floor});
                    const float r = reach * k + 0.12f;
                    // The arc ends at the angles 180 - spread and spread, which lie r *
                    // sin(spread) above the centre. Lowering the centre by that amount puts both
                    // feet at floor + lift for each spread: with r 2 and spread 10 the centre
                    // drops by 0.35.
                    const float cy = t.floor + lift - r * std::sin(spread * ink::kDegToRad);
                    sink.Add("dome", Fmt("centre %.2f r %.2f spread %.0f lift %.2f", cx, r, spread, lift),
                             Arc({cx, cy}, r, 180.0f - spread, spread));
                }
            }
        }
    }
    (void)level;
}

void Arches(const LevelInfo& level, const ShelterTarget& t, Sink& sink) {
    const float w = t.body.width() * 0.5f, h = t.body.max.y - t.floor;
    for (float dx : {-0.2f, 0.0f, 0.2f}) {
        const float cx = t.body.centre().x + dx;
        for (float lift : {kFootLift, 0.4f}) {
            for (float ka : {1.0f, 1.12f, 1.25f, 1.45f}) {
                for (float kb : {1.0f, 1.12f, 1.25f, 1.45f}) {
                    // The ellipse is centred at the height of the lifted feet and its vertical
                    // half-axis is shortened by the same lift, so the crown stays at floor + b
                    // whichever lift is used.
                    const float a = w * ka + 0.22f, b = h * kb + 0.2f;
                    sink.Add("arch", Fmt("centre %.2f half-width %.2f height %.2f lift %.2f", cx, a, b, lift),
                             Ellipse({cx, t.floor + lift}, a, b - lift, 180.0f, 0.0f));
                }
            }
        }
    }
    (void)level;
}

void Tents(const LevelInfo& level, const ShelterTarget& t, Sink& sink) {
    // h is the height of the dogs' box above the floor, so the apex lies rise above their heads.
    // ax shifts the apex while the feet stay, which makes one side steeper than the other.
    const float cx = t.body.centre().x, w = t.body.width() * 0.5f, h = t.body.max.y - t.floor;
    for (float spread : {0.25f, 0.5f, 0.8f, 1.1f}) {
        for (float rise : {0.3f, 0.6f, 1.0f, 1.5f}) {
            for (float ax : {-0.3f, 0.0f, 0.3f}) {
                const float y = t.floor + kFootLift;
                sink.Add("tent", Fmt("centre %.2f half-width %.2f apex %.2f", cx, w + spread, h + rise),
                         Polyline({{cx - w - spread, y}, {cx + ax, t.floor + h + rise}, {cx + w + spread, y}}));
            }
        }
    }
    (void)level;
}

// An upturned cup: two legs and a roof, with square or rounded shoulders.
Stroke CupShape(float x0, float x1, float foot0, float foot1, float roof, float corner) {
    // The corner radius is held to 0.45 of the width, so some flat roof remains, and to 0.05 less
    // than the shorter leg, so a straight part of it remains. For a cup 2 wide with a leg of 0.3,
    // a corner of 0.35 becomes 0.25. Very short legs leave a tiny or negative value, and the
    // shoulders are then drawn square.
    corner = std::min({corner, (x1 - x0) * 0.45f, roof - std::max(foot0, foot1) - 0.05f});
    if (corner <= 0.02f) return Polyline({{x0, foot0}, {x0, roof}, {x1, roof}, {x1, foot1}});
    Stroke s = Polyline({{x0, foot0}, {x0, roof - corner}});
    Stroke a = Arc({x0 + corner, roof - corner}, corner, 180.0f, 90.0f);
    // Neighbouring pieces share an end point, so each is added without its first one. The arcs
    // turn from 180 to 90 and from 90 to 0 degrees, which keeps one drawing direction: left leg,
    // roof, right leg.
    s.insert(s.end(), a.begin() + 1, a.end());
    Stroke top = Polyline({{x0 + corner, roof}, {x1 - corner, roof}});
    s.insert(s.end(), top.begin() + 1, top.end());
    Stroke b = Arc({x1 - corner, roof - corner}, corner, 90.0f, 0.0f);
    s.insert(s.end(), b.begin() + 1, b.end());
    Stroke leg = Polyline({{x1, roof - corner}, {x1, foot1}});
    s.insert(s.end(), leg.begin() + 1, leg.end());
    return s;
}

void Cups(const LevelInfo& level, const ShelterTarget& t, Sink& sink) {
    for (float gap : {0.15f, 0.3f, 0.5f}) {
        for (float head : {0.15f, 0.3f, 0.5f}) {
            for (float corner : {0.0f, 0.35f}) {
                for (float lift : {kFootLift, 0.45f}) {
                    const float x0 = t.body.min.x - gap, x1 = t.body.max.x + gap;
                    sink.Add("cup", Fmt("gap %.2f headroom %.2f corner %.2f lift %.2f", gap, head, corner, lift),
                             CupShape(x0, x1, t.floor + lift, t.floor + lift, t.body.max.y + head, corner));
                }
            }
        }
    }
    (void)level;
}

void Bars(const LevelInfo& level, const ShelterTarget& t, Sink& sink) {
    const float cx = t.body.centre().x, w = t.body.width() * 0.5f;
    for (float head : {0.2f, 0.45f, 0.8f}) {
        for (float extra : {0.1f, 0.4f, 0.8f}) {
            for (float tilt : {-20.0f, -10.0f, 0.0f, 10.0f, 20.0f}) {
                const Vec2 c{cx, t.body.max.y + head};
                // This is half the bar, so its middle stays over the dogs at any tilt. With a
                // half-width of 1.1 and a tilt of 20 one end sits 0.38 below the middle, so a
                // small head can bring it onto a dog and get it refused.
                const Vec2 d = ink::Rotate({w + extra, 0.0f}, tilt);
                sink.Add("bar", Fmt("height %.2f half-width %.2f tilt %.0f", head, w + extra, tilt),
                         Polyline({c - d, c + d}));
            }
        }
    }
    (void)level;
}

// A stand-up wall between the dogs and a hive, and a wall with a roof (hook).
void Walls(const LevelInfo& level, const ShelterTarget& t, Sink& sink, bool hooks) {
    const float h = t.body.max.y - t.floor;
    // The set keeps one entry per side, so three hives on the right still give one series of
    // walls. A hive straight above the centre counts as right, and a level without hives gets no
    // walls or hooks.
    std::set<int> sides;
    for (const HiveInfo& hive : level.hives) sides.insert(hive.position.x >= t.body.centre().x ? 1 : -1);
    for (int side : sides) {
        const float edge = side > 0 ? t.body.max.x : t.body.min.x;
        const float other = side > 0 ? t.body.min.x : t.body.max.x;
        const float foot = t.floor + kFootLift;
        if (!hooks) {
            for (float gap : {0.25f, 0.6f, 1.0f}) {
                for (float height : {h + 0.5f, h + 1.2f, h + 2.0f}) {
                    for (float lean : {0.0f, 0.4f, 0.8f}) {
                        // side is 1 or -1 and mirrors the shape: adding side * gap moves away from
                        // the dogs, subtracting side * lean tips the top back towards them.
                        const float x = edge + side * gap;
                        sink.Add("wall", Fmt("side %.0f gap %.2f height %.2f lean %.2f", side, gap, height, lean),
                                 Polyline({{x, foot}, {x - side * lean, t.floor + height}}));
                    }
                }
            }
            continue;
        }
        for (float gap : {0.2f, 0.45f}) {
            for (float head : {0.2f, 0.45f}) {
                for (float drop : {0.0f, 0.4f, 0.8f}) {
                    const float xw = edge + side * gap, xo = other - side * gap, roof = t.body.max.y + head;
                    std::vector<Vec2> pts{{xw, foot}, {xw, roof}, {xo, roof}};
                    // The far leg hangs down from the roof by drop but never below foot; with drop
                    // at 0 the stroke ends with the roof.
                    if (drop > 0.0f) pts.push_back({xo, std::max(foot, roof - drop)});
                    sink.Add("hook", Fmt("side %.0f gap %.2f headroom %.2f drop %.2f", side, gap, head, drop),
                             Polyline(pts));
                }
            }
        }
    }
}

// A closed loop around the dogs and, when they stand on a ledge, the ledge too.
void Loops(const LevelInfo&, const ShelterTarget& t, Sink& sink) {
    std::vector<Bounds> cores{t.body};
    Bounds withSupport = t.body;
    bool supported = false;
    for (const DogInfo* d : t.dogs) {
        if (d->support.empty()) continue;
        withSupport.Add(d->support);
        supported = true;
    }
    if (supported) cores.push_back(withSupport);
    for (const Bounds& core : cores) {
        for (float margin : {0.25f, 0.45f, 0.7f}) {
            // An ellipse of the box's proportions passes through its corners at 1.414 times its
            // half-axes, so 1.42 contains them by itself while 1.2 relies on margin. For a square
            // of half-side 0.5, 1.2 with margin 0.25 gives 0.85 against the 0.71 needed; for
            // half-side 2 it gives 2.65 against 2.83.
            for (float round : {1.2f, 1.42f}) {
                const float a = core.width() * 0.5f * round + margin, b = core.height() * 0.5f * round + margin;
                Stroke s = Ellipse(core.centre(), a, b, 90.0f, 450.0f);
                sink.Add("loop", Fmt("centre %.2f %.2f half-axes %.2f %.2f", core.centre().x, core.centre().y, a, b),
                         std::move(s));
            }
        }
    }
}

// A straight line leaning over the dogs: its upper end over the far side,
// passing just above the near top corner, down to the floor beyond it.
void Ramps(const LevelInfo& level, const ShelterTarget& t, Sink& sink) {
    for (int side : {-1, 1}) {
        const float near = side < 0 ? t.body.min.x : t.body.max.x;
        const float far = side < 0 ? t.body.max.x : t.body.min.x;
        for (float over : {0.0f, 0.3f, 0.6f}) {
            for (float head : {0.3f, 0.6f, 1.0f}) {
                for (float margin : {0.15f, 0.35f}) {
                    const Vec2 top{far - side * over, t.body.max.y + head};
                    const Vec2 pivot{near + side * margin, t.body.max.y + margin};
                    // The line must fall from top to pivot, or it would not come down to the feet
                    // beyond it. In this grid the test drops the pair head 0.3 with margin 0.35.
                    if (top.y <= pivot.y + 0.05f) continue;
                    // Where the line through top and pivot comes down to the feet's height.
                    const float footY = t.floor + kFootLift;
                    // Stretches the step from top to pivot until it reaches footY. With top at
                    // 3.0, pivot at 2.5 and footY at 0.5, k is 2.5 / 0.5 = 5, so the foot lies
                    // five times as far sideways from top as the pivot does. A shallow line can
                    // land off the playfield and is then refused.
                    const float k = (top.y - footY) / (top.y - pivot.y);
                    const Vec2 foot = top + (pivot - top) * k;
                    sink.Add("ramp",
                             Fmt("foot side %.0f at %.2f overhang %.2f headroom %.2f", side, foot.x, over, head),
                             Polyline({top, foot}));
                }
            }
        }
    }
    (void)level;
}

// Against a wall beside the dogs: from high on the wall's face down over the
// dogs to the floor on the open side, as a curve or a straight lean.
void Leans(const LevelInfo& level, const ShelterTarget& t, Sink& sink) {
    for (const ColliderBox& c : level.colliders) {
        if (c.trigger || c.moving || c.transient || IsFloor(c)) continue;
        const Bounds& w = c.bounds;
        const int side = w.centre().x < t.body.centre().x ? -1 : 1;  // where the wall is
        const float face = side < 0 ? w.max.x : w.min.x;
        const float gapToDog = side < 0 ? t.body.min.x - face : face - t.body.max.x;
        // Keeps walls whose face lies between 0.05 inside the dogs' box and 2.0 away from it, that
        // rise at least 0.1 above the dogs' heads and that start no higher than those heads.
        if (gapToDog < -0.05f || gapToDog > 2.0f || w.max.y < t.body.max.y + 0.1f || w.min.y > t.body.max.y) continue;
        const float openFar = side < 0 ? t.body.max.x : t.body.min.x;
        const float span = std::abs(openFar - face);
        for (float extra : {0.3f, 0.6f, 0.9f}) {
            const float r = span + extra;
            for (float startDeg : {60.0f, 75.0f, 85.0f}) {
                // The arc's centre is at floor height, so its end lies r * sin(footDeg) above the
                // floor; solving that for kFootLift gives the usual foot height. The clamp keeps
                // the argument within the range of asin.
                const float footDeg = std::asin(std::clamp(kFootLift / r, 0.0f, 1.0f)) * ink::kRadToDeg;
                // Angles measured from the open side's horizontal, about the foot of the wall's face.
                Stroke s = side < 0 ? Arc({face, t.floor}, r, startDeg, footDeg)
                                    : Arc({face, t.floor}, r, 180.0f - startDeg, 180.0f - footDeg);
                sink.Add("lean", Fmt("curve r %.2f from %.0f deg", r, startDeg), std::move(s));
            }
            for (float high : {0.3f, 0.7f}) {
                // The start lies 0.2 out from the face on the dogs' side and at least 0.1 below
                // the wall's top, so the stroke begins beside the wall and not over it.
                const Vec2 top{face - side * 0.2f, std::min(w.max.y - 0.1f, t.body.max.y + high)};
                const Vec2 foot{openFar - side * extra, t.floor + kFootLift};
                sink.Add("lean", Fmt("straight from height %.2f to %.2f", top.y, foot.x), Polyline({top, foot}));
            }
        }
    }
}

// Two dogs: one stroke made of a shelter over each, joined along the floor or higher up.
void Twins(const LevelInfo& level, const ShelterTarget& t, Sink& sink) {
    if (t.dogs.size() < 2) return;
    // A copy is sorted because the target is const. The order from left to right is what makes dog
    // i the left one and dog i + 1 the right one below.
    std::vector<const DogInfo*> dogs = t.dogs;
    std::sort(dogs.begin(), dogs.end(),
              [](const DogInfo* a, const DogInfo* b) { return a->body.centre().x < b->body.centre().x; });
    for (std::size_t i = 0; i + 1 < dogs.size(); ++i) {
        const DogInfo& l = *dogs[i];
        const DogInfo& r = *dogs[i + 1];
        ShelterTarget tl{l.body, l.floor, {&l}}, tr{r.body, r.floor, {&r}};
        for (float kl : {0.96f, 1.05f, 1.15f, 1.3f}) {
            for (float kr : {0.96f, 1.05f, 1.15f, 1.3f}) {
                for (float join : {8.0f, 35.0f, 60.0f}) {
                    const Vec2 cl{l.body.centre().x, l.floor}, cr{r.body.centre().x, r.floor};
                    const float rl = Reach(tl, cl) * kl + 0.12f, rr = Reach(tr, cr) * kr + 0.12f;
                    const float spread = 8.0f;  // the outer feet stand out a little, as a cap's
                    const float cyl = l.floor + kFootLift - rl * std::sin(spread * ink::kDegToRad);
                    const float cyr = r.floor + kFootLift - rr * std::sin(spread * ink::kDegToRad);
                    // join is the angle at which the inner sides stop. At 8, equal to spread, both
                    // domes come down to foot height and the bridge runs from foot to foot; at 60
                    // they stop high and the bridge hangs between them.
                    Stroke a = Arc({cl.x, cyl}, rl, 180.0f - spread, join);
                    Stroke b = Arc({cr.x, cyr}, rr, 180.0f - join, spread);
                    Stroke bridge = Polyline({a.back(), b.front()});
                    Stroke s = a;
                    s.insert(s.end(), bridge.begin() + 1, bridge.end());
                    s.insert(s.end(), b.begin() + 1, b.end());
                    sink.Add("twin", Fmt("domes r %.2f and %.2f joined at %.0f deg", rl, rr, join), std::move(s));
                }
            }
        }
        // Two tents sharing their middle foot.
        for (float spread : {0.3f, 0.6f}) {
            for (float rise : {0.4f, 0.8f}) {
                const float y0 = l.floor + kFootLift, y1 = r.floor + kFootLift;
                const float mid = (l.body.max.x + r.body.min.x) * 0.5f;
                const float hl = l.body.max.y + rise, hr = r.body.max.y + rise;
                sink.Add("twin", Fmt("tents spread %.2f rise %.2f", spread, rise),
                         Polyline({{l.body.min.x - spread, y0},
                                   {l.body.centre().x, hl},
                                   {mid, std::min(y0, y1) + 0.15f},
                                   {r.body.centre().x, hr},
                                   {r.body.max.x + spread, y1}}));
            }
        }
    }
    (void)level;
}

// A long roof over several dogs: a flat beam with short legs, or a low wide arch.
void Roofs(const LevelInfo& level, const ShelterTarget& t, Sink& sink) {
    if (t.dogs.size() < 2) return;
    for (float gap : {0.2f, 0.45f}) {
        for (float head : {0.2f, 0.45f, 0.8f}) {
            for (float leg : {0.4f, 0.8f, 10.0f}) {
                const float x0 = t.body.min.x - gap, x1 = t.body.max.x + gap, roof = t.body.max.y + head;
                // The clamp turns the leg length 10 into legs down to foot height for any roof
                // lower than that. With the floor at 0 and the roof at 3.0, a leg of 0.4 leaves
                // the feet hanging at 2.6.
                const float foot = std::max(t.floor + kFootLift, roof - leg);
                sink.Add("roof", Fmt("gap %.2f headroom %.2f legs %.2f", gap, head, roof - foot),
                         CupShape(x0, x1, foot, foot, roof, 0.3f));
            }
        }
    }
    for (float ka : {1.05f, 1.15f}) {
        for (float head : {0.3f, 0.7f}) {
            const float a = t.body.width() * 0.5f * ka + 0.2f, b = t.body.max.y + head - t.floor;
            sink.Add("roof", Fmt("low arch half-width %.2f height %.2f", a, b),
                     Ellipse({t.body.centre().x, t.floor + kFootLift}, a, b - kFootLift, 180.0f, 0.0f));
        }
    }
    (void)level;
}

// The top of the floor beside a shelter's foot at x, or, where there is none
// (a pit, the screen's edge), a foot hanging `drop` below the dogs' own floor.
float FootAt(const LevelInfo& level, float x, float dogsFloor, float drop) {
    if (std::optional<float> f = FloorAt(level, x)) return *f + kFootLift;
    return std::max(kField.bottom + 0.3f, dogsFloor - drop);
}

// An upturned cup whose legs reach down past what the dogs stand on to the
// ground on either side: over a perch the legs run down beside the post, on
// flat ground it is the plain cup. Legs can also stop partway, as a finger
// that gives up before the ground does.
void CupsWithLegs(const LevelInfo& level, const ShelterTarget& t, Sink& sink) {
    // A support narrower than 3.0 widens the core sideways, so the legs pass outside the post; a
    // wider one is left out and the legs are placed by the dogs alone. Just the x range of core is
    // used below: the roof height still comes from t.body.
    Bounds core = t.body;
    for (const DogInfo* d : t.dogs)
        if (!d->support.empty() && d->support.width() < 3.0f)
            core.Add(Bounds{{d->support.min.x, t.floor}, {d->support.max.x, t.floor}});
    for (float gap : {0.15f, 0.35f, 0.6f}) {
        for (float head : {0.2f, 0.45f, 0.8f}) {
            for (float corner : {0.0f, 0.3f}) {
                for (float reach : {1.0f, 0.5f}) {  // of the way down to the ground
                    const float x0 = core.min.x - gap, x1 = core.max.x + gap;
                    // Each foot looks up the ground under its own x, so the two legs can differ in
                    // length. A reach of 0.5 stops midway between the dogs' floor and that ground:
                    // 2.0 and 0.0 give a foot at 1.0.
                    const float ground0 = FootAt(level, x0, t.floor, 1.5f), ground1 = FootAt(level, x1, t.floor, 1.5f);
                    const float foot0 = reach >= 1.0f ? ground0 : t.floor + (ground0 - t.floor) * reach;
                    const float foot1 = reach >= 1.0f ? ground1 : t.floor + (ground1 - t.floor) * reach;
                    sink.Add(
                        "legs",
                        Fmt("gap %.2f headroom %.2f corner %.2f legs down %.0f%%", gap, head, corner, reach * 100.0f),
                        CupShape(x0, x1, foot0, foot1, t.body.max.y + head, corner));
                }
            }
        }
    }
}

// A closed loop round the dogs and the top of what they stand on (a post, a
// perch, a ledge's end), reaching this far down it; the loop stays above the
// ground below.
void PostLoops(const LevelInfo& level, const ShelterTarget& t, Sink& sink) {
    bool supported = false;
    for (const DogInfo* d : t.dogs) supported = supported || !d->support.empty();
    if (!supported) return;
    for (float depth : {0.5f, 1.0f, 1.6f, 2.4f}) {
        Bounds core = t.body;
        for (const DogInfo* d : t.dogs) {
            if (d->support.empty()) continue;
            // The box goes no lower than the support's underside. If that lies 1.0 below the dog's
            // floor, the depths 1.0, 1.6 and 2.4 give the same box, and Dedupe later keeps the
            // first of the equal loops.
            const float bottom = std::max(d->support.min.y, d->floor - depth);
            core.Add(Bounds{{std::max(d->support.min.x, d->body.min.x - 0.6f), bottom},
                            {std::min(d->support.max.x, d->body.max.x + 0.6f), d->floor}});
        }
        // Half-axes of at least the root of two times the box's keep its corners inside the loop.
        for (float margin : {0.15f, 0.35f}) {
            for (float round : {1.45f, 1.7f}) {
                const float a = core.width() * 0.5f * round + margin, b = core.height() * 0.5f * round + margin;
                // Closed with a short overlap where the finger comes back to its start.
                sink.Add("postloop", Fmt("down %.2f half-axes %.2f %.2f", depth, a, b),
                         Ellipse(core.centre(), a, b, 100.0f, 470.0f));
            }
        }
    }
    (void)level;
}

// Several dogs: a dome over each, the domes joined by a run along the
// ground between them (one stroke: dome, ground, dome).
void Chains(const LevelInfo& level, const ShelterTarget& t, Sink& sink) {
    if (t.dogs.size() < 2) return;
    std::vector<const DogInfo*> dogs = t.dogs;
    std::sort(dogs.begin(), dogs.end(),
              [](const DogInfo* a, const DogInfo* b) { return a->body.centre().x < b->body.centre().x; });
    for (float k : {0.92f, 1.0f, 1.15f, 1.3f}) {
        for (float spread : {-10.0f, 0.0f, 12.0f}) {
            for (float lift : {kFootLift, 0.3f}) {
                Stroke s;
                for (std::size_t i = 0; i < dogs.size(); ++i) {
                    const DogInfo& d = *dogs[i];
                    ShelterTarget one{d.body, d.floor, {&d}};
                    const Vec2 c{d.body.centre().x, d.floor};
                    const float r = Reach(one, c) * k + 0.12f;
                    const float cy = d.floor + lift - r * std::sin(spread * ink::kDegToRad);
                    Stroke dome = Arc({c.x, cy}, r, 180.0f - spread, spread);
                    if (!s.empty()) {
                        // Along the ground from the last dome's foot to this one's.
                        const Vec2 from = s.back(), to = dome.front();
                        std::vector<Vec2> run{from};
                        // Ground points come roughly every 0.4: a run of 1.3 has 3 steps and so 2
                        // points in between. When the next dome starts left of the last foot the
                        // quotient is negative, max makes it 1, and the run is one straight line.
                        const int steps = std::max(1, static_cast<int>((to.x - from.x) / 0.4f));
                        for (int j = 1; j < steps; ++j) {
                            const float x =
                                from.x + (to.x - from.x) * static_cast<float>(j) / static_cast<float>(steps);
                            const float along =
                                from.y + (to.y - from.y) * static_cast<float>(j) / static_cast<float>(steps);
                            const std::optional<float> floor = FloorAt(level, x);
                            // The run keeps to the straight line between the feet and is lifted
                            // where the floor plus lift is higher; where there is no floor it
                            // stays on the line.
                            run.push_back({x, floor ? std::max(*floor + lift, along) : along});
                        }
                        run.push_back(to);
                        Stroke joined = Polyline(run);
                        s.insert(s.end(), joined.begin() + 1, joined.end());
                        s.insert(s.end(), dome.begin() + 1, dome.end());
                    } else {
                        s = dome;
                    }
                }
                // A dome that would run off the screen follows its edge instead, as a finger does.
                for (Vec2& p : s) p.x = std::clamp(p.x, kField.left + 0.12f, kField.right - 0.12f);
                sink.Add("chain", Fmt("domes %.2f x reach spread %.0f lift %.2f", k, spread, lift), std::move(s));
            }
        }
    }
}

using FamilyFn = std::function<void(const LevelInfo&, const ShelterTarget&, Sink&)>;

// The order here is the order of Families(), and it decides which of two equal strokes from
// different families survives in GenerateCandidates: the earlier one. Walls serves two entries
// through its hooks flag.
const std::vector<std::pair<std::string, FamilyFn>>& FamilyTable() {
    static const std::vector<std::pair<std::string, FamilyFn>> table = {
        {"dome", Domes},
        {"arch", Arches},
        {"tent", Tents},
        {"cup", Cups},
        {"bar", Bars},
        {"wall", [](const LevelInfo& l, const ShelterTarget& t, Sink& s) { Walls(l, t, s, false); }},
        {"hook", [](const LevelInfo& l, const ShelterTarget& t, Sink& s) { Walls(l, t, s, true); }},
        {"loop", Loops},
        {"ramp", Ramps},
        {"lean", Leans},
        {"twin", Twins},
        {"roof", Roofs},
        {"legs", CupsWithLegs},
        {"postloop", PostLoops},
        {"chain", Chains},
    };
    return table;
}

// Strokes count as equal when their points agree to two decimals in the same order, so a stroke
// and its reverse both stay. The first of equals is kept, the order is preserved, and the label of
// a later twin is lost.
void Dedupe(std::vector<Candidate>& cs) {
    std::set<std::string> seen;
    std::vector<Candidate> out;
    for (Candidate& c : cs)
        if (seen.insert(StrokeKey(c.stroke, 2)).second) out.push_back(std::move(c));
    cs = std::move(out);
}

}  // namespace

const std::vector<std::string>& Families() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const auto& [name, fn] : FamilyTable()) n.push_back(name);
        return n;
    }();
    return names;
}

// An unknown family name matches no entry and gives an empty list. rejected may be null; if given,
// it receives the refused strokes but not the duplicates removed at the end.
std::vector<Candidate> GenerateFamily(const LevelInfo& level, const std::string& family,
                                      std::vector<std::string>* rejected) {
    std::vector<Candidate> out;
    Sink sink{level, out, rejected};
    for (const auto& [name, fn] : FamilyTable()) {
        if (name != family) continue;
        for (const ShelterTarget& t : TargetsOf(level)) fn(level, t, sink);
    }
    Dedupe(out);
    return out;
}

std::vector<Candidate> GenerateCandidates(const LevelInfo& level) {
    std::vector<Candidate> out;
    for (const std::string& f : Families()) {
        std::vector<Candidate> part = GenerateFamily(level, f);
        out.insert(out.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
    }
    // Each family's part is already free of its own duplicates; this pass removes equal strokes
    // across families.
    Dedupe(out);
    return out;
}

// --- refinement --------------------------------------------------------------------------

namespace {

Stroke ScaleAbout(const Stroke& s, Vec2 anchor, float sx, float sy) {
    Stroke out;
    for (Vec2 p : s) out.push_back({anchor.x + (p.x - anchor.x) * sx, anchor.y + (p.y - anchor.y) * sy});
    return out;
}

// The stroke without its first `cut` units of length.
Stroke TrimStart(const Stroke& s, float cut) {
    float walked = 0.0f;
    for (std::size_t i = 1; i < s.size(); ++i) {
        const float len = ink::Distance(s[i - 1], s[i]);
        // The strict test means len is greater than what is left to cut, so the division never
        // meets a zero length. With segments of 0.1 and a cut of 0.15 the stroke starts halfway
        // along the second one. A stroke no longer than cut falls through to an empty result,
        // which the Sink refuses.
        if (walked + len > cut) {
            Stroke out{ink::Lerp(s[i - 1], s[i], (cut - walked) / len)};
            out.insert(out.end(), s.begin() + static_cast<std::ptrdiff_t>(i), s.end());
            return out;
        }
        walked += len;
    }
    return {};
}

Stroke Reversed(Stroke s) {
    std::reverse(s.begin(), s.end());
    return s;
}

}  // namespace

// Small variants of one candidate, kept if they can still be drawn. The family stays and the
// change is appended to the label, so repeated calls spell out the chain of changes.
std::vector<Candidate> Perturb(const Candidate& c, const LevelInfo& level) {
    std::vector<Candidate> out;
    Sink sink{level, out};
    const Bounds b = BoundsOf(c.stroke);
    // Scaling about the middle of the stroke's lowest level keeps its lowest points at their
    // height while the shape above them shrinks or grows.
    const Vec2 base{b.centre().x, b.min.y};
    auto add = [&](const std::string& what, Stroke s) { sink.Add(c.family, c.label + "; " + what, std::move(s)); };
    for (auto [sx, sy] : {std::pair{0.93f, 1.0f}, std::pair{1.0f, 0.93f}, std::pair{0.95f, 0.95f},
                          std::pair{0.88f, 0.88f}, std::pair{1.07f, 1.0f}, std::pair{1.0f, 1.07f}})
        add(Fmt("scaled %.2f x %.2f", sx, sy), ScaleAbout(c.stroke, base, sx, sy));
    for (float dx : {-0.12f, 0.12f}) {
        Stroke s = c.stroke;
        for (Vec2& p : s) p.x += dx;
        add(Fmt("shifted %.2f", dx), std::move(s));
    }
    for (float cut : {0.15f, 0.35f}) {
        add(Fmt("start trimmed %.2f", cut), TrimStart(c.stroke, cut));
        // Trimming the end is trimming the start of the reversed stroke; the outer Reversed
        // restores the drawing direction.
        add(Fmt("end trimmed %.2f", cut), Reversed(TrimStart(Reversed(c.stroke), cut)));
    }
    add("coarser spacing", Resample(c.stroke, 0.3f));
    add("drawn backwards", Reversed(c.stroke));
    Dedupe(out);
    return out;
}

// Versions of a hint scaled by 1.0 or more that can be drawn, shortest first. The grid of 5
// widths, 5 heights and 3 presses gives at most 75 shapes. A hint of fewer than two points gives
// none.
std::vector<Stroke> SturdierShapes(const Stroke& hint, const LevelInfo& level) {
    if (hint.size() < 2) return {};
    const Bounds b = BoundsOf(hint);
    const Vec2 base{b.centre().x, b.min.y};
    constexpr float kBaseBand = 0.4f;  // points this close above the base are its feet
    std::vector<std::pair<float, Stroke>> found;
    // Starting the set with the hint's own key keeps the hint out of the result, since scale 1
    // with press 0 reproduces it.
    std::set<std::string> seen{StrokeKey(hint, 3)};
    for (float sx : {1.0f, 1.06f, 1.12f, 1.2f, 1.3f})
        for (float sy : {1.0f, 1.06f, 1.12f, 1.2f, 1.3f})
            for (float press : {0.0f, 0.04f, 0.08f}) {
                Stroke s = ScaleAbout(hint, base, sx, sy);
                for (Vec2& p : s) {
                    // The feet come down by `press`, less the higher they are.
                    const float h = p.y - base.y;
                    // Scaling left base.y where it was, so h is 0 at the lowest point. With press
                    // 0.08 that point drops by 0.08, one 0.2 higher by 0.04, and points from 0.4
                    // up stay, so the outline gets no sudden step.
                    if (h < kBaseBand) p.y -= press * (1.0f - h / kBaseBand);
                    p = {std::round(p.x * 1000.0f) / 1000.0f, std::round(p.y * 1000.0f) / 1000.0f};
                }
                if (!StrokeProblem(s, level).empty()) continue;
                if (!seen.insert(StrokeKey(s, 3)).second) continue;
                found.emplace_back(StrokeLength(s), std::move(s));
            }
    // The stable sort leaves shapes of equal length in the order of the grid.
    std::stable_sort(found.begin(), found.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<Stroke> out;
    out.reserve(found.size());
    for (auto& [length, s] : found) out.push_back(std::move(s));
    return out;
}

// A text form of a stroke for comparing: its points in drawing order, rounded to the given
// decimals. Dedupe uses 2, so strokes a few thousandths apart can fold together; SturdierShapes
// uses 3, the precision its shapes are rounded to.
std::string StrokeKey(const Stroke& s, int decimals) {
    std::string k;
    char buf[64];
    for (Vec2 p : s) {
        std::snprintf(buf, sizeof buf, "%.*f,%.*f;", decimals, p.x, decimals, p.y);
        k += buf;
    }
    return k;
}

}  // namespace game::solver
