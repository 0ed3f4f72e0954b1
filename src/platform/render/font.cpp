/*
 * Reads font files into memory, opens SDL_ttf faces from them per weight and pixel size, lays text
 * out and keeps rendered glyphs in texture pages. Layout splits the optional markup into runs,
 * decodes them to code points, measures and breaks lines at the reference size, and scales the
 * placed glyphs at the end. GlyphCache takes the same Font and renders each glyph at a bucketed
 * pixel size, so positions and bitmaps meet only through the code point, weight and scale. Const
 * methods of Font still fill its face, ascent and advance maps, and no lock guards them, so a font
 * must be used from one thread at a time.
 */
#include "platform/render/font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "platform/assets.h"
#include "platform/file_read.h"
#include "platform/localization.h"
#include "platform/log.h"

namespace ink {
namespace {

// Layout is worked out with the faces at this pixel size and then scaled.
constexpr int kReferenceSize = 64;
constexpr char32_t kReplacement = 0xFFFD;

// Ids count up and are not reused, because glyph atlases outlive the font they were drawn from. A
// key made from the font's address could match a later font placed at the same address and return
// the wrong glyphs.
std::atomic<std::uint64_t> gNextFontId{1};

bool EnsureTtf() {
    // TTF_Init counts its calls, so it is skipped when the library is already running and the
    // count does not grow with each font loaded.
    if (TTF_WasInit() > 0) return true;
    if (TTF_Init() != 0) {
        Log::Error(std::string("text: SDL_ttf could not start: ") + TTF_GetError());
        return false;
    }
    return true;
}

// A font face is a few megabytes at most (a full CJK face about 16 MB).
constexpr std::uintmax_t kMaxFontBytes = 32u << 20;

bool ReadFile(const std::string& path, std::vector<unsigned char>& out) {
    std::string bytes, why;
    if (!ReadRegularFile(path, kMaxFontBytes, bytes, &why)) {
        Log::Error("text: font " + path + ": " + why);
        return false;
    }
    out.assign(bytes.begin(), bytes.end());
    // An empty file counts as a failure too, because an empty buffer is how the font records that
    // it has no bold face.
    return !out.empty();
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#RRGGBB" or "#RRGGBBAA".
std::optional<Color> ParseHexColor(std::string_view s) {
    // The two accepted lengths leave three or four whole pairs after the '#', so reading s[i + 1]
    // below stays inside the string.
    if (s.size() != 7 && s.size() != 9) return std::nullopt;
    if (s[0] != '#') return std::nullopt;
    // Alpha starts at 1, so a six-digit colour is opaque. A pair such as "80" becomes (8 * 16 + 0)
    // / 255, about 0.502.
    float parts[4] = {1, 1, 1, 1};
    for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
        int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        parts[k] = (hi * 16 + lo) / 255.0f;
    }
    return Color{parts[0], parts[1], parts[2], parts[3]};
}

// ASCII digits only, the same ten that Load measures for the tabular cell width. Digits of other
// scripts keep their own advance.
bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

}  // namespace

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    auto isContinuation = [&](size_t k) { return (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80; };
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int extra = -1;
        char32_t cp = 0;
        if (c < 0x80) {
            extra = 0;
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        }
        // A stray continuation byte or a lead of 0xF8 and above leaves extra at -1. Testing that
        // first, along with the room left in the string, keeps the reads below in bounds and keeps
        // kMin from being indexed with -1.
        bool ok = extra >= 0 && i + extra < s.size();
        for (int k = 1; ok && k <= extra; ++k) {
            if (!isContinuation(i + k)) ok = false;
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        }
        // The smallest value each length may encode, which rejects overlong forms: C0 80 decodes
        // to 0, below 0x80, and is replaced. E2 82 AC gives 0x2, then 0x82, then 0x20AC, which is
        // above 0x800 and is kept.
        static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
        if (ok && (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (!ok) {
            // One replacement for the bad lead byte and the continuation bytes after it.
            out.push_back(kReplacement);
            // Moving past the lead byte first guarantees progress. A byte that is not a
            // continuation is left for the next round, so C3 41 yields U+FFFD and then 'A'.
            ++i;
            while (i < s.size() && isContinuation(i)) ++i;
            continue;
        }
        out.push_back(cp);
        i += 1 + extra;
    }
    return out;
}

std::vector<TextRun> ParseRichText(std::string_view s, bool bold) {
    std::vector<TextRun> runs;
    int boldDepth = 0;
    std::vector<Color> colors;
    std::string text;
    // The caller's bold is kept apart from the tag depth, so markup can add bold to a bold style
    // but a closing tag cannot take it away.
    auto currentBold = [&] { return bold || boldDepth > 0; };
    auto currentColor = [&]() -> std::optional<Color> {
        if (colors.empty()) return std::nullopt;
        return colors.back();
    };
    // Closes the pending text with the look in force now, so it must run before boldDepth or
    // colors changes; afterwards the text would get the new look. Neighbours that end up alike are
    // joined: "a<b></b>b" gives the single run "ab".
    auto flush = [&] {
        if (text.empty()) return;
        TextRun run{std::move(text), currentBold(), currentColor()};
        text.clear();
        if (!runs.empty() && runs.back().bold == run.bold && runs.back().color == run.color)
            runs.back().text += run.text;
        else
            runs.push_back(std::move(run));
    };
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] == '<') {
            // The nearest '>' may belong to a later tag. In "1 < 2 <b>x</b>" the first '<' yields
            // the unknown tag " 2 <b", so only that '<' is copied below and the scan goes on one
            // character later, where it still finds "<b>".
            size_t close = s.find('>', i);
            if (close != std::string_view::npos) {
                std::string_view tag = s.substr(i + 1, close - i - 1);
                bool handled = true;
                if (tag == "b") {
                    flush();
                    ++boldDepth;
                } else if (tag == "/b" && boldDepth > 0) {
                    flush();
                    --boldDepth;
                } else if (tag.starts_with("color=")) {
                    if (auto c = ParseHexColor(tag.substr(6))) {
                        flush();
                        colors.push_back(*c);
                    } else {
                        handled = false;
                    }
                } else if (tag == "/color" && !colors.empty()) {
                    flush();
                    colors.pop_back();
                } else {
                    handled = false;
                }
                if (handled) {
                    i = close + 1;
                    continue;
                }
            }
        }
        text += s[i];
        ++i;
    }
    flush();
    return runs;
}

