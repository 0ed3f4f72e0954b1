// Level pictures are drawn from the level assets themselves.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/app.h"
#include "meta/level_thumbnail.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/render/canvas2d.h"
#include "platform/render/image_io.h"
#include "platform/store.h"

namespace game {
namespace {

class LevelThumbnailTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ink::EngineConfig cfg;
        cfg.headless = true;
        ink::Engine::Get().Init(cfg);
        ink::Store::OpenInMemory();
        RegisterGame();
    }
    void TearDown() override {
        LevelThumbnail::ClearCache();
        ink::Engine::Get().Shutdown();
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
    std::string file = (std::filesystem::temp_directory_path() / "inkshield-thumb-1.png").string();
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
    std::filesystem::remove(file);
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

}  // namespace
}  // namespace game
