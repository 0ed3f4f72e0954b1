// Play start wakes the hazards of a level asset built from the game's own
// templates: the bomb's fuse is lit, the spider drops, balls and boxes fall,
// the fan blows; nothing of it moves while the player draws.
#include <gtest/gtest.h>

#include <fstream>

#include "level/ball_controller.h"
#include "level/bomb_controller.h"
#include "level/level_test_fixture.h"
#include "level/spider.h"
#include "level/text_renderer.h"
#include "level/wind_zone.h"
#include "platform/physics/rigidbody2d.h"

namespace game::test {
namespace {

// The set-up writes its own level asset and copies the templates it names, so the pieces under
// test come from the shipped prefab files. StandInDog() adds a dog for the level's dogList.
class HazardsPlayTest : public LevelSceneTest {
  protected:
    void SetUp() override {
        for (const char* name : {"Bomb", "Spider", "Fan", "Ball", "Box", "Wheel"}) CopyTemplate(name);
        Json pieces = Json::array({
            {{"prefab", "Prefabs/Bomb"}, {"id", "bomb"}, {"position", {-2.0, 0.0}}},
            {{"prefab", "Prefabs/Spider"}, {"id", "spider"}, {"position", {0.0, 2.0}}},
            {{"prefab", "Prefabs/Fan"}, {"id", "fan"}, {"position", {-4.0, -4.0}}},
            {{"prefab", "Prefabs/Ball"}, {"id", "ball"}, {"position", {2.0, 0.0}}},
            {{"prefab", "Prefabs/Box"}, {"id", "box"}, {"position", {3.5, 0.0}}},
            {{"prefab", "Prefabs/Wheel"}, {"id", "wheel"}, {"position", {3.5, 2.0}}},
            StandInDog(),
        });
        // Each "@" entry refers to a child by its "id". The spider is listed under Balls and the
        // wheel under Boxs, so play start reaches them through those lists and not through lists
        // of their own.
        Json level = {{"type", "Level"},
                      {"dogList", {"@standInDog"}},
                      {"Bombs", {"@bomb"}},
                      {"Balls", {"@spider", "@ball"}},
                      {"Boxs", {"@box", "@wheel"}},
                      {"WindZones", {"@fan"}}};
        assets_.Write("Levels/Level5",
                      {{"name", "Level5"}, {"components", Json::array({level})}, {"children", pieces}});
        LevelSceneTest::SetUp();
    }

    // The assertion returns from this helper alone, so after a missing template SetUp still goes
    // on with the remaining names and writes the level.
    void CopyTemplate(const std::string& name) {
        std::ifstream in(std::string(INK_SOURCE_ASSETS) + "/Prefabs/" + name + ".json");
        ASSERT_TRUE(in) << name;
        assets_.Write("Prefabs/" + name, Json::parse(in));
    }

    // Returns the first component of type T whose object bears the given name, or null if none
    // does. The name is the one inside the template, not the prefab's file name: the "Ball" prefab
    // is found as "ThroneBall".
    template <class T>
    static T* Piece(const char* name) {
        for (T* t : scene().FindObjectsOfType<T>(true))
            if (t->gameObject()->name() == name) return t;
        return nullptr;
    }
    static ink::Rigidbody2D* Body(ink::Component* c) { return c->GetComponent<ink::Rigidbody2D>(); }
};

TEST_F(HazardsPlayTest, PlayStartWakesEveryPieceOfTheLevel) {
    MakeCamera();
    MakeAudio();
    // The argument counts from zero: 4 loads the asset written as Level5.
    GameController* gc = MakeController(4);
    MakeHud(gc);
    ASSERT_TRUE(gc->currentLevel);
    Frames(30);

    auto* bomb = Piece<BombController>("Bomb");
    auto* spider = Piece<Spider>("Spider");
    auto* fan = Piece<WindZone>("Fan");
    auto* ball = Piece<BallController>("ThroneBall");
    ASSERT_TRUE(bomb && spider && fan && ball);
    ink::GameObject* box = scene().FindByName("Box");
    ink::GameObject* wheel = scene().FindByName("Wheel");
    ASSERT_TRUE(box && wheel);

    // While the player draws: still, unlit, off.
    EXPECT_FALSE(bomb->_isPlaying);
    EXPECT_EQ(bomb->_cooldownTxt->text, "5");
    EXPECT_FLOAT_EQ(spider->position().y, 2.0f);
    EXPECT_FALSE(fan->isActive);
    // The list type is spelled out because the three pointers have different types, from which no
    // common element type can be deduced.
    for (ink::Component* c : std::initializer_list<ink::Component*>{bomb, spider, ball})
        EXPECT_EQ(Body(c)->bodyType(), ink::RigidbodyType2D::Kinematic) << c->gameObject()->name();
    EXPECT_FLOAT_EQ(box->position().y, 0.0f);

    // The checks up to the next Frames call run with no frame in between, so oldY is still exactly
    // the height at which the spider was placed.
    ReleaseAt({0.0f, -6.0f});
    EXPECT_EQ(gc->currentState, GameController::PLAYING);
    EXPECT_TRUE(bomb->_isPlaying);
    EXPECT_EQ(bomb->_currentLevel.get(), gc->currentLevel.get());
    EXPECT_TRUE(fan->isActive);
    EXPECT_TRUE(spider->goingDown());
    EXPECT_FLOAT_EQ(spider->oldY, 2.0f);
    for (ink::Component* c : std::initializer_list<ink::Component*>{bomb, spider, ball})
        EXPECT_EQ(Body(c)->bodyType(), ink::RigidbodyType2D::Dynamic) << c->gameObject()->name();
    EXPECT_EQ(box->GetComponent<ink::Rigidbody2D>()->bodyType(), ink::RigidbodyType2D::Dynamic);
    EXPECT_EQ(wheel->GetComponent<ink::Rigidbody2D>()->bodyType(), ink::RigidbodyType2D::Dynamic);

    // Sixty frames are about one second. The fuse goes from 5 to about 4, and the spider from 2.0
    // to about 0.0 at two units a second, the middle of the band checked below.
    Frames(60);
    EXPECT_LT(bomb->_duration, 4.1f);
    EXPECT_EQ(bomb->_cooldownTxt->text, BombController::CountdownText(bomb->_duration));
    EXPECT_LT(spider->position().y, 0.5f) << "two units a second, no gravity";
    EXPECT_GT(spider->position().y, -0.5f);
    EXPECT_LT(box->position().y, -1.0f) << "the crate falls";
}

}  // namespace
}  // namespace game::test