// --- Font ---

std::shared_ptr<Font> Font::Load(const std::string& regularPath, const std::string& boldPath) {
    if (!EnsureTtf()) return nullptr;
    // The constructor is private, so make_shared cannot be used here. From this point an early
    // return frees the font and any face it has opened.
    std::shared_ptr<Font> font(new Font());
    if (!ReadFile(regularPath, font->regularData_)) {
        Log::Error("text: cannot read font " + regularPath);
        return nullptr;
    }
    if (!boldPath.empty() && !ReadFile(boldPath, font->boldData_)) {
        Log::Warning("text: cannot read bold font " + boldPath + "; drawing bold from the regular face");
        font->boldData_.clear();
    }
    TTF_Font* ref = font->Face(false, kReferenceSize);
    if (!ref) {
        Log::Error("text: not a usable font: " + regularPath);
        return nullptr;
    }
    if (font->HasBoldFace() && !font->Face(true, kReferenceSize)) {
        Log::Warning("text: not a usable bold font: " + boldPath + "; drawing bold from the regular face");
        font->boldData_.clear();
    }
    // The id is taken only after the regular face has opened, so a failed load uses none up.
    font->id_ = gNextFontId++;
    font->refLineSkip_ = static_cast<float>(TTF_FontLineSkip(ref));
    font->refAscent_ = static_cast<float>(TTF_FontAscent(ref));
    // Finds the widest digit for each weight at the reference size; Layout gives every digit this
    // much room when tabular digits are asked for. Measuring through Advance also leaves the
    // digits in its cache.
    for (int b = 0; b < 2; ++b) {
        float widest = 0.0f;
        for (char32_t d = U'0'; d <= U'9'; ++d) widest = std::max(widest, font->Advance(d, b == 1));
        font->digitAdvance_[b] = widest;
    }
    return font;
}

std::shared_ptr<Font> Font::LoadGameFont(const std::string& fontDir) {
    return Load(fontDir + "/Comfortaa-Regular.ttf", fontDir + "/Comfortaa-Bold.ttf");
}

