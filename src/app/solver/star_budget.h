// The star meter as the level HUD computes it, and the ink budget the solver
// suggests for a level from the fewest points that won it.
//
// The budget rule: a line within 10 % of the fewest points that won the
// level robustly (F) earns three stars, a longer one two. The meter is
// linear in the points, so with that three-star edge the two-star edge
// falls at about 2.15 F - 2 points (29 for F = 15, 84 for F = 40): a
// sloppy line of twice the points earns one star on a level a short stroke
// wins and two where a long one is needed; the meter never shows fewer than
// one star, so every winning line earns at least one.
#pragma once

namespace game::solver {

// Stars the HUD meter shows for a line of `points` points under the ink
// budget `numberPointStar` (1 to 3), with the game's own rounding.
int StarsFor(int points, int numberPointStar);

// Share of the fewest points a careful line may exceed them by and still earn three stars.
constexpr float kThreeStarSlack = 0.10f;

// The smallest budget under which a line of fewest * (1 + slack) points
// (rounded down) still earns three stars; at least 1.
int SuggestNumberPointStar(int fewestPoints, float slack = kThreeStarSlack);

// The most points that still earn `stars` stars under a budget.
int MostPointsFor(int stars, int numberPointStar);

}  // namespace game::solver
