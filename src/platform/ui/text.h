// Text: a label in a widget rect. With richText on, a small markup subset is
// honoured: <b>bold</b> and <color=#RRGGBB>...</color>.
//
// The font size is in canvas units and is rasterised at the size it takes in
// view pixels, so labels stay crisp at every scale. Long lines wrap at the
// rect's width when `wrap` is on; lines break at '\n' always.
#pragma once

#include <memory>
#include <string>

#include "platform/asset_fields.h"
#include "platform/ui/graphic.h"

namespace ink {

enum class TextAlign { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

class Font;
struct TextStyle;

class Text : public Graphic {
  public:
    const char* TypeName() const override { return "Text"; }

    std::string text;
    float fontSize = 48.0f;  // canvas units
    bool bold = false;
    bool richText = false;
    TextAlign alignment = TextAlign::Center;
    float outlineWidth = 0.0f;  // canvas units; a darker rim for captions over busy backgrounds
    Color outlineColor{0, 0, 0, 0.6f};
    bool wrap = true;
    // Shrinks the font (down to half) when the text would not fit the rect.
    bool bestFit = false;
    Vec2 shadowOffset{0, 0};  // canvas units, y down; zero = no shadow
    Color shadowColor{0, 0, 0, 0.3f};
    float lineSpacing = 1.0f;
    bool tabularDigits = false;  // digits of equal width: counters that do not wobble
    // The font drawn with; null = the game font. Set by the language in use.
    std::shared_ptr<Font> font;

    Text() { raycastTarget = false; }
    void DrawUI(DrawContext& ctx, const Rect& canvasRect) override;
    // The font this label draws with (its own, else the game font); null
    // when none can be loaded.
    const Font* DrawFont() const;
    // The size the label is drawn at in a rect of width w, height h: its
    // font size, shrunk by bestFit when the text would not fit or a word
    // would have to break across lines.
    float FittedSize(float w, float h) const;
    // Width of the widest word of `s` laid out in `style` (words end at
    // spaces and line breaks; CJK characters, which may break anywhere, each
    // count alone).
    static float WidestWord(const Font& font, const std::string& s, const TextStyle& style);
    // The layout style of the label in a rect of width w (no colours).
    TextStyle Style(float w) const;
};

// The game's font (loaded once from the assets' fonts/ folder); null when
// it cannot be loaded.
const Font* GameFont();

template <>
struct FieldCodec<TextAlign> {
    static std::string Read(const Json& j, TextAlign& out, LoadContext& ctx);
};

}  // namespace ink