// Both weights must have the glyph, since a label may mix them. A face that cannot be opened
// counts as not having it.
bool Font::HasGlyph(char32_t cp) const {
    for (bool b : {false, true}) {
        if (b && !HasBoldFace()) break;
        TTF_Font* face = Face(b, kReferenceSize);
        if (!face || !TTF_GlyphIsProvided32(face, static_cast<Uint32>(cp))) return false;
    }
    return true;
}

// The faces read from the font's byte buffers as long as they are open. Closing them in the
// destructor's body comes before the members, and so the buffers, are destroyed.
Font::~Font() {
    for (auto& [key, face] : faces_) TTF_CloseFont(face);
}

// Opens a face on first use and hands out the same pointer afterwards, so a setting changed on it
// is seen by every other user of that weight and size. The key packs both: 64 px bold is 64 * 2 +
// 1 = 129. A failed open is stored as null and is not tried again.
TTF_Font* Font::Face(bool bold, int pixelSize) const {
    pixelSize = std::clamp(pixelSize, 1, 1024);
    int key = pixelSize * 2 + (bold ? 1 : 0);
    auto it = faces_.find(key);
    if (it != faces_.end()) return it->second;
    const std::vector<unsigned char>& data = bold && HasBoldFace() ? boldData_ : regularData_;
    TTF_Font* face = nullptr;
    if (!data.empty()) {
        // SDL reads this memory in place without copying it, so the vector must not be changed or
        // freed while a face opened from it is in use.
        SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
        // The 1 hands the stream to SDL_ttf, which closes it with the face, or at once if opening
        // fails.
        face = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
    }
    if (face) {
        TTF_SetFontHinting(face, TTF_HINTING_LIGHT);
        TTF_SetFontKerning(face, 1);
        // Without a bold file the regular outlines are thickened by SDL_ttf. The style is set on
        // the bold entry's own face, so regular text of the same size is not affected.
        if (bold && !HasBoldFace()) TTF_SetFontStyle(face, TTF_STYLE_BOLD);
        ascents_[key] = TTF_FontAscent(face);
    }
    faces_[key] = face;
    return face;
}

// Face is called first because opening the face is what stores its ascent. The clamp repeats the
// one in Face so that both arrive at the same key. Returns 0 when there is no face.
int Font::FaceAscent(bool bold, int pixelSize) const {
    pixelSize = std::clamp(pixelSize, 1, 1024);
    if (!Face(bold, pixelSize)) return 0;
    return ascents_[pixelSize * 2 + (bold ? 1 : 0)];
}

// Measured once per code point and weight, then read from the map. With no face, or when SDL_ttf
// reports no metrics, the advance stays 0 and that is remembered as well.
float Font::Advance(char32_t cp, bool bold) const {
    std::uint32_t key = static_cast<std::uint32_t>(cp) * 2 + (bold ? 1 : 0);
    auto it = advances_.find(key);
    if (it != advances_.end()) return it->second;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    TTF_Font* face = Face(bold, kReferenceSize);
    if (face) TTF_GlyphMetrics32(face, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &advance);
    float a = static_cast<float>(advance);
    advances_[key] = a;
    return a;
}

float Font::Kerning(char32_t prev, char32_t cp, bool bold) const {
    TTF_Font* face = Face(bold, kReferenceSize);
    if (!face) return 0.0f;
    return static_cast<float>(TTF_GetFontKerningSizeGlyphs32(face, static_cast<Uint32>(prev), static_cast<Uint32>(cp)));
}

// Scales the reference value in proportion: a line skip of 80 at 64 px makes 40 for size 32. The
// style's lineSpacing is not included; Layout applies it itself.
float Font::LineHeight(float size) const { return refLineSkip_ * size / kReferenceSize; }
float Font::Ascent(float size) const { return refAscent_ * size / kReferenceSize; }

