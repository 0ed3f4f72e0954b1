// The repertoire: the shapes a player brings to a level. The plain shelters
// come with the first level; the game then teaches more (a cup whose legs
// reach down past a perch, a loop round the dog and its post, domes joined
// along the ground between two dogs), and every level that opens with a
// guide teaches its own answer, which the player remembers as its hint drew
// it over the dogs. A level that none of the shapes learnt before it wins
// asks the player for a new thought.
//
// Also the loose tracings of a hint: the hint as a finger follows it, a
// little off to any side or a little larger or smaller.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "app/solver/candidates.h"
#include "app/solver/level_reader.h"

namespace game::solver {

// The candidate families a player learns from the game, with the level that
// first needs each: the plain shelters from level 1, domes joined along the
// ground from the first level with two dogs (6), cups with legs and loops
// round a post from the first perch (29).
const std::vector<std::pair<std::string, int>>& LearntFamilies();

// A shape a level taught: its hint as it stood over that level's dogs.
struct TaughtShape {
    int level = 0;
    Stroke stroke;
    Bounds dogs;         // the box round that level's dogs
    float floor = 0.0f;  // the lowest floor they stood on
    std::size_t dogCount = 1;
};
TaughtShape TaughtBy(const LevelInfo& level, const Stroke& hint);

// The name a taught shape goes by in the repertoire ("taught 29").
std::string TaughtName(int level);

// The repertoire a player brings to `level`: every learnt family taught
// before it, at most `perShape` strokes of each spread evenly over its sizes
// and places, and every shape taught by an earlier level with as many dogs
// (one, or several), placed over this level's dogs as over its own, at its
// own size, 10 % smaller and larger, and a quarter unit to either side. Each
// candidate's family names its shape: a family, or TaughtName(level). Only
// drawable strokes, no two alike.
std::vector<Candidate> RepertoireFor(const LevelInfo& level, const std::vector<TaughtShape>& taught, int perShape = 8);

// How far a loose finger strays from a hint.
constexpr float kLooseShift = 0.15f;  // world units, in any direction
constexpr float kLooseScale = 0.05f;  // of its size, larger or smaller

// The hint first, then the hint moved kLooseShift in eight directions and
// half of it along the four axes, then scaled by 1 -+ kLooseScale about the
// middle of its base: fifteen tracings. They are played as drawn, so a
// tracing that runs into the ground is cut where the drawing stops it.
std::vector<Stroke> LooseTracings(const Stroke& hint);

}  // namespace game::solver
