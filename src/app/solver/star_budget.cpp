/*
 * Converts between points drawn, ink budget and stars. The other two functions search by calling
 * StarsFor, so their answers follow the HUD's own rounding.
 */
#include "app/solver/star_budget.h"

#include <algorithm>
#include <cmath>

#include "hud/ui_manager.h"
#include "level/game_controller.h"

namespace game::solver {

int StarsFor(int points, int numberPointStar) {
    return UIManager::StarsOfFill(GameController::MeterFill(points, numberPointStar));
}

int SuggestNumberPointStar(int fewestPoints, float slack) {
    // For 15 points and slack 0.10, careful is 16 and the first guess is 38; the loops then step
    // to the exact edge.
    const int careful = static_cast<int>(std::floor(static_cast<float>(fewestPoints) * (1.0f + slack)));
    if (careful <= 2) return 1;
    // Three stars need the meter at 65.5 % or more: the budget grows with the points.
    int budget = std::max(1, static_cast<int>(std::floor((careful - 2) / 0.345f)) - 2);
    while (StarsFor(careful, budget) < 3) ++budget;
    while (budget > 1 && StarsFor(careful, budget - 1) == 3) --budget;
    return budget;
}

int MostPointsFor(int stars, int numberPointStar) {
    int p = 2;
    if (StarsFor(p, numberPointStar) < stars) return -1;
    // Stars only fall as points grow.
    int lo = 2, hi = 2 + 4 * std::max(1, numberPointStar) + 8;
    // The midpoint rounds up, because lo = mid would never advance on a range of two such as 2..3.
    while (lo < hi) {
        const int mid = lo + (hi - lo + 1) / 2;
        if (StarsFor(mid, numberPointStar) >= stars)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

}  // namespace game::solver