// Works in four passes: text to items with advances, items to line ranges, line widths, then glyph
// positions. All but the results are in reference pixels, so the breaks depend on the ratio of
// wrapWidth to size and not on the window. Vertical alignment, outline and shadow play no part
// here; the block starts at y 0.
TextLayout Font::Layout(std::string_view utf8, const TextStyle& style) const {
    struct Item {
        char32_t cp;
        bool bold;
        Color color;
        float advance;  // reference pixels, kerning with the previous item included
        float inset;    // extra shift of the glyph inside its advance (tabular digits)
    };
    std::vector<Item> items;
    items.reserve(utf8.size());
    auto addRun = [&](std::string_view text, bool bold, Color color) {
        TTF_Font* face = Face(bold, kReferenceSize);
        for (char32_t cp : DecodeUtf8(text)) {
            if (cp == U'\r') continue;
            if (cp == U'\t') cp = U' ';
            // The substitute is chosen before measuring, so the advance, the kerning and the glyph
            // drawn later all belong to the same code point. '?' is the last resort for a face
            // without U+FFFD.
            if (cp != U'\n' && face && !TTF_GlyphIsProvided32(face, static_cast<Uint32>(cp)))
                cp = TTF_GlyphIsProvided32(face, kReplacement) ? kReplacement : U'?';
            Item item{cp, bold, color, 0.0f, 0.0f};
            if (cp != U'\n') {
                float adv = Advance(cp, bold);
                // A tabular digit is centred in its cell: with a cell of 40 and an advance of 30
                // it is shifted by 5 and the pen still moves 40. Kerning is skipped on both sides
                // of such a digit, as it would make the width depend on the neighbours again.
                if (style.tabularDigits && IsDigit(cp)) {
                    float cell = digitAdvance_[bold ? 1 : 0];
                    item.inset = (cell - adv) * 0.5f;
                    adv = cell;
                } else if (!items.empty() && items.back().bold == bold && items.back().cp != U'\n' &&
                           !(style.tabularDigits && IsDigit(items.back().cp))) {
                    // Kerning goes onto the previous item's advance, because that is what moves
                    // the pen to this glyph. Pairs of different weight or across a line break are
                    // not kerned, as they do not share a face or a line.
                    items.back().advance += Kerning(items.back().cp, cp, bold);
                }
                item.advance = adv;
            }
            items.push_back(item);
        }
    };
    if (style.richText) {
        for (const TextRun& run : ParseRichText(utf8, style.bold))
            addRun(run.text, run.bold, run.color.value_or(style.color));
    } else {
        addRun(utf8, style.bold, style.color);
    }

    const float scale = style.size / kReferenceSize;
    // Brings the wrap width to reference pixels: size 32 gives a scale of 0.5, so a width of 200
    // becomes 400. A size of zero turns wrapping off, which avoids the division by zero.
    const float wrap = style.wrapWidth > 0.0f && scale > 0.0f ? style.wrapWidth / scale : 0.0f;

    // Greedy line breaking: [start, end) item ranges.
    struct Line {
        size_t start, end;
    };
    std::vector<Line> lines;
    size_t start = 0;
    float pen = 0.0f;
    size_t lastSpace = SIZE_MAX;
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& it = items[i];
        if (it.cp == U'\n') {
            lines.push_back({start, i});
            start = i + 1;
            pen = 0.0f;
            lastSpace = SIZE_MAX;
            continue;
        }
        // Spaces do not cause a break; they may hang over the edge. The i > start test keeps at
        // least one item on a line, so a glyph wider than the wrap width still gets placed.
        if (wrap > 0.0f && it.cp != U' ' && i > start && pen + it.advance > wrap) {
            if (lastSpace != SIZE_MAX && lastSpace >= start) {
                // Breaks at the last space, which belongs to neither line. With letters of 30, a
                // space of 10 and a wrap of 100, "aa bb" reaches 100 after the first b and would
                // reach 130 with the second, so the lines are "aa" and "bb".
                lines.push_back({start, lastSpace});
                start = lastSpace + 1;
            } else {
                // With no space to break at, the word is cut just before this item, which opens
                // the next line.
                lines.push_back({start, i});
                start = i;
            }
            pen = 0.0f;
            // The part of the word already passed moves to the new line, so its advances are
            // summed again. In the example above the pen restarts at 30, the width of the first b.
            for (size_t k = start; k < i; ++k) pen += items[k].advance;
            lastSpace = SIZE_MAX;
        }
        if (it.cp == U' ') lastSpace = i;
        pen += it.advance;
    }
    // The last line has no break to close it. Empty text therefore still makes one line with a
    // full line height, and a trailing '\n' adds an empty line.
    lines.push_back({start, items.size()});

    TextLayout layout;
    layout.size = style.size;
    layout.lineHeight = refLineSkip_ * style.lineSpacing * scale;
    layout.lineWidths.reserve(lines.size());
    for (const Line& line : lines) {
        float w = 0.0f, x = 0.0f;
        for (size_t k = line.start; k < line.end; ++k) {
            // The last glyph's advance counts without its kerning to a neighbour on the next line.
            x += items[k].advance;
            // The width is taken up to the last glyph that is not a space, so trailing spaces do
            // not push centred or right-aligned lines off their place, while spaces between words
            // still count.
            if (items[k].cp != U' ') w = x;
        }
        layout.lineWidths.push_back(w * scale);
        layout.width = std::max(layout.width, w * scale);
    }
    layout.height = layout.lineHeight * static_cast<float>(lines.size());
    layout.glyphs.reserve(items.size());
    for (size_t li = 0; li < lines.size(); ++li) {
        float offset = 0.0f;
        // Lines are aligned within the widest line, not within wrapWidth. With widths of 100 and
        // 60 the shorter line moves by 20 when centred and by 40 when right-aligned.
        if (style.hAlign == HAlign::Center) offset = (layout.width - layout.lineWidths[li]) * 0.5f;
        if (style.hAlign == HAlign::Right) offset = layout.width - layout.lineWidths[li];
        float baseline = layout.lineHeight * static_cast<float>(li) + refAscent_ * scale;
        float x = 0.0f;
        for (size_t k = lines[li].start; k < lines[li].end; ++k) {
            const Item& it = items[k];
            // A space leaves no glyph but still moves the pen below. The inset shifts only the
            // drawn digit, not the pen.
            if (it.cp != U' ')
                layout.glyphs.push_back({it.cp, it.bold, it.color, offset + (x + it.inset) * scale, baseline});
            x += it.advance;
        }
    }
    return layout;
}

