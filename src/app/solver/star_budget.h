// The star meter as the level HUD computes it, and the ink budget the solver
// suggests for a level from the fewest points that won it.
//
// The budget rule: a line within 10 % of the fewest winning points (F)
// earns three stars, a longer one two. The meter is linear in the points, so
// with that three-star edge the two-star edge falls at about 2.15 F: a
// sloppy line of twice the points still earns two stars, and no winning
// line ever earns fewer than one (the meter never drops below one star).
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
