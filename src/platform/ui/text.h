// Text: a label in a widget rect. With richText on, a small markup subset is
// honoured: <b>bold</b> and <color=#RRGGBB>...</color>.
#pragma once

#include <string>

#include "platform/ui/graphic.h"

namespace ink {

enum class TextAlign { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

class Text : public Graphic {
public:
    std::string text;
    float fontSize = 48.0f;  // canvas units
    bool bold = false;
    bool richText = false;
    TextAlign alignment = TextAlign::Center;
    float outlineWidth = 0.0f;  // canvas units; a darker rim for captions over busy backgrounds
    Color outlineColor{0, 0, 0, 0.6f};
    bool wrap = true;

    Text() { raycastTarget = false; }
    void DrawUI(DrawContext& ctx, const Rect& canvasRect) override;
};

}  // namespace ink