// Runs the whole layout, glyph list included, and keeps only the size. A caller that goes on to
// draw the text can use one Layout result for both.
Vec2 Font::Measure(std::string_view utf8, const TextStyle& style) const {
    TextLayout layout = Layout(utf8, style);
    return {layout.width, layout.height};
}

// Everything but size and weight is left at the defaults, so the text is not wrapped and markup is
// measured as literal characters.
Vec2 Font::Measure(std::string_view utf8, float size, bool bold) const {
    TextStyle style;
    style.size = size;
    style.bold = bold;
    return Measure(utf8, style);
}

// --- GlyphCache ---

struct GlyphCache::Page {
    SDL_Texture* texture = nullptr;
    int size = 0;
    // Glyphs are packed left to right on shelves. shelfX and shelfY are where the next one goes,
    // and shelfHeight is the tallest on the current shelf, which decides where the next shelf
    // begins.
    int shelfX = 0, shelfY = 0, shelfHeight = 0;
};

struct GlyphCache::Atlas {
    std::vector<Page> pages;
    std::unordered_map<std::uint64_t, Glyph> glyphs;
};

GlyphCache::GlyphCache(SDL_Renderer* renderer) : renderer_(renderer) {}

GlyphCache::~GlyphCache() { Clear(); }

// Destroys the textures and every stored Glyph, so pointers from Get and texture pointers copied
// out of them are dead afterwards. SDL frees a renderer's textures along with it, so this, and the
// destructor that calls it, must run while the renderer still exists.
void GlyphCache::Clear() {
    for (auto& [key, atlas] : atlases_)
        for (Page& page : atlas->pages)
            if (page.texture) SDL_DestroyTexture(page.texture);
    atlases_.clear();
}

int GlyphCache::PageCount() const {
    int n = 0;
    for (const auto& [key, atlas] : atlases_) n += static_cast<int>(atlas->pages.size());
    return n;
}

int GlyphCache::Bucket(float pixelSize) {
    // Written as a negated comparison so that NaN ends up here too, as do zero and negative sizes.
    if (!(pixelSize > 0.0f)) return 1;
    int b;
    // Coarser steps at large sizes keep a slowly growing text from filling an atlas for every
    // pixel size. 47.6 gives 48, 101 gives 2 * 51 = 102 and 130 gives 4 * 33 = 132.
    if (pixelSize < 48.0f)
        b = static_cast<int>(std::lround(pixelSize));
    else if (pixelSize < 128.0f)
        b = 2 * static_cast<int>(std::lround(pixelSize * 0.5f));
    else
        b = 4 * static_cast<int>(std::lround(pixelSize * 0.25f));
    return std::clamp(b, 1, 512);
}

