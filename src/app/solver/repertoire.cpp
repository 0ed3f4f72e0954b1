/*
 * Builds the strokes a player is assumed to bring to a level, and the slightly inexact copies of a
 * hint. TaughtBy first freezes a hint together with the box, floor and number of its level's dogs.
 * RepertoireFor later maps that stroke onto another level's dogs and adds it after the strokes of
 * the learnt families. Both measure the dogs through DogsBox, so the two frames of reference
 * agree. LooseTracings stands apart and needs nothing but the hint.
 */
#include "app/solver/repertoire.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace game::solver {

using ink::Vec2;

const std::vector<std::pair<std::string, int>>& LearntFamilies() {
    // The order here is also the order of the repertoire, and the names go to GenerateFamily as
    // they stand.
    static const std::vector<std::pair<std::string, int>> table = {
        {"dome", 1}, {"arch", 1}, {"roof", 1}, {"bar", 1}, {"wall", 1}, {"chain", 6}, {"legs", 29}, {"postloop", 29},
    };
    return table;
}

namespace {

// With no dogs the box stays empty and the floor is 0 rather than the 1e9 the minimum starts from.
Bounds DogsBox(const LevelInfo& level, float* floor) {
    Bounds b;
    float f = 1e9f;
    for (const DogInfo& d : level.dogs) {
        b.Add(d.body);
        f = std::min(f, d.floor);
    }
    if (floor) *floor = level.dogs.empty() ? 0.0f : f;
    return b;
}

// `n` of the candidates, spread evenly over them (all when there are no more).
std::vector<Candidate> Spread(std::vector<Candidate> all, int n) {
    if (n <= 0 || static_cast<int>(all.size()) <= n) return all;
    std::vector<Candidate> out;
    for (int i = 0; i < n; ++i) {
        // Both ends are included: 4 of 10 gives indices 0, 3, 6 and 9. One alone takes the middle,
        // which also avoids dividing by n - 1 = 0. As there are more candidates than n, no index
        // comes up twice and none is moved from twice.
        const std::size_t at =
            n == 1 ? all.size() / 2
                   : static_cast<std::size_t>(std::lround(static_cast<double>(i) * static_cast<double>(all.size() - 1) /
                                                          static_cast<double>(n - 1)));
        out.push_back(std::move(all[at]));
    }
    return out;
}

}  // namespace

TaughtShape TaughtBy(const LevelInfo& level, const Stroke& hint) {
    TaughtShape t;
    t.level = level.number;
    t.stroke = hint;
    t.dogs = DogsBox(level, &t.floor);
    t.dogCount = level.dogs.size();
    return t;
}

std::string TaughtName(int level) { return "taught " + std::to_string(level); }

std::vector<Candidate> RepertoireFor(const LevelInfo& level, const std::vector<TaughtShape>& taught, int perShape) {
    std::vector<Candidate> out;
    for (const auto& [family, from] : LearntFamilies()) {
        // Strictly earlier levels count: "chain", from 6, is first available on level 7, and level
        // 1 gets no family.
        if (from >= level.number) continue;
        std::vector<Candidate> some = Spread(GenerateFamily(level, family), perShape);
        out.insert(out.end(), std::make_move_iterator(some.begin()), std::make_move_iterator(some.end()));
    }
    float floor = 0.0f;
    const Bounds dogs = DogsBox(level, &floor);
    const bool several = level.dogs.size() > 1;
    // Its own size first, so that a repertoire cut short keeps the shape as it was taught.
    const std::pair<float, float> placements[] = {
        {1.0f, 0.0f}, {0.9f, 0.0f}, {1.1f, 0.0f}, {1.0f, -0.25f}, {1.0f, 0.25f}};
    for (const TaughtShape& t : taught) {
        if (t.level >= level.number || (t.dogCount > 1) != several || t.stroke.size() < 2 || t.dogs.empty()) continue;
        // Over several dogs the shape stretches to their spread, as a player widens it.
        const float sx = several && t.dogs.width() > 0.1f ? dogs.width() / t.dogs.width() : 1.0f;
        // Heights are measured from the floor and x from the middle of the dogs' box. With taught
        // dogs 4 wide and these 6 wide, sx is 1.5, so a point 1 right of centre lands 1.5 right,
        // while its height changes by scale alone.
        const std::string name = TaughtName(t.level);
        int added = 0;
        for (auto [scale, dx] : placements) {
            if (perShape > 0 && added >= perShape) break;
            Stroke s;
            for (Vec2 p : t.stroke)
                s.push_back(
                    {dogs.centre().x + dx + (p.x - t.dogs.centre().x) * sx * scale, floor + (p.y - t.floor) * scale});
            char label[96];
            std::snprintf(label, sizeof label, "as over level %d, scaled %.2f, moved %.2f", t.level, scale, dx);
            // An empty result means the stroke was added, so a refused placement does not use up
            // perShape.
            if (AddIfDrawable(out, level, name, label, std::move(s)).empty()) ++added;
        }
    }
    // The first of two equal strokes stays, so a family's stroke wins over a taught shape that
    // matches it.
    std::set<std::string> seen;
    std::vector<Candidate> unique;
    for (Candidate& c : out)
        if (seen.insert(StrokeKey(c.stroke, 2)).second) unique.push_back(std::move(c));
    return unique;
}

std::vector<Stroke> LooseTracings(const Stroke& hint) {
    std::vector<Stroke> out{hint};
    if (hint.size() < 2) return out;
    // Each copy starts from the untouched hint, so the shifts do not add up.
    auto moved = [&](Vec2 d) {
        Stroke s = hint;
        for (Vec2& p : s) p = p + d;
        out.push_back(std::move(s));
    };
    for (int k = 0; k < 8; ++k) {
        const float a = static_cast<float>(k) * 45.0f * ink::kDegToRad;
        moved({kLooseShift * std::cos(a), kLooseShift * std::sin(a)});
    }
    for (int k = 0; k < 4; ++k) {
        const float a = static_cast<float>(k) * 90.0f * ink::kDegToRad;
        moved({0.5f * kLooseShift * std::cos(a), 0.5f * kLooseShift * std::sin(a)});
    }
    const Bounds b = BoundsOf(hint);
    // Scaling about the bottom edge keeps the base at its height: a point 2 above it moves to 1.9
    // or 2.1.
    const Vec2 base{b.centre().x, b.min.y};
    for (float k : {1.0f - kLooseScale, 1.0f + kLooseScale}) {
        Stroke s = hint;
        for (Vec2& p : s) p = base + (p - base) * k;
        out.push_back(std::move(s));
    }
    return out;
}

}  // namespace game::solver
