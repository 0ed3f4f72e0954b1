// TextRenderer: a short label standing in the level itself (a bomb's fuse
// count-down), drawn among the world's renderers in world units. The label
// stays upright whatever its object's rotation: a digit above a rolling bomb
// does not spin with it. `offset` is in world axes from the object's position.
#pragma once

#include <string>

#include "platform/graphics/renderer.h"

namespace ink {
class Font;
}

namespace game {

class TextRenderer : public ink::Renderer {
  public:
    const char* TypeName() const override { return "TextRenderer"; }

    std::string text;
    float fontSize = 0.6f;  // world units (the em size)
    ink::Color color{1, 1, 1, 1};
    bool bold = true;
    float outlineWidth = 0.0f;  // world units, a rim round every glyph
    ink::Color outlineColor{0, 0, 0, 1};
    ink::Vec2 offset{0, 0};  // world units, not turned with the object

    void Draw(ink::DrawContext& ctx) override;

    // The font labels are drawn with (the game's font unless a test sets one).
    static const ink::Font* LabelFont();
};

}  // namespace game