GlyphCache::Atlas& GlyphCache::AtlasFor(const Font& font, int bucket) {
    // The low 12 bits hold the bucket, at most 512 after the clamp in Get, and the font id sits
    // above them. Font 3 at bucket 48 is 3 * 4096 + 48 = 12336.
    std::uint64_t key = (font.Id() << 12) | static_cast<std::uint64_t>(bucket);
    auto it = atlases_.find(key);
    if (it != atlases_.end()) return *it->second;
    auto atlas = std::make_unique<Atlas>();
    Atlas& ref = *atlas;
    atlases_.emplace(key, std::move(atlas));
    return ref;
}

const GlyphCache::Glyph* GlyphCache::Get(const Font& font, char32_t cp, bool bold, int bucket, int outline) {
    bucket = std::clamp(bucket, 1, 512);
    outline = std::clamp(outline, 0, 255);
    Atlas& atlas = AtlasFor(font, bucket);
    // Code points end at 0x10FFFF and fit in bits 0 to 20; bold is bit 21 and the outline, clamped
    // to 255, takes bits 22 to 29. Widening a range means moving the fields above it.
    std::uint64_t key = static_cast<std::uint64_t>(cp) | (static_cast<std::uint64_t>(bold) << 21) |
                        (static_cast<std::uint64_t>(outline) << 22);
    auto found = atlas.glyphs.find(key);
    // An unordered_map does not move its elements when it grows, so the returned pointer stays
    // good until Clear.
    if (found != atlas.glyphs.end()) return &found->second;

    TTF_Font* face = font.Face(bold, bucket);
    if (!face) return nullptr;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    TTF_GlyphMetrics32(face, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &advance);
    // The metrics are read before the rim is set, so they describe the bare glyph. The rim is
    // taken off again straight after rendering because the face is shared: at bucket 64 it is the
    // very one Layout measures with.
    TTF_SetFontOutline(face, outline);
    SDL_Surface* rendered = TTF_RenderGlyph32_Blended(face, static_cast<Uint32>(cp), SDL_Color{255, 255, 255, 255});
    TTF_SetFontOutline(face, 0);
    Glyph glyph;
    if (!rendered) {
        // Nothing to show (a blank glyph); remember that.
        return &atlas.glyphs.emplace(key, glyph).first->second;
    }
    SDL_Surface* surface = rendered;
    if (rendered->format->format != SDL_PIXELFORMAT_ARGB8888) {
        surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(rendered);
        if (!surface) return nullptr;
    }
    // Crop to the inked pixels.
    SDL_LockSurface(surface);
    // The box starts inside out, so the first inked pixel sets all four sides. If no pixel has any
    // alpha, x1 stays at -1 and the glyph is stored as blank.
    int x0 = surface->w, x1 = -1, y0 = surface->h, y1 = -1;
    for (int y = 0; y < surface->h; ++y) {
        const Uint32* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            if ((row[x] >> 24) == 0) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
    if (x1 < 0) {
        SDL_UnlockSurface(surface);
        SDL_FreeSurface(surface);
        return &atlas.glyphs.emplace(key, glyph).first->second;
    }
    int w = x1 - x0 + 1, h = y1 - y0 + 1;
    // SDL_ttf puts the pen at x = max(0, -minx) and the baseline at the
    // ascent, both shifted by the outline rim.
    float originX = static_cast<float>(std::max(0, -minx) + outline);
    float baselineY = static_cast<float>(font.FaceAscent(bold, bucket) + outline);

    constexpr int kPad = 1;
    // The page must hold the glyph with a margin on both sides. A glyph 1023 wide needs 1025, so a
    // 1024 page is doubled to 2048.
    int pageSize = bucket <= 40 ? 512 : 1024;
    while (pageSize < w + 2 * kPad || pageSize < h + 2 * kPad) pageSize *= 2;
    Page* page = atlas.pages.empty() ? nullptr : &atlas.pages.back();
    // Only the newest page is filled, and only if it has the size wanted; otherwise a new page is
    // opened. Pages left behind keep their textures, as stored glyphs still point to them.
    if (page && page->size == pageSize) {
        // On a 512 page with shelfX at 480, a glyph 40 wide would need 521, so it starts a new
        // shelf below the tallest glyph of this one.
        if (page->shelfX + w + kPad > page->size) {  // next shelf
            page->shelfY += page->shelfHeight + kPad;
            page->shelfX = kPad;
            page->shelfHeight = 0;
        }
        if (page->shelfY + h + kPad > page->size) page = nullptr;
    } else {
        page = nullptr;
    }
    if (!page) {
        SDL_Texture* tex =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, pageSize, pageSize);
        if (!tex) {
            Log::Error(std::string("text: cannot make a glyph page: ") + SDL_GetError());
            SDL_UnlockSurface(surface);
            SDL_FreeSurface(surface);
            return nullptr;
        }
        // A new texture's contents are undefined, so it is filled with transparent pixels. Linear
        // filtering reads a little past a glyph's edge and must find nothing in the gap there.
        std::vector<Uint32> blank(static_cast<size_t>(pageSize) * pageSize, 0u);
        SDL_UpdateTexture(tex, nullptr, blank.data(), pageSize * 4);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
        atlas.pages.push_back({tex, pageSize, kPad, kPad, 0});
        // The pointer is taken after push_back, which may move the pages. Glyphs keep the texture
        // and not the Page for the same reason.
        page = &atlas.pages.back();
    }
    SDL_Rect dst{page->shelfX, page->shelfY, w, h};
    // Starts at the first inked pixel but keeps the surface's full pitch, so each row steps over
    // the cropped margins.
    const Uint8* src = static_cast<const Uint8*>(surface->pixels) + y0 * surface->pitch + x0 * 4;
    SDL_UpdateTexture(page->texture, &dst, src, surface->pitch);
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    page->shelfX += w + kPad;
    page->shelfHeight = std::max(page->shelfHeight, h);

    float inv = 1.0f / static_cast<float>(page->size);
    glyph.texture = page->texture;
    glyph.u0 = dst.x * inv;
    glyph.v0 = dst.y * inv;
    glyph.u1 = (dst.x + w) * inv;
    glyph.v1 = (dst.y + h) * inv;
    glyph.width = w;
    glyph.height = h;
    // Makes up for the crop. With minx -2 and a rim of 3 the pen is at 5 in the bitmap, so ink
    // starting at column 0 gets an offset of -5. With the baseline at row 40, ink from row 10 gets
    // -30, which is above the baseline as y points down.
    glyph.offsetX = x0 - originX;
    glyph.offsetY = y0 - baselineY;
    return &atlas.glyphs.emplace(key, glyph).first->second;
}

