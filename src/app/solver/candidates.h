// Candidate strokes for a level: shapes a player might draw to shield the
// dogs (arches and domes, tents, upturned cups, bars, walls, hooks, loops,
// ramps, cups whose legs reach the ground past a perch, loops round a dog and
// its post, and for two dogs joined arches, long roofs and domes joined along
// the ground), each a polyline of
// world points, plus the small changes the solver tries on a promising one.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/solver/level_reader.h"
#include "platform/math.h"

namespace game::solver {

using Stroke = std::vector<ink::Vec2>;

struct Candidate {
    // "dome", "arch", "tent", "cup", "bar", "wall", "hook", "loop", "ramp", "lean", "twin", "roof", "legs",
    // "postloop", "chain"; in a repertoire also a taught shape ("taught 29")
    std::string family;
    std::string label;  // the shape's parameters, for people reading the report
    Stroke stroke;
};

// What a shelter has to cover: one dog, or every dog of the level at once.
struct ShelterTarget {
    Bounds body;          // the dogs' colliders
    float floor = -4.0f;  // the lowest surface they stand on
    std::vector<const DogInfo*> dogs;
};

// Spacing of the points of generated strokes, as levelkit draws its hints.
constexpr float kPointSpacing = 0.12f;
// Feet of a shelter hover this far above the surface, so the stroke never cuts into it.
constexpr float kFootLift = 0.12f;
// Distance a stroke keeps from colliders and interface areas.
constexpr float kClearance = 0.1f;

// Polyline helpers.
float StrokeLength(const Stroke& s);
// Points along the polyline `s` spaced `step` apart (both ends kept).
Stroke Resample(const Stroke& s, float step);
Stroke Arc(ink::Vec2 centre, float radius, float fromDeg, float toDeg, float step = kPointSpacing);
Stroke Ellipse(ink::Vec2 centre, float a, float b, float fromDeg, float toDeg, float step = kPointSpacing);
Stroke Polyline(const std::vector<ink::Vec2>& corners, float step = kPointSpacing);
Bounds BoundsOf(const Stroke& s);
// The points of a stroke as text, rounded to `decimals`: strokes with the same key count as the same.
std::string StrokeKey(const Stroke& s, int decimals);

// Why the stroke cannot be drawn as it is, or "" when it can: every point in
// the playfield and clear of interface areas, above the floors, and no
// segment through a collider a stroke cannot cross.
std::string StrokeProblem(const Stroke& s, const LevelInfo& level, float clearance = kClearance);
// Rounds the stroke's points to the three decimals a hint holds and, when it
// can be drawn, adds it to `out` as a candidate of `family`; otherwise
// returns why not (StrokeProblem).
std::string AddIfDrawable(std::vector<Candidate>& out, const LevelInfo& level, const std::string& family,
                          const std::string& label, Stroke s);
// The top of the floor (ground, lava, water: solid colliders reaching the
// bottom of the view) at x, if there is one.
std::optional<float> FloorAt(const LevelInfo& level, float x);

// Every shelter target of a level: each dog alone, and all dogs together when there are several.
std::vector<ShelterTarget> TargetsOf(const LevelInfo& level);

// All candidates of every family, each checked with StrokeProblem, without duplicates.
std::vector<Candidate> GenerateCandidates(const LevelInfo& level);
// The candidates of one family only (same checks); the shapes that fail
// them are described in `rejected` when given.
std::vector<Candidate> GenerateFamily(const LevelInfo& level, const std::string& family,
                                      std::vector<std::string>* rejected = nullptr);
// Names of the families, in the order GenerateCandidates tries them.
const std::vector<std::string>& Families();

// Small changes of a candidate for refinement: shrunk or widened about its
// base, shifted, with trimmed ends, coarser spacing, drawn backwards. Only
// drawable ones are returned.
std::vector<Candidate> Perturb(const Candidate& c, const LevelInfo& level);

// Sturdier shapes of a hint, for a level where its hint wins too few seeds:
// wider and taller about the middle of its base (more cover), with the parts
// near its base brought down towards the floor (more overlap with the
// ground), or both. Only drawable ones, none the same as the hint, shortest
// first.
std::vector<Stroke> SturdierShapes(const Stroke& hint, const LevelInfo& level);

}  // namespace game::solver
