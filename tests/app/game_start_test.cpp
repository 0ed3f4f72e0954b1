// The one start of the game: every run, tool and test fixture plays in the
// world the game builds (its layers, and interface areas that collide with
// nothing), on a store and a sound device it starts afresh.
#include "app/game_start.h"

#include <gtest/gtest.h>

#include "core/game_layers.h"
#include "level/creature_scene.h"
#include "level/drawing_fixture.h"
#include "level/level_test_fixture.h"
#include "platform/audio/audio_device.h"
#include "platform/layers.h"
#include "platform/physics/physics2d.h"
#include "platform/store.h"

namespace game {
namespace {

// The rules of the game's world that a fixture of its own could miss.
void ExpectTheGamesWorld() {
    EXPECT_EQ(ink::Layers::NameToLayer("UIIgnorge"), kLayerUIIgnorge);
    EXPECT_EQ(ink::Layers::NameToLayer("Obstacle"), kLayerObstacle);
    for (int layer = 0; layer < ink::Layers::kCount; ++layer)
        EXPECT_TRUE(ink::Physics2D::GetIgnoreLayerCollision(kLayerUIIgnorge, layer))
            << "an in-level interface area collides with layer " << layer;
    EXPECT_FALSE(ink::Physics2D::GetIgnoreLayerCollision(kLayerDrawing, kLayerObstacle));
    EXPECT_TRUE(ink::Audio::IsInitialised());
    EXPECT_TRUE(ink::Audio::IsSilent());
}

TEST(GameStart, EveryStartBuildsTheGamesWorldAfreshOnAnEmptyStore) {
    const bool echo = ink::Log::IsEchoing();
    ink::Log::SetEcho(false);
    StartGame(GameStart{});
    ExpectTheGamesWorld();
    ink::Store::SetInt("Left", 3);
    ink::Physics2D::IgnoreLayerCollision(kLayerDrawing, kLayerObstacle, true);
    StopGame();
    EXPECT_FALSE(ink::Audio::IsInitialised());

    StartGame(GameStart{});
    ExpectTheGamesWorld();
    EXPECT_FALSE(ink::Store::HasKey("Left"));
    StopGame(/*keepSound=*/true);
    EXPECT_TRUE(ink::Audio::IsInitialised());
    ink::Audio::Shutdown();
    ink::Store::Close();
    ink::Log::SetEcho(echo);
}

// Each fixture the tests build on starts the game the one way.
using Fixtures =
    ::testing::Types<test::LevelSceneTest, testing_creatures::CreatureScene, testing_drawing::DrawingScene>;

template <class Fixture>
class GameWorldOfFixture : public Fixture {};

class FixtureNames {
  public:
    template <class T>
    static std::string GetName(int index) {
        return std::vector<std::string>{"LevelScene", "CreatureScene", "DrawingScene"}.at(index);
    }
};

TYPED_TEST_SUITE(GameWorldOfFixture, Fixtures, FixtureNames);

TYPED_TEST(GameWorldOfFixture, IsTheWorldTheGameBuilds) { ExpectTheGamesWorld(); }

}  // namespace
}  // namespace game