std::shared_ptr<Font> Font::ForLanguage(const LanguageEntry* language) {
    if (!language || language->_fontLanguage.empty()) return nullptr;
    // By the full path: a run on another assets folder loads its own.
    static std::map<std::string, std::shared_ptr<Font>> loaded;
    const std::string base = Assets::Root() + "/" + language->_fontLanguage;
    auto it = loaded.find(base);
    if (it != loaded.end()) return it->second;
    namespace fs = std::filesystem;
    std::shared_ptr<Font> font;
    std::error_code ec;
    // The first extension with a regular file settles the choice, .otf before .ttf, and the bold
    // file is looked for with that same extension. The error_code overload keeps a file system
    // error from throwing.
    for (const char* ext : {".otf", ".ttf"}) {
        if (fs::exists(base + "-Regular" + ext, ec)) {
            font = Load(base + "-Regular" + ext, base + "-Bold" + ext);
            break;
        }
    }
    if (!font)
        Log::Error("Localization: the font " + language->_fontLanguage + " of " + language->name +
                   " could not be loaded");
    // A null result is stored too, so a font that fails is neither loaded nor reported again on
    // later calls. Loaded fonts stay in this map for the rest of the run.
    loaded[base] = font;
    return font;
}

std::shared_ptr<Font> Font::ForCurrentLanguage() { return ForLanguage(Localization::CurrentEntry()); }

}  // namespace ink
