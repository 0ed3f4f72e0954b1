/*
 * Draws a label into its rect with the label's own font or, failing that, the shared game font,
 * which is loaded on first use. DrawUI leaves early for empty text, full transparency or a missing
 * font; otherwise it builds a TextStyle, turns the alignment into an anchor point on the rect and
 * hands both to the canvas. Style supplies the settings that measuring and drawing share, so
 * FittedSize shrinks text by the same wrapping and spacing it is later drawn with.
 */
#include "platform/ui/text.h"

#include <filesystem>

#include "platform/assets.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/enum_names.h"
#include "platform/log.h"
#include "platform/render/canvas2d.h"
#include "platform/render/font.h"

namespace ink {

namespace {
constexpr std::pair<const char*, TextAlign> kAlignNames[] = {
    {"TopLeft", TextAlign::TopLeft},         {"Top", TextAlign::Top},
    {"TopRight", TextAlign::TopRight},       {"Left", TextAlign::Left},
    {"Center", TextAlign::Center},           {"Right", TextAlign::Right},
    {"BottomLeft", TextAlign::BottomLeft},   {"Bottom", TextAlign::Bottom},
    {"BottomRight", TextAlign::BottomRight},
};
}  // namespace

std::string FieldCodec<TextAlign>::Read(const Json& j, TextAlign& out, LoadContext&) {
    return ReadEnumByName<TextAlign>(j, out, kAlignNames);
}

INK_COMPONENT(Text, "Text") {
    r.Field("text", &Text::text);
    r.Field("color", &Text::color);
    r.Field("raycastTarget", &Text::raycastTarget);
    r.Field("fontSize", &Text::fontSize);
    r.Field("bold", &Text::bold);
    r.Field("richText", &Text::richText);
    r.Field("alignment", &Text::alignment);
    r.Field("outlineWidth", &Text::outlineWidth);
    r.Field("outlineColor", &Text::outlineColor);
    r.Field("wrap", &Text::wrap);
    r.Field("bestFit", &Text::bestFit);
    r.Field("shadowOffset", &Text::shadowOffset);
    r.Field("shadowColor", &Text::shadowColor);
    r.Field("lineSpacing", &Text::lineSpacing);
    r.Field("tabularDigits", &Text::tabularDigits);
}

const Font* GameFont() {
    static std::shared_ptr<Font> font;
    static bool tried = false;
    // The attempt is remembered even when it fails, so a missing font is searched for and logged
    // once rather than on each draw.
    if (!font && !tried) {
        tried = true;
        namespace fs = std::filesystem;
        std::vector<std::string> dirs;
        if (!Assets::Root().empty()) dirs.push_back(Assets::Root() + "/fonts");
#ifdef INK_SOURCE_ASSETS
        dirs.push_back(std::string(INK_SOURCE_ASSETS) + "/fonts");
#endif
        std::error_code ec;
        for (const std::string& d : dirs)
            if (fs::exists(d + "/Comfortaa-Regular.ttf", ec)) {
                font = Font::LoadGameFont(d);
                if (font) break;
            }
        if (!font) Log::Error("Text: the game font could not be loaded; labels will not show");
    }
    return font.get();
}

const Font* Text::DrawFont() const { return font ? font.get() : GameFont(); }

TextStyle Text::Style(float w) const {
    TextStyle st;
    st.size = fontSize;
    st.bold = bold;
    st.richText = richText;
    // Zero means no wrapping, so a wrapped label in a rect of no width gets 1 instead.
    st.wrapWidth = wrap ? std::max(w, 1.0f) : 0.0f;
    st.lineSpacing = lineSpacing;
    st.tabularDigits = tabularDigits;
    return st;
}

// Splits the text at spaces and line breaks and measures each piece unwrapped; FittedSize uses the
// result to tell when a wrapped line would have to break inside a word.
float Text::WidestWord(const Font& font, const std::string& s, const TextStyle& style) {
    TextStyle one = style;
    one.wrapWidth = 0.0f;
    float widest = 0.0f;
    std::size_t wordStart = 0;
    auto flush = [&](std::size_t end) {
        if (end > wordStart)
            widest = std::max(widest, font.Measure(std::string_view(s).substr(wordStart, end - wordStart), one).x);
    };
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char lead = static_cast<unsigned char>(s[i]);
        // The UTF-8 lead byte tells the character's length, so 0xE4 starts three bytes, and the
        // scan moves by whole characters.
        const std::size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (s[i] == ' ' || s[i] == '\n') {
            flush(i);
            wordStart = i + 1;
        } else if (len == 3 && i + 3 <= s.size() && DecodeUtf8(std::string_view(s).substr(i, 3)).front() >= 0x2E80) {
            // CJK: a line may break before and after any character.
            flush(i);
            // The character is measured as a word of its own: "ab" followed by one such character
            // gives two pieces.
            wordStart = i;
            flush(i + len);
            wordStart = i + len;
        }
        i += len;
    }
    flush(s.size());
    return widest;
}

float Text::FittedSize(float w, float h) const {
    const Font* f = DrawFont();
    if (!bestFit || !f) return fontSize;
    // Shrink in steps until the block fits and no word breaks (at most to half size).
    TextStyle st = Style(w);
    // Ten steps are enough: nine leave about 0.52 of the size and the tenth about 0.48, which
    // returns exactly half. At 40 the sizes run 37.2, 34.6 and on down to 20.8, then 20.
    for (int i = 0; i < 10; ++i) {
        Vec2 m = f->Measure(text, st);
        if (m.x <= w + 0.5f && m.y <= h + 0.5f && (!wrap || WidestWord(*f, text, st) <= w + 0.5f)) break;
        st.size *= 0.93f;
        if (st.size < fontSize * 0.5f) return fontSize * 0.5f;
    }
    return st.size;
}

void Text::DrawUI(DrawContext& ctx, const Rect& r) {
    if (text.empty()) return;
    Color col = EffectiveColor();
    if (col.a <= 0.0f) return;
    const Font* font = DrawFont();
    if (!font) return;

    TextStyle st = Style(r.w);
    st.color = col;
    st.outlineWidth = outlineWidth;
    // Outline and shadow alpha are multiplied by the text's, so they fade out together with it.
    st.outlineColor = outlineColor.WithAlpha(outlineColor.a * col.a);
    st.shadowOffset = shadowOffset;
    st.shadowColor = shadowColor.WithAlpha(shadowColor.a * col.a);

    // The enum is read as a 3 x 3 grid, row by row, so the order of its values matters: 5 gives
    // column 2 and row 1, right and middle.
    int a = static_cast<int>(alignment);
    int column = a % 3, row = a / 3;
    st.hAlign = column == 0 ? HAlign::Left : column == 1 ? HAlign::Center : HAlign::Right;
    st.vAlign = row == 0 ? VAlign::Top : row == 1 ? VAlign::Middle : VAlign::Bottom;
    Vec2 anchor{column == 0   ? r.x
                : column == 1 ? r.x + r.w * 0.5f
                              : r.x + r.w,
                row == 0   ? r.y
                : row == 1 ? r.y + r.h * 0.5f
                           : r.y + r.h};

    st.size = FittedSize(r.w, r.h);
    ctx.canvas.DrawText(*font, text, anchor, st);
}

}  // namespace ink
