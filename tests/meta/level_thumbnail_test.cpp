// Level pictures are drawn from the level assets themselves.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/app.h"
#include "core/game_constant.h"
#include "game_test.h"
#include "meta/level_thumbnail.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/render/canvas2d.h"
#include "platform/render/image_io.h"
#include "platform/store.h"
#include "scratch_dir.h"

namespace game {
namespace {

class LevelThumbnailTest : public test::GameTest {
  protected:
    void TearDown() override {
        LevelThumbnail::ClearCache();
        StopTheGame();
    }
};

// 0xRRGGBBAA → channels.
struct Px {
    int r, g, b;
};
Px At(const std::vector<std::uint32_t>& px, int w, int x, int y) {
    std::uint32_t v = px[static_cast<std::size_t>(y * w + x)];
    return {static_cast<int>(v >> 24), static_cast<int>((v >> 16) & 0xff), static_cast<int>((v >> 8) & 0xff)};
}

TEST_F(LevelThumbnailTest, ShowsTheLevelsSkyGroundAndDog) {
    const testing_game::ScratchDir dir("thumb");
    const std::string file = (dir / "thumb-1.png").string();
    ASSERT_TRUE(LevelThumbnail::SavePng(1, file, 270, 480));
    auto canvas = ink::Canvas2D::CreateOffscreen(270, 480);
    ASSERT_TRUE(canvas);
    auto tex = ink::LoadTexture(*canvas, file);
    ASSERT_TRUE(tex);
    canvas->BeginFrame(ink::Color{0, 0, 0, 1});
    canvas->DrawImage(*tex, ink::Rect{0, 0, 270, 480});
    std::vector<std::uint32_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(canvas->ReadPixels(px, w, h));
    canvas->EndFrame();
    ASSERT_EQ(w, 270);
    // Sky at the top (light blue), earth at the bottom (brown: red over blue).
    Px sky = At(px, w, 10, 10);
    EXPECT_GT(sky.b, 200);
    EXPECT_GT(sky.b, sky.r);
    Px earth = At(px, w, 135, 470);
    EXPECT_GT(earth.r, earth.b + 40);
    // Level 1's dog stands on the ground in the middle: pixels there differ from the sky.
    // World (0, -3.45) → pixel (135, 240 + 3.45 * 30).
    int dogY = static_cast<int>(240 + 3.45f * 30.0f);
    Px dog = At(px, w, 135, dogY);
    EXPECT_FALSE(std::abs(dog.r - sky.r) < 8 && std::abs(dog.g - sky.g) < 8 && std::abs(dog.b - sky.b) < 8);
}

// The picture of level n as pixels, w x h.
std::vector<std::uint32_t> Picture(int n, int w, int h) {
    const testing_game::ScratchDir dir("thumb");
    const std::string file = (dir / ("thumb-" + std::to_string(n) + ".png")).string();
    std::vector<std::uint32_t> px;
    if (!LevelThumbnail::SavePng(n, file, w, h)) return px;
    auto canvas = ink::Canvas2D::CreateOffscreen(w, h);
    if (!canvas) return px;
    auto tex = ink::LoadTexture(*canvas, file);
    if (!tex) return px;
    canvas->BeginFrame(ink::Color{0, 0, 0, 1});
    canvas->DrawImage(*tex, ink::Rect{0, 0, static_cast<float>(w), static_cast<float>(h)});
    int rw = 0, rh = 0;
    canvas->ReadPixels(px, rw, rh);
    canvas->EndFrame();
    return px;
}

bool Differs(Px a, Px b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 40; }

TEST_F(LevelThumbnailTest, ASpidersThreadReachesUpToTheBranchItHangsFrom) {
    // Level 12: the spider hangs at (0.4, 1.2) from a branch whose underside is at 2.27;
    // its thread starts 0.2 above it. 540 x 960 pixels: 60 per unit, the centre at (270, 480).
    auto px = Picture(12, 540, 960);
    ASSERT_EQ(px.size(), 540u * 960u);
    auto at = [&](float x, float y) {
        return At(px, 540, static_cast<int>(270 + x * 60.0f), static_cast<int>(480 - y * 60.0f));
    };
    for (float y : {1.6f, 2.1f}) {
        SCOPED_TRACE(y);
        EXPECT_TRUE(Differs(at(0.4f, y), at(0.1f, y)));  // the thread, against the sky beside it
    }
    // Nothing above the branch: the thread ends under it.
    EXPECT_FALSE(Differs(at(0.4f, 2.9f), at(0.1f, 2.9f)));
}

TEST_F(LevelThumbnailTest, PicturesAreMadeOnceAndMissingLevelsHaveNone) {
    ink::LogCapture cap;
    auto a = LevelThumbnail::Load("LevelThumbnail/2");
    auto b = LevelThumbnail::Get(2);
    ASSERT_TRUE(a);
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(LevelThumbnail::Load("LevelThumbnail/x"), nullptr);
    EXPECT_EQ(LevelThumbnail::Load("Levels/Level2"), nullptr);
    EXPECT_EQ(LevelThumbnail::Get(999), nullptr);
    EXPECT_TRUE(cap.ContainsSubstring("No picture for level 999"));
}

TEST_F(LevelThumbnailTest, TheCacheKeepsTheMostRecentlyUsedPicturesUpToItsCapacity) {
    const int capacity = static_cast<int>(LevelThumbnail::kCapacity);
    auto first = LevelThumbnail::Get(1);
    for (int n = 2; n <= capacity; ++n) ASSERT_TRUE(LevelThumbnail::Get(n)) << n;
    EXPECT_EQ(LevelThumbnail::CacheSize(), LevelThumbnail::kCapacity);
    EXPECT_EQ(LevelThumbnail::Get(1), first);  // used again: now the most recent
    ASSERT_TRUE(LevelThumbnail::Get(capacity + 1));
    EXPECT_EQ(LevelThumbnail::CacheSize(), LevelThumbnail::kCapacity);
    EXPECT_TRUE(LevelThumbnail::IsCached(1));
    EXPECT_FALSE(LevelThumbnail::IsCached(2));  // the least recently used went
    EXPECT_TRUE(LevelThumbnail::IsCached(3));
    EXPECT_TRUE(LevelThumbnail::IsCached(capacity + 1));
}

TEST_F(LevelThumbnailTest, APictureShowsTheSkinTheDogWearsNow) {
    auto plain = LevelThumbnail::Get(1);
    ink::Store::SetInt(GameConstant::CURRENT_SKIN_KEY, 1);
    auto dressed = LevelThumbnail::Get(1);
    ASSERT_TRUE(plain && dressed);
    EXPECT_NE(plain, dressed);
    ink::Store::SetInt(GameConstant::CURRENT_SKIN_KEY, 0);
    EXPECT_EQ(LevelThumbnail::Get(1), plain);
}

TEST_F(LevelThumbnailTest, QueuedPicturesAreDrawnAheadOncePerLevelWithinTheFramesBudget) {
    LevelThumbnail::Get(4);
    for (int n : {1, 2, 2, 3, 4, 0}) LevelThumbnail::Prefetch(n);
    // Level 2 once, level 4 already drawn, no level 0.
    EXPECT_EQ(LevelThumbnail::PendingCount(), 3u);
    // A spent budget still draws one picture, so the queue always moves on.
    EXPECT_EQ(LevelThumbnail::DrawAhead(0.0), 1);
    EXPECT_TRUE(LevelThumbnail::IsCached(1));
    EXPECT_FALSE(LevelThumbnail::IsCached(2));
    EXPECT_EQ(LevelThumbnail::DrawAhead(60.0), 2);
    EXPECT_TRUE(LevelThumbnail::IsCached(2));
    EXPECT_TRUE(LevelThumbnail::IsCached(3));
    EXPECT_EQ(LevelThumbnail::PendingCount(), 0u);
    EXPECT_EQ(LevelThumbnail::DrawAhead(60.0), 0);
}

}  // namespace
}  // namespace game
