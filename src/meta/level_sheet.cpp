#include "meta/level_sheet.h"

#include <algorithm>
#include <map>
#include <set>

#include "platform/host/screenshot.h"
#include "platform/log.h"
#include "platform/render/canvas2d.h"
#include "platform/render/image_io.h"
#include "platform/ui/text.h"

namespace game {

namespace {

// A dark slate behind the pictures, so that neither a pale sky nor a night
// one melts into the sheet.
const ink::Color kBackground = ink::Color::Hex(0x2B2F36);
const ink::Color kNumber = ink::Color::Hex(0xF2F2EE);
const ink::Color kUndrawn = ink::Color::Hex(0x5A5E66);
const ink::Color kUndrawnMark = ink::Color::Hex(0xE0443A);
constexpr float kNumberSize = 24.0f;  // pixels, em size

// The tile of a level that has no picture: grey, crossed out in red.
void DrawUndrawn(ink::Canvas2D& canvas, const ink::Rect& r) {
    canvas.FillRect(r, kUndrawn);
    const float inset = 24.0f;
    canvas.DrawLine({r.x + inset, r.y + inset}, {r.x + r.w - inset, r.y + r.h - inset}, 8.0f, kUndrawnMark);
    canvas.DrawLine({r.x + r.w - inset, r.y + inset}, {r.x + inset, r.y + r.h - inset}, 8.0f, kUndrawnMark);
}

}  // namespace

LevelSheet::Layout LevelSheet::Arrange(const std::vector<int>& levels) {
    Layout layout;
    const std::set<int> sorted(levels.begin(), levels.end());
    std::map<int, int> rowOfGroup;  // group index -> row
    int firstColumn = kPerRow, lastColumn = -1;
    for (int n : sorted) {
        if (n < 1) continue;
        rowOfGroup.emplace((n - 1) / kPerRow, 0);
        firstColumn = std::min(firstColumn, (n - 1) % kPerRow);
        lastColumn = std::max(lastColumn, (n - 1) % kPerRow);
    }
    if (rowOfGroup.empty()) return layout;
    int row = 0;
    for (auto& [group, r] : rowOfGroup) r = row++;
    layout.columns = lastColumn - firstColumn + 1;
    layout.rows = row;
    const int stepX = kPictureWidth + kMargin;
    const int stepY = kPictureHeight + kLabelHeight + kMargin;
    layout.width = kMargin + layout.columns * stepX;
    layout.height = kMargin + layout.rows * stepY;
    for (int n : sorted) {
        if (n < 1) continue;
        Cell c;
        c.level = n;
        c.column = (n - 1) % kPerRow - firstColumn;
        c.row = rowOfGroup[(n - 1) / kPerRow];
        c.x = kMargin + c.column * stepX;
        c.y = kMargin + c.row * stepY;
        layout.cells.push_back(c);
    }
    return layout;
}

bool LevelSheet::SavePng(const std::vector<int>& levels, const std::string& file, std::vector<int>* undrawn,
                         std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    const Layout layout = Arrange(levels);
    if (layout.cells.empty()) return fail("no levels to put on the sheet '" + file + "'");
    // The pictures belong to the shared canvas (LevelThumbnail::Get draws
    // them there, as the level list does), so the sheet is drawn there too.
    ink::Canvas2D* canvas = ink::SharedCanvas();
    if (!canvas) return fail("nothing can draw the sheet '" + file + "'");
    auto sheet = canvas->CreateRenderTexture(layout.width, layout.height);
    if (!sheet || !canvas->BeginTarget(*sheet, kBackground)) {
        return fail("could not make a " + std::to_string(layout.width) + " x " + std::to_string(layout.height) +
                    " picture for the sheet '" + file + "'");
    }
    const ink::Font* font = ink::GameFont();
    for (const Cell& c : layout.cells) {
        // A picture not cached yet is drawn into a target of its own, nested
        // in the sheet's.
        std::shared_ptr<ink::RenderTexture> picture = LevelThumbnail::Get(c.level);
        const ink::Rect at{static_cast<float>(c.x), static_cast<float>(c.y), static_cast<float>(kPictureWidth),
                           static_cast<float>(kPictureHeight)};
        if (picture) {
            canvas->DrawImage(*picture, at);
        } else {
            DrawUndrawn(*canvas, at);
            if (undrawn) undrawn->push_back(c.level);
        }
        if (font)
            canvas->DrawText(*font, std::to_string(c.level),
                             {at.x + at.w * 0.5f, at.y + at.h + static_cast<float>(kLabelHeight) * 0.5f}, kNumberSize,
                             picture ? kNumber : kUndrawnMark, ink::HAlign::Center, ink::VAlign::Middle);
        // The picture may leave the cache with the next one: draw it now.
        canvas->Flush();
    }
    std::vector<std::uint32_t> rgba;
    int w = 0, h = 0;
    const bool read = canvas->ReadPixels(rgba, w, h);
    canvas->EndTarget();
    if (!read || w != layout.width || h != layout.height) return fail("could not read back the sheet '" + file + "'");
    if (!ink::SavePng(file, rgba, w, h)) return fail("could not write the sheet '" + file + "'");
    return true;
}

}  // namespace game
