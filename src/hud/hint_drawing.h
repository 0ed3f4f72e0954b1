// HintDrawing: the dashed drawing of a stroke that wins the level, shown when
// the player buys a hint. The asset "Hint/Level" + n holds one, with the
// stroke in world units; `--draw hint` replays exactly that stroke.
#pragma once

#include <vector>

#include "platform/object.h"

namespace game {

class HintDrawing : public ink::Component {
  public:
    std::vector<ink::Vec2> stroke;  // world points, in drawing order
    float width = 0.14f;
    ink::Color color = ink::Color::Hex(0xFFFFFF, 0.9f);
    float dashLength = 0.22f;
    float gapLength = 0.14f;

    void Awake() override;

    // The stroke of the hint asset of a level (one-based), or empty.
    static std::vector<ink::Vec2> StrokeOfLevel(int levelNumber);
};

}  // namespace game
