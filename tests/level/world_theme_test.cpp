// Worlds: every level belongs to one, whole groups travel through each, the
// worlds look different, a level's picture shows its world's sky, and no
// part of a backdrop is solid.
#include "level/world_theme.h"
#include "game_test.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

#include "app/app.h"
#include "meta/level_thumbnail.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/render/canvas2d.h"
#include "platform/render/image_io.h"
#include "platform/store.h"
#include "scratch_dir.h"
#include "shipped_levels.h"

namespace game {
namespace {

class WorldThemeTest : public test::GameTest {
  protected:
    void TearDown() override {
        LevelThumbnail::ClearCache();
        StopTheGame();
    }
};

// Sums the differences of red, green and blue on a scale of 0 to 765 and ignores alpha. Black
// against white gives 765; equal colours give 0.
int Distance(ink::Color a, ink::Color b) {
    return static_cast<int>(255.0f * (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b)));
}

TEST_F(WorldThemeTest, SixWorldsOrMoreTakeWholeGroupsInTravelOrder) {
    const std::vector<WorldTheme> worlds = WorldTheme::All();
    ASSERT_GE(worlds.size(), 6u);
    // The level at which the coming world has to start. A world ending at 40 would set it to 41,
    // and (41 - 1) % 10 is 0, so the group check holds for that start too.
    int next = 1;
    for (const WorldTheme& w : worlds) {
        SCOPED_TRACE(w.path);
        EXPECT_FALSE(w.title.empty());
        EXPECT_EQ(w.firstLevel, next);  // no gap, no overlap
        EXPECT_EQ((w.firstLevel - 1) % 10, 0);
        EXPECT_EQ(w.lastLevel % 10, 0);  // whole groups of ten
        EXPECT_GT(w.lastLevel, w.firstLevel);
        next = w.lastLevel + 1;
    }
    // One past the last level: the worlds together cover 1 to 230.
    EXPECT_EQ(next, 231);
    // Each world looks different from every other: its sky and its ground.
    for (std::size_t i = 0; i < worlds.size(); ++i)
        for (std::size_t j = i + 1; j < worlds.size(); ++j) {
            SCOPED_TRACE(worlds[i].path + " / " + worlds[j].path);
            // The two distances are added, so two worlds may share a sky as long as their grounds
            // differ by more than 60, or the other way round.
            EXPECT_GT(Distance(worlds[i].skyTop, worlds[j].skyTop) + Distance(worlds[i].ground, worlds[j].ground), 60);
        }
}

TEST_F(WorldThemeTest, EveryLevelNamesTheWorldThatSpansIt) {
    for (int n : testing_game::ShippedLevelNumbers()) {
        SCOPED_TRACE(n);
        std::optional<WorldTheme> w = WorldTheme::ForLevel(n);
        // Asserted, not expected, because the optional is dereferenced right below.
        ASSERT_TRUE(w.has_value());
        EXPECT_LE(w->firstLevel, n);
        EXPECT_GE(w->lastLevel, n);
    }
    EXPECT_FALSE(WorldTheme::ForLevel(999).has_value());
}

TEST_F(WorldThemeTest, ABrokenWorldSaysWhichFileAndField) {
    // The asset root is shared by the whole process, so it is set again at the end of the test.
    ink::Assets::SetRoot(std::string(INK_TEST_DATA) + "/assets");
    // The capture has to exist before the load, or the message would be missed.
    ink::LogCapture cap;
    EXPECT_FALSE(WorldTheme::Load("Worlds/Broken").has_value());
    EXPECT_TRUE(cap.ContainsSubstring("Worlds/Broken.json' at /skyTop"));
    EXPECT_FALSE(WorldTheme::Load("Worlds/Missing").has_value());
    ink::Assets::SetRoot("");
}

// The top row of a level's picture is its world's sky.
TEST_F(WorldThemeTest, ALevelsPictureShowsItsWorldsSky) {
    const testing_game::ScratchDir dir("world");
    for (const WorldTheme& w : WorldTheme::All()) {
        SCOPED_TRACE(w.path);
        const int n = w.firstLevel;
        const std::string file = (dir / ("world-" + std::to_string(n) + ".png")).string();
        ASSERT_TRUE(LevelThumbnail::SavePng(n, file, 90, 160));
        auto canvas = ink::Canvas2D::CreateOffscreen(90, 160);
        ASSERT_TRUE(canvas);
        auto tex = ink::LoadTexture(*canvas, file);
        ASSERT_TRUE(tex);
        canvas->BeginFrame(ink::Color{0, 0, 0, 1});
        canvas->DrawImage(*tex, ink::Rect{0, 0, 90, 160});
        std::vector<std::uint32_t> px;
        int pw = 0, ph = 0;
        ASSERT_TRUE(canvas->ReadPixels(px, pw, ph));
        canvas->EndFrame();
        // Far right of the top row: no sun, cloud or hive there.
        const std::uint32_t v = px[static_cast<std::size_t>(1 * pw + pw - 2)];
        ink::Color got{static_cast<float>(v >> 24) / 255.0f, static_cast<float>((v >> 16) & 0xff) / 255.0f,
                       static_cast<float>((v >> 8) & 0xff) / 255.0f, 1.0f};
        EXPECT_LT(Distance(got, w.skyTop), 24);
    }
}

// What a backdrop is made of: only pictures, on the background layer.
void CheckBackdrop(const nlohmann::json& o, const std::string& where, int& sprites) {
    for (const auto& c : o.value("components", nlohmann::json::array())) {
        const std::string type = c.value("type", "");
        EXPECT_EQ(type, "SpriteRenderer") << where << ": a backdrop holds only pictures";
        EXPECT_EQ(c.value("sortingLayer", ""), "Background") << where;
        // The counter is passed by reference through the recursion, so it ends as the total for
        // the whole tree.
        ++sprites;
    }
    // A prefab reference would bring in components that this walk over the plain JSON cannot see,
    // so it is refused at every depth.
    EXPECT_FALSE(o.contains("prefab")) << where;
    for (const auto& k : o.value("children", nlohmann::json::array()))
        CheckBackdrop(k, where + "/" + k.value("name", "?"), sprites);
}

TEST(WorldBackdrops, EveryLevelHasABackdropAndNothingOfItIsSolid) {
    for (int n : testing_game::ShippedLevelNumbers()) {
        SCOPED_TRACE(n);
        auto level =
            testing_game::LoadJsonFile(std::string(INK_SOURCE_ASSETS) + "/Levels/Level" + std::to_string(n) + ".json");
        ASSERT_TRUE(level);
        int backdrops = 0;
        for (const auto& k : (*level)["children"]) {
            // Only direct children of the level's root count as its backdrop.
            if (k.value("name", "") != "Backdrop") continue;
            ++backdrops;
            int sprites = 0;
            CheckBackdrop(k, "Backdrop", sprites);
            EXPECT_GE(sprites, 14);  // at least the sky's bands
        }
        EXPECT_EQ(backdrops, 1);
    }
}

}  // namespace
}  // namespace game
