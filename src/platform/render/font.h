// Text: fonts (SDL_ttf), layout, a small rich-text subset and the glyph
// cache that the canvas draws from.
//
// Sizes: a text size is the font's em size in whatever units the caller
// works in (pixels on a canvas with no transform). Layout is worked out at a
// fixed reference size and scaled, so a label breaks its lines the same way
// at every window size; only the glyph bitmaps are rendered at the size they
// will be shown at.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/math.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace ink {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct TextStyle {
    float size = 32.0f;  // em size, caller's units
    Color color{0.13f, 0.13f, 0.16f, 1.0f};
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool bold = false;
    bool richText = false;       // honour <b>…</b> and <color=#RRGGBB>…</color>
    float wrapWidth = 0.0f;      // caller's units; 0 breaks lines only at '\n'
    float lineSpacing = 1.0f;    // multiple of the font's own line height
    bool tabularDigits = false;  // every digit as wide as the widest: clocks and scores that do not wobble
    float outlineWidth = 0.0f;   // caller's units; a rim round every glyph, for captions over busy art
    Color outlineColor{0.0f, 0.0f, 0.0f, 0.6f};
    Vec2 shadowOffset{0.0f, 0.0f};  // caller's units, +y = down the page; zero = no shadow
    Color shadowColor{0.0f, 0.0f, 0.0f, 0.35f};
};

// A stretch of text with one look, from ParseRichText.
struct TextRun {
    std::string text;
    bool bold = false;
    std::optional<Color> color;  // none = the style's colour
    bool operator==(const TextRun&) const = default;
};

// Splits markup into runs. Tags: <b>, </b>, <color=#RRGGBB>, <color=#RRGGBBAA>,
// </color>; they nest. Anything else that looks like a tag (unknown names,
// bad colours, a closing tag with nothing open) stays as literal text.
std::vector<TextRun> ParseRichText(std::string_view utf8, bool bold = false);

// Decodes UTF-8; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view utf8);

struct PlacedGlyph {
    char32_t codepoint = 0;
    bool bold = false;
    Color color;
    float x = 0.0f;         // pen position, relative to the block's top-left, y down
    float baseline = 0.0f;  // y of the line's baseline
};

// A laid-out block of text, top-left at (0, 0), y down, in the style's units.
struct TextLayout {
    std::vector<PlacedGlyph> glyphs;  // spaces and line breaks are left out
    std::vector<float> lineWidths;
    float width = 0.0f;   // widest line
    float height = 0.0f;  // lines * line height
    float lineHeight = 0.0f;
    float size = 0.0f;  // the em size it was laid out at
};

struct LanguageEntry;

class Font {
  public:
    // Loads a regular and a bold face (TrueType files). An empty or missing
    // bold path falls back to the regular face drawn bold. Returns null (and
    // logs an error) when the regular face cannot be loaded.
    static std::shared_ptr<Font> Load(const std::string& regularPath, const std::string& boldPath);
    // The game's font (Comfortaa) from a directory holding
    // Comfortaa-Regular.ttf and Comfortaa-Bold.ttf.
    static std::shared_ptr<Font> LoadGameFont(const std::string& fontDir);
    // The font of a language (its `_fontLanguage`: <path>-Regular and
    // <path>-Bold, .otf or .ttf, under the assets' root), loaded once per
    // path; null for a language of the game font, for no language, and (with
    // an error line, once) for a font that cannot be loaded.
    static std::shared_ptr<Font> ForLanguage(const LanguageEntry* language);
    // The current language's font, for a label made in code.
    static std::shared_ptr<Font> ForCurrentLanguage();

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Distinct for every font ever loaded (glyph caches key on it).
    std::uint64_t Id() const { return id_; }

    TextLayout Layout(std::string_view utf8, const TextStyle& style) const;
    // Width and height of the laid-out block, in the style's units.
    Vec2 Measure(std::string_view utf8, const TextStyle& style) const;
    Vec2 Measure(std::string_view utf8, float size, bool bold = false) const;
    float LineHeight(float size) const;
    float Ascent(float size) const;  // baseline below the line's top

    // The face rendered at `pixelSize` (cached; owned by the font).
    TTF_Font* Face(bool bold, int pixelSize) const;
    // The face's ascent in its own pixels, without any outline.
    int FaceAscent(bool bold, int pixelSize) const;
    bool HasBoldFace() const { return !boldData_.empty(); }
    // Whether the font draws the code point (in its bold face too, when it
    // has one) instead of a missing-glyph box.
    bool HasGlyph(char32_t cp) const;

  private:
    Font() = default;
    float Advance(char32_t cp, bool bold) const;  // reference-size pixels
    float Kerning(char32_t prev, char32_t cp, bool bold) const;

    std::uint64_t id_ = 0;
    std::vector<unsigned char> regularData_;
    std::vector<unsigned char> boldData_;
    mutable std::unordered_map<int, TTF_Font*> faces_;  // key: pixelSize * 2 + bold
    mutable std::unordered_map<int, int> ascents_;
    mutable std::unordered_map<std::uint32_t, float> advances_;  // key: cp * 2 + bold
    float refLineSkip_ = 0.0f;                                   // at the reference size
    float refAscent_ = 0.0f;
    float digitAdvance_[2] = {0.0f, 0.0f};  // widest digit, regular and bold
};

// The glyph atlases of one renderer: a texture per (font, size bucket),
// filled on demand with glyphs rendered by SDL_ttf. Glyphs are white; the
// canvas tints them with vertex colours. Owned by a Canvas2D.
class GlyphCache {
  public:
    struct Glyph {
        SDL_Texture* texture = nullptr;  // null for blank glyphs (space)
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        int width = 0, height = 0;  // bitmap pixels at the bucket size
        // Bitmap's top-left relative to the pen on the baseline, bucket pixels.
        float offsetX = 0, offsetY = 0;
    };

    explicit GlyphCache(SDL_Renderer* renderer);
    ~GlyphCache();
    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;

    // The pixel size glyphs are rendered at for text shown at `pixelSize`:
    // exact below 48 px, then rounded to 2 px (to 128) and 4 px steps.
    static int Bucket(float pixelSize);

    // The glyph at a bucket size with an outline rim of `outlinePixels`;
    // null only when SDL_ttf cannot render it at all.
    const Glyph* Get(const Font& font, char32_t codepoint, bool bold, int bucket, int outlinePixels);
    int PageCount() const;
    void Clear();

  private:
    struct Page;
    struct Atlas;
    Atlas& AtlasFor(const Font& font, int bucket);
    SDL_Renderer* renderer_;
    std::unordered_map<std::uint64_t, std::unique_ptr<Atlas>> atlases_;
};

}  // namespace ink
