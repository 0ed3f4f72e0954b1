// The hazards and props of a level, played headless in small scenes built in
// code: the bomb's fuse and blasts, the spider, glass, the fan, the swinging
// rope, the screen-edge walls and the balloon.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "case_names.h"
#include "creature_scene.h"
#include "level/balloon_controller.h"
#include "level/bomb_controller.h"
#include "level/glass.h"
#include "level/hanging_rope.h"
#include "level/set_position.h"
#include "level/spider.h"
#include "level/text_renderer.h"
#include "level/wind_zone.h"
#include "platform/assets.h"
#include "platform/camera.h"
#include "platform/graphics/skeleton_animation.h"
#include "platform/graphics/sprite_renderer.h"
#include "platform/host/screenshot.h"
#include "platform/render/image_io.h"
#include "platform/screen.h"

namespace game::testing_creatures {
namespace {

using ink::Vec2;
using ink::Vec3;

// Counts the physics steps of the scene.
class StepCounter : public ink::Component {
  public:
    // A frame lasts 1/60 s and a physics step 0.02 s, so some frames run no step and sixty frames
    // run about fifty. Tests that need an exact distance multiply the difference of two readings
    // by 0.02 and do not count frames.
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};

// Shared fixture for the hazards: on top of the creature scene it gives the audio manager a blast
// and a glass source and adds the step counter. The helpers place bodies and templates, and each
// test lights, activates or moves them itself.
class HazardsTest : public CreatureScene {
  protected:
    void SetUp() override {
        CreatureScene::SetUp();
        AddAudioManager();
        audio->Bomb = Source("Bomb", "bomb");
        audio->breakAudio = Source("Glass", "glass");
        steps = scene().CreateObject("Steps")->AddComponent<StepCounter>();
    }

    ink::AudioSource* Source(const std::string& name, const std::string& clip) {
        auto* src = scene().CreateObject(name, audio->gameObject())->AddComponent<ink::AudioSource>();
        src->clip = clip;
        return src;
    }

    // A plain object standing for a dog: the blast only looks at where dogs are.
    ink::GameObject* AddDogAt(Vec2 at) {
        ink::GameObject* go = scene().CreateObject("Dog");
        go->SetTag(Tags::Dog);
        go->SetPosition(Vec3{at, 0.0f});
        // The blast works on the dogs of the level handed over by SetPlaying, so an object that is
        // merely tagged as a dog would not do.
        level->dogList.push_back(go);
        return go;
    }

    // A dynamic body that feels no gravity, tagged, with a box collider.
    ink::GameObject* AddMover(const std::string& tag, Vec2 at, Vec2 velocity, Vec2 size = {0.4f, 0.4f}) {
        ink::GameObject* go = scene().CreateObject(tag);
        go->SetTag(tag);
        go->SetPosition(Vec3{at, 0.0f});
        auto* rb = go->AddComponent<ink::Rigidbody2D>();
        // Without gravity or spin the body keeps the velocity it is given until something touches
        // it, which lets a test work out when and where it arrives.
        rb->SetGravityScale(0.0f);
        rb->SetFreezeRotation(true);
        rb->SetVelocity(velocity);
        go->AddComponent<ink::BoxCollider2D>()->SetSize(size);
        return go;
    }

    // The game's bomb template, with its fuse lit as play start lights it.
    BombController* AddBomb(Vec2 at, bool dynamic) {
        ink::GameObject* go = ink::Assets::Instantiate("Prefabs/Bomb", Vec3{at, 0.0f}, 0.0f);
        // This is a non-fatal check followed by a return, because a fatal GoogleTest assertion
        // cannot be used in a function that returns a value. The bomb comes back unlit: a test
        // calls SetPlaying itself, often after changing _duration. With dynamic false the body
        // type stays that of the template, so the bomb does not fall.
        EXPECT_NE(go, nullptr);
        if (!go) return nullptr;
        if (dynamic) go->GetComponent<ink::Rigidbody2D>()->SetBodyType(ink::RigidbodyType2D::Dynamic);
        return go->GetComponent<BombController>();
    }

    Spider* AddSpider(Vec2 at) {
        ink::GameObject* go = ink::Assets::Instantiate("Prefabs/Spider", Vec3{at, 0.0f}, 0.0f);
        EXPECT_NE(go, nullptr);
        if (!go) return nullptr;
        return go->GetComponent<Spider>();
    }

    // What play start does to a spider listed among the balls.
    static void Activate(Spider* s) {
        // Both calls matter: the body has to become dynamic and the spider has to be told to
        // start. Until then it hangs where it was placed.
        s->GetComponent<ink::Rigidbody2D>()->SetBodyType(ink::RigidbodyType2D::Dynamic);
        s->OnActive();
    }

    // Sets the frame time (the next Update sees it) without running a frame.
    static void SetFrameTime(float dt) {
        // Clearing inFixedStep marks the time as that of a frame and not of a physics step.
        // Together with a direct call of Update this lets a test burn a fuse in steps of its own
        // choosing.
        ink::Time::State& t = ink::Time::MutableState();
        t.inFixedStep = false;
        t.deltaTime = dt;
    }

    // An object counts as gone once its reference has emptied, or as soon as it is marked for
    // destruction, so the answer does not depend on whether the frame's clean-up has already run.
    static bool Gone(const ink::Ref<ink::GameObject>& r) { return !r || r->pendingDestroy(); }

    // Runs frames until `done` or `maxFrames`; the number of frames run.
    template <class F>
    int FramesUntil(F done, int maxFrames) {
        // The condition is tested before each frame and once more after the last. A result of 0
        // means it held from the start and -1 that it never came true, so a caller asserting a
        // result above 0 rules out both.
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return i;
            Frames(1);
        }
        return done() ? maxFrames : -1;
    }

    StepCounter* steps = nullptr;
};

// --- bomb: the fuse read-out ---------------------------------------------------------

TEST(BombReadOut, RoundsTheSecondsLeftWithTiesToTheEvenNeighbour) {
    // Ties go to the even number: 4.5 and 3.5 both show 4, while 2.5 and 1.5 both show 2. Slightly
    // negative values must read "0" and not "-0", since the last step of a fuse can go below zero.
    const std::pair<float, const char*> cases[] = {
        {4.5f, "4"},  {3.5f, "4"}, {2.5f, "2"}, {1.5f, "2"},   {0.5f, "0"},  {4.49f, "4"},
        {4.51f, "5"}, {5.0f, "5"}, {0.2f, "0"}, {-0.01f, "0"}, {-0.5f, "0"}, {12.5f, "12"},
    };
    for (auto [seconds, shown] : cases) {
        SCOPED_TRACE(seconds);
        EXPECT_EQ(BombController::CountdownText(seconds), shown);
    }
}

TEST(BombReadOut, ShowsTheFuseInItsShortestDecimalFormBeforePlay) {
    // Unlike the running count, this form keeps the fraction: 4.5 reads "4.5" here and "4" once
    // the fuse burns.
    const std::pair<float, const char*> cases[] = {{5.0f, "5"}, {4.5f, "4.5"}, {3.25f, "3.25"}, {10.0f, "10"}};
    for (auto [seconds, shown] : cases) {
        SCOPED_TRACE(seconds);
        EXPECT_EQ(BombController::FuseText(seconds), shown);
    }
}

TEST_F(HazardsTest, TheReadOutShowsTheFuseFirstThenCountsDownAsTheFuseBurns) {
    BombController* bomb = AddBomb({0.0f, 0.0f}, false);
    ASSERT_NE(bomb, nullptr);
    ASSERT_TRUE(bomb->_cooldownTxt);
    // The fuse is set here so that the sequence below does not hang on the template's value.
    bomb->_duration = 5.0f;
    Frames(1);
    EXPECT_EQ(bomb->_cooldownTxt->text, "5");
    EXPECT_FALSE(bomb->_isPlaying);
    Frames(30);  // not lit yet: nothing burns
    EXPECT_FLOAT_EQ(bomb->_duration, 5.0f);
    EXPECT_EQ(bomb->_cooldownTxt->text, "5");

    bomb->SetPlaying(level);
    EXPECT_EQ(bomb->_currentLevel.get(), level);
    // Half a second a frame: every value is exact, the ties included.
    const char* expected[] = {"4", "4", "4", "3", "2", "2", "2", "1", "0", "0"};
    // From 5.0 the values are 4.5, 4.0, 3.5, 3.0, 2.5, 2.0, 1.5, 1.0, 0.5 and 0.0. Rounding ties
    // to even gives 4, 4, 4, 3, 2, 2, 2, 1, 0, 0.
    for (const char* shown : expected) {
        SetFrameTime(0.5f);
        bomb->Update();
        SCOPED_TRACE(bomb->_duration);
        EXPECT_EQ(bomb->_cooldownTxt->text, shown);
    }
    EXPECT_LE(bomb->_duration, 0.0f);
    EXPECT_FALSE(bomb->_bomb->activeSelf()) << "the fuse ran out: the bomb went off";
    SetFrameTime(0.5f);
    // One more half second after the blast must leave the fuse at 0.0 and not take it to -0.5.
    bomb->Update();
    EXPECT_FLOAT_EQ(bomb->_duration, 0.0f) << "a spent fuse burns no further";
}

TEST_F(HazardsTest, TheReadOutStartsFromTheBombsOwnFuse) {
    ink::GameObject* go = ink::Assets::Instantiate("Prefabs/Bomb", Vec3{}, 0.0f);
    auto* bomb = go->GetComponent<BombController>();
    // Changed before the first frame, so the read-out has to pick up this value when it first
    // fills its text. It shows "3.5", not the "4" of the running count.
    bomb->_duration = 3.5f;
    Frames(1);
    EXPECT_EQ(bomb->_cooldownTxt->text, "3.5");
}

// --- bomb: blasts ---------------------------------------------------------------------

struct BlastCase {
    Vec2 dog;  // from the bomb
    // Whether the blast takes the dog. The same flag decides the expected state, because losing a
    // dog loses the level.
    bool removed;
};

// GoogleTest finds this overload by the argument's type and prints the offset in its messages
// instead of the raw bytes of the struct.
void PrintTo(const BlastCase& c, std::ostream* os) { *os << "dog at (" << c.dog.x << ", " << c.dog.y << ")"; }

class BombBlastRange : public HazardsTest, public ::testing::WithParamInterface<BlastCase> {};

TEST_P(BombBlastRange, TheFuseBlastReachesTwoUnitsInAStraightLine) {
    const BlastCase c = GetParam();
    // The bomb stands off the origin so that a reach measured from the wrong point shows. A dog at
    // offset (2, 0) stands at (2.5, -1), which is 2 from the bomb but about 2.69 from the origin.
    const Vec2 at{0.5f, -1.0f};
    BombController* bomb = AddBomb(at, false);
    ASSERT_NE(bomb, nullptr);
    ink::Ref<ink::GameObject> dog = AddDogAt(at + c.dog);
    SetState(GameController::PLAYING);
    // A quarter of a second is about fifteen frames, so the twenty frames below include the blast
    // and the clean-up of the dog.
    bomb->_duration = 0.25f;
    bomb->SetPlaying(level);
    Frames(20);
    EXPECT_FALSE(bomb->_bomb->activeSelf());
    EXPECT_TRUE(bomb->_exploisonFx->activeSelf());
    EXPECT_EQ(Gone(dog), c.removed);
    EXPECT_EQ(State(), c.removed ? GameController::GAMEOVER : GameController::PLAYING);
}

// The dog at `distance` from the bomb in the direction `degrees`.
BlastCase Towards(float degrees, float distance, bool removed) {
    // Turns degrees into radians for the offset: 45 degrees at 2.0 gives about (1.414, 1.414). The
    // rounding of such slanted offsets is what the small slack in the reach has to absorb.
    const float a = degrees * 3.14159265f / 180.0f;
    return BlastCase{{distance * std::cos(a), distance * std::sin(a)}, removed};
}

// 2.0 is reached and 2.1 is not, along the axes and on every slant; a dog at
// (2, -2) is 2.83 away and safe.
INSTANTIATE_TEST_SUITE_P(
    Distances, BombBlastRange,
    ::testing::Values(BlastCase{{2.0f, 0.0f}, true}, BlastCase{{2.1f, 0.0f}, false}, BlastCase{{-2.0f, 0.0f}, true},
                      BlastCase{{0.0f, 2.0f}, true}, BlastCase{{0.0f, -2.1f}, false}, BlastCase{{2.0f, -2.0f}, false},
                      BlastCase{{1.0f, 2.05f}, false}, BlastCase{{1.2f, 1.6f}, true}, BlastCase{{0.0f, 0.0f}, true},
                      Towards(45.0f, 2.0f, true), Towards(45.0f, 2.1f, false), Towards(135.0f, 2.0f, true),
                      Towards(135.0f, 2.1f, false), Towards(210.0f, 2.0f, true), Towards(210.0f, 2.1f, false),
                      Towards(300.0f, 2.0f, true), Towards(300.0f, 2.1f, false), Towards(-45.0f, 1.99f, true)),
    testing_names::CaseName());

// Straight-line reach at the edge, without a scene: the slack covers the
// rounding of float positions, never a visible distance.
TEST(BombReach, IsAStraightLineDistanceUpToTheRange) {
    struct Case {
        Vec2 offset;
        float range;
        bool inReach;
    };
    // The offset (1.5, 1.5) is about 2.12 long, so it is out although neither coordinate exceeds
    // 2: this tells a circle from a square. (6, 8) is exactly 10 and in, while (7.08, 7.08) is
    // about 10.01 and out. The case at 2.001 keeps the slack below a thousandth of a unit.
    const Case cases[] = {
        {{2.0f, 0.0f}, 2.0f, true},      {{2.001f, 0.0f}, 2.0f, false},  {{1.5f, 1.5f}, 2.0f, false},
        {{6.0f, 8.0f}, 10.0f, true},     {{7.08f, 7.08f}, 10.0f, false}, {{-7.0f, -7.0f}, 10.0f, true},
        {{0.0f, -10.01f}, 10.0f, false}, {{0.0f, 0.0f}, 0.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.offset.x << ", " << c.offset.y << " range " << c.range);
        EXPECT_EQ(BombController::InReach(c.offset, c.range), c.inReach);
    }
}

TEST_F(HazardsTest, OnlyTheDogsInReachGoAndTheBombsBodyStaysInvisible) {
    BombController* bomb = AddBomb({0.0f, 0.0f}, false);
    ink::Ref<ink::GameObject> near = AddDogAt({1.5f, 0.5f});
    ink::Ref<ink::GameObject> far = AddDogAt({-3.0f, 0.0f});
    // SetPlaying comes before the direct call of Explosion because it gives the bomb the level
    // whose dogs are searched. The near dog is about 1.58 away and the far one 3.0, on either side
    // of the range of 2.
    bomb->SetPlaying(level);
    bomb->Explosion(2.0f);
    // Destruction is completed by the frame, after which the references themselves turn empty.
    Frames(1);
    EXPECT_FALSE(near);
    EXPECT_TRUE(far);
    ink::Ref<ink::GameObject> body = bomb->gameObject();
    // The bomb's object and its collider outlive the blast, and only the child that shows the bomb
    // is switched off. The body can therefore still lie in the level and blow up a second time.
    EXPECT_TRUE(body);
    EXPECT_NE(body->GetComponent<ink::CircleCollider2D>(), nullptr);
    EXPECT_FALSE(bomb->_bomb->activeInHierarchy());
}

TEST_F(HazardsTest, ABombInWaterBlowsUpAtOnceFarAndAgainNearWhenItsFuseEnds) {
    AddBlock(Tags::Water, {0.0f, -3.0f}, {10.0f, 1.0f});
    BombController* bomb = AddBomb({0.0f, 0.0f}, true);
    ink::Ref<ink::GameObject> farDog = AddDogAt({7.0f, -2.0f});   // within 10
    ink::Ref<ink::GameObject> lateDog = AddDogAt({0.0f, 11.0f});  // out of reach of both at first
    SetState(GameController::PLAYING);
    bomb->SetPlaying(level);
    // The top of the water is at y = -2.5, so the bomb falls for a while first. A dog at (7, -2)
    // is within the 10 units of this blast. The other, at height 11, is already too far from the
    // start, and the fall only widens the gap.
    const int splash = FramesUntil([&] { return !bomb->_bomb->activeSelf(); }, 120);
    ASSERT_GT(splash, 0) << "the bomb never blew up in the water";
    EXPECT_GT(bomb->_duration, 3.0f) << "it went off on touching the water, long before its fuse";
    Frames(1);
    EXPECT_FALSE(farDog);
    EXPECT_TRUE(lateDog);
    EXPECT_EQ(State(), GameController::GAMEOVER);
    EXPECT_TRUE(bomb->_isPlaying) << "the fuse burns on";

    // A dog that comes near the spent bomb later is caught by the fuse blast
    // (the attempt is already lost and stays so: nothing leaves GAMEOVER).
    const Vec3 rest = bomb->gameObject()->position();
    // Both distances are taken from where the bomb lies now, so it has to stay put until the fuse
    // ends: 1.9 is then within the second blast and 2.2 beyond it.
    lateDog->SetPosition(rest + Vec3{1.9f, 0.0f, 0.0f});
    ink::Ref<ink::GameObject> safeDog = AddDogAt(rest.xy() + Vec2{2.2f, 0.0f});
    // Six seconds are more than the whole fuse, so -1 here means that the fuse stopped burning
    // after the first blast.
    const int fuse = FramesUntil([&] { return bomb->_duration <= 0.0f; }, 6 * 60);
    ASSERT_GT(fuse, 0);
    Frames(1);
    EXPECT_FALSE(lateDog);
    EXPECT_TRUE(safeDog) << "the second blast reaches 2 units only";
    EXPECT_EQ(State(), GameController::GAMEOVER);
}

TEST_F(HazardsTest, SpikesAndLavaSetTheBombOffToo) {
    for (const char* tag : {Tags::Spike, Tags::Lava, Tags::Water, "Untagged"}) {
        SCOPED_TRACE(tag);
        ink::GameObject* floor = AddBlock(tag, {20.0f, -3.0f}, {4.0f, 1.0f});
        BombController* bomb = AddBomb({20.0f, -1.0f}, true);
        // The dog is 7 units to the side: within the contact blast of 10 but beyond the fuse blast
        // of 2. Losing it therefore points to the contact with the floor, and the untagged floor
        // is the control that must set nothing off.
        ink::Ref<ink::GameObject> dog = AddDogAt({27.0f, -2.0f});
        bomb->SetPlaying(level);
        Frames(60);
        const bool deadly = std::string(tag) != "Untagged";
        EXPECT_EQ(!bomb->_bomb->activeSelf(), deadly);
        EXPECT_EQ(Gone(dog), deadly);
        scene().Destroy(bomb->gameObject());
        scene().Destroy(floor);
        if (dog) scene().Destroy(dog.get());
        // The list still names the dog of this round. It is emptied together with the objects, and
        // the frame after it finishes their destruction before the next round builds in the same
        // place.
        level->dogList.clear();
        Frames(1);
    }
}

TEST_F(HazardsTest, ABlastAfterTheWinStillLosesTheLevel) {
    BombController* bomb = AddBomb({0.0f, 0.0f}, false);
    AddDogAt({1.0f, 0.0f});
    bomb->SetPlaying(level);
    SetState(GameController::FINISH);
    bomb->Explosion(2.0f);
    // No frame runs between the blast and this check, so the state has to change within the call
    // itself, and a won level is no protection.
    EXPECT_EQ(State(), GameController::GAMEOVER);
}

TEST_F(HazardsTest, ABlastThatReachesNoDogLeavesTheStateAlone) {
    BombController* bomb = AddBomb({0.0f, 0.0f}, false);
    AddDogAt({4.0f, 0.0f});
    bomb->SetPlaying(level);
    SetState(GameController::FINISH);
    bomb->Explosion(2.0f);
    EXPECT_EQ(State(), GameController::FINISH);
}

TEST_F(HazardsTest, TheBombSoundsAtEachBlast) {
    ASSERT_LT(ink::Audio::ClipSeconds(ink::Audio::LoadClip("bomb")), 2.5f) << "the fixture needs a short blast sound";
    AddBlock(Tags::Water, {0.0f, -3.0f}, {6.0f, 1.0f});
    BombController* bomb = AddBomb({0.0f, 0.0f}, true);
    bomb->SetPlaying(level);
    int starts = 0;
    bool was = false;
    for (int i = 0; i < 6 * 60; ++i) {
        Frames(1);
        bool now = audio->Bomb->isPlaying();
        // Counts the moments at which the source goes from silent to playing. The clip must have
        // ended before the fuse blast, or the two sounds would run together and count as one. The
        // starts expected are one at the water and one at the end of the fuse.
        if (now && !was) ++starts;
        was = now;
    }
    EXPECT_EQ(starts, 2);
}

// --- spider ---------------------------------------------------------------------------

TEST_F(HazardsTest, ASpiderWaitsForPlayThenDropsAtTwoUnitsASecond) {
    Spider* s = AddSpider({0.0f, 2.0f});
    Frames(30);
    EXPECT_FLOAT_EQ(s->position().y, 2.0f) << "still while the player draws";
    Activate(s);
    EXPECT_FLOAT_EQ(s->oldY, 2.0f);
    const int before = steps->steps;
    Frames(60);
    const int moved = steps->steps - before;
    // With fifty steps in the second the expected height is 2 - 2 * 0.02 * 50 = 0. The counted
    // steps are used because the number that falls into sixty frames can differ by one.
    EXPECT_NEAR(s->position().y, 2.0f - 2.0f * 0.02f * static_cast<float>(moved), 1e-3f);
    EXPECT_TRUE(s->goingDown());
}

TEST_F(HazardsTest, ASpiderTurnsBackOnTheLineButNotOnABee) {
    ink::GameObject* bee = AddBlock(Tags::Bee, {0.0f, 0.0f}, {1.0f, 0.3f}, false);
    AddBlock(Tags::Line, {0.0f, -2.0f}, {2.0f, 0.2f});
    Spider* s = AddSpider({0.0f, 2.0f});
    Frames(2);
    Activate(s);
    float lowest = s->position().y;
    bool passedBee = false;
    // Falling from 2.0 to -1.6 is 3.6 units, about 1.8 s at two units a second, which leaves the
    // rest of the four seconds for the pause and the climb.
    for (int i = 0; i < 4 * 60; ++i) {
        Frames(1);
        lowest = std::min(lowest, s->position().y);
        // Half a unit below the bee's centre the spider is clear of it, so it must have fallen
        // through without turning.
        if (s->position().y < bee->position().y - 0.5f) passedBee = true;
    }
    EXPECT_TRUE(passedBee) << "the bee did not turn it";
    // Its trigger (radius 0.3) met the top of the line (y = -1.9) with its centre at y = -1.6.
    EXPECT_NEAR(lowest, -1.9f + 0.3f, 0.1f);
    EXPECT_FLOAT_EQ(s->position().y, 2.0f) << "back home";
}

TEST_F(HazardsTest, ASpiderClimbsBackFromItsLowestPointAfterAPauseAndHangsThere) {
    Spider* s = AddSpider({1.0f, 0.0f});
    s->limitY = -4.5f;
    Frames(2);
    Activate(s);
    // Height after each frame, and whether a physics step ran in it.
    std::vector<float> ys;
    std::vector<bool> stepped;
    for (int i = 0; i < 6 * 60; ++i) {
        const int before = steps->steps;
        ink::Engine::Get().Frame();
        ys.push_back(s->position().y);
        stepped.push_back(steps->steps > before);
    }
    const float lowest = *std::min_element(ys.begin(), ys.end());
    // A step is 0.04 units, so -4.5 lies 112.5 steps down and the spider ends at about -4.52 after
    // 113. It may pass its limit by less than one step, which is what the tolerance of 0.05
    // allows.
    EXPECT_LE(lowest, -4.5f);
    EXPECT_GT(lowest, -4.5f - 0.05f);
    // The pause at the bottom: physics steps in which it stood still there.
    // 0.15 s is seven and a half steps of 0.02 s: it waits 8 of them.
    int still = 0;
    // A frame without a physics step leaves the height unchanged in any case, so only frames with
    // a step count, and no frame of 1/60 s holds two of them. The bound of -4 keeps the rest at
    // home out of the count.
    for (std::size_t i = 1; i < ys.size(); ++i)
        if (stepped[i] && ys[i] == ys[i - 1] && ys[i] < -4.0f) ++still;
    EXPECT_EQ(still, 8);
    // Home again, and it stays.
    EXPECT_GE(ys.back(), 0.0f);
    EXPECT_LT(ys.back(), 0.05f);
    // Equal heights 59 frames apart show that the spider has settled and does not set off on a
    // second drop.
    EXPECT_EQ(ys[ys.size() - 60], ys.back());
    EXPECT_FLOAT_EQ(s->position().x, 1.0f);
}

TEST_F(HazardsTest, ASpiderThatMeetsTheDogHurtsItAndClimbsAway) {
    ink::GameObject* dog = AddDog({0.0f, -2.0f});
    Spider* s = AddSpider({0.0f, 1.0f});
    Frames(2);
    // The state is set to PLAYING first, so the GAMEOVER below can be put down to the meeting with
    // the dog.
    SetState(GameController::PLAYING);
    Activate(s);
    Frames(3 * 60);
    EXPECT_EQ(State(), GameController::GAMEOVER);
    EXPECT_TRUE(dog->GetComponent<DogController>()->_isDie);
    EXPECT_FLOAT_EQ(s->position().y, 1.0f);
}

TEST_F(HazardsTest, TheThreadReachesUpToWhatTheSpiderHangsFromAndGrowsAsItDrops) {
    AddBlock("", {0.0f, 3.0f}, {2.0f, 0.4f});  // a beam; its underside at y = 2.8
    Spider* s = AddSpider({0.0f, 1.0f});
    ink::GameObject* thread = s->gameObject()->Find("Thread");
    ASSERT_NE(thread, nullptr);
    auto* look = thread->GetComponent<ink::SpriteRenderer>();
    Frames(2);
    // The sprite is centred on its offset, so its upper end is the object's height plus the offset
    // plus half the sprite's height. As the spider sinks, size and offset have to change together
    // to hold this end at 2.8.
    auto top = [&] { return thread->position().y + look->offset.y + 0.5f * look->size.y; };
    EXPECT_NEAR(top(), 2.8f, 1e-3f);
    const float first = look->size.y;
    Activate(s);
    Frames(30);
    // Half a second of falling is about one unit, so growth of more than half a unit leaves room
    // for the first steps.
    EXPECT_GT(look->size.y, first + 0.5f);
    EXPECT_NEAR(top(), 2.8f, 1e-3f);
}

// --- glass ----------------------------------------------------------------------------

TEST_F(HazardsTest, GlassCracksOneSecondAfterTheFirstTouchAndIsGoneAfterTwo) {
    ink::Ref<ink::GameObject> pane = ink::Assets::Instantiate("Prefabs/Glass", Vec3{0.0f, 0.0f, 0.0f}, 0.0f);
    ASSERT_TRUE(pane);
    auto* glass = pane->GetComponent<Glass>();
    ASSERT_TRUE(glass->breakingSprite);
    // The pane itself is held by a reference because it is destroyed within the test. This plain
    // pointer to its cracked look is not used after that point.
    ink::GameObject* cracked = glass->breakingSprite.get();
    AddMover(Tags::Dog, {0.0f, 0.8f}, {0.0f, -3.0f});
    Frames(1);
    ASSERT_TRUE(glass->mSprite);
    const int touch = FramesUntil([&] { return glass->isBreaking; }, 60);
    ASSERT_GT(touch, 0);
    const double touchedAt = ink::Time::timeAsDouble();
    EXPECT_FALSE(cracked->activeSelf());
    EXPECT_TRUE(glass->mSprite->visible);

    // Half a second in, a bee and the dog again: nothing changes the timing.
    Frames(30);
    AddMover(Tags::Bee, {0.5f, 0.6f}, {0.0f, -4.0f});
    // The thirty frames already run since the touch are added back, so the total is counted from
    // the first touch. A timer restarted by the bee would give about ninety frames or more instead
    // of sixty.
    const int crackFrames = FramesUntil([&] { return cracked->activeSelf(); }, 120) + 30;
    EXPECT_NEAR(crackFrames, 60, 1);
    EXPECT_FALSE(glass->mSprite->visible) << "the cracked look replaces the whole pane";
    EXPECT_TRUE(audio->breakAudio->isPlaying());
    EXPECT_TRUE(pane);

    const int goneFrames = FramesUntil([&] { return Gone(pane); }, 120);
    // Measured on the engine's clock from the touch, with one and a half frames of tolerance,
    // because the touch and the removal are each noticed only at the end of a frame.
    EXPECT_NEAR(ink::Time::timeAsDouble() - touchedAt, 2.0, 1.5 / 60.0);
    EXPECT_NEAR(goneFrames, 60, 1);
}

TEST_F(HazardsTest, GlassBreaksUnderTheDogBeesAndTheLineOnly) {
    const std::pair<const char*, bool> cases[] = {
        {Tags::Dog, true}, {Tags::Bee, true}, {Tags::Line, true}, {Tags::Spike, false}, {"Untagged", false}};
    float x = 0.0f;
    for (auto [tag, breaks] : cases) {
        SCOPED_TRACE(tag);
        auto* glass = ink::Assets::Instantiate("Prefabs/Glass", Vec3{x, 0.0f, 0.0f}, 0.0f)->GetComponent<Glass>();
        AddMover(tag, {x, 0.8f}, {0.0f, -3.0f});
        // Forty frames are about two thirds of a second: long enough for the body to reach the
        // pane, and short enough that a touched pane, which lasts two seconds, still exists when
        // its flag is read.
        Frames(40);
        EXPECT_EQ(glass->isBreaking, breaks);
        // The panes stand 5 units apart so that no body of one round touches the pane of another.
        x += 5.0f;
    }
}

TEST_F(HazardsTest, TheGlassSoundRingsAtTheCrackAndAgainAtTheEnd) {
    // A clip shorter than the second between the two, so that each start shows.
    audio->breakAudio->clip = "button";
    ASSERT_LT(ink::Audio::ClipSeconds(ink::Audio::LoadClip("button")), 0.9f) << "the fixture needs a short sound";
    ink::Assets::Instantiate("Prefabs/Glass", Vec3{}, 0.0f);
    AddMover(Tags::Line, {0.0f, 0.8f}, {0.0f, -3.0f});
    int starts = 0;
    bool was = false;
    for (int i = 0; i < 4 * 60; ++i) {
        Frames(1);
        bool now = audio->breakAudio->isPlaying();
        // A start is a change from silent to playing, so a clip still ringing from the crack would
        // hide the one at the end. Four seconds hold the fall of the body and both sounds.
        if (now && !was) ++starts;
        was = now;
    }
    EXPECT_EQ(starts, 2);
}

// --- fan ------------------------------------------------------------------------------

struct PushCase {
    float ownSpeed;  // along the line from the fan to the body
    int colliders;   // on the body's own object
};

void PrintTo(const PushCase& c, std::ostream* os) {
    *os << "own speed " << c.ownSpeed << " with " << c.colliders << " colliders";
}

class FanPush : public HazardsTest, public ::testing::WithParamInterface<PushCase> {};

// The fan adds a displacement to the body and does not change its velocity. The body should
// therefore cover the sum of both speeds, while its velocity reads the same as before.
TEST_P(FanPush, PushesFourUnitsASecondStraightAwayWhateverTheBodysOwnVelocity) {
    const PushCase c = GetParam();
    ink::GameObject* fanObj = scene().CreateObject("Fan");
    fanObj->SetPosition(Vec3{-1.0f, 0.5f, 0.0f});
    auto* area = fanObj->AddComponent<ink::BoxCollider2D>();
    area->SetSize({12.0f, 4.0f});
    // Shifting the area by half its width puts the fan at its left edge, so the whole area lies on
    // the side of the body.
    area->SetOffset({6.0f, 0.0f});
    area->SetIsTrigger(true);
    auto* fan = fanObj->AddComponent<WindZone>();

    // Up and to the right of the fan, moving along that same line.
    const Vec2 away = Vec2{3.0f, 0.4f}.Normalized();
    // The body starts 2 units out and moves on the line through the fan, so the direction of the
    // push stays the same. At -6 it comes to about 1.5 in the five idle frames, then nears by 2 a
    // second for half a second and stops short of the fan. Crossing it would turn the push round.
    ink::GameObject* body = AddMover("Untagged", Vec2{-1.0f, 0.5f} + away * 2.0f, away * c.ownSpeed);
    // Additional colliders on the same object must not add to the push: the expected path is the
    // same for one, two or three of them, so the fan has to move a body once a step.
    for (int i = 1; i < c.colliders; ++i) body->AddComponent<ink::CircleCollider2D>()->SetRadius(0.15f);
    Frames(5);  // the fan is off while the player draws
    const Vec3 start = body->position();
    auto* rb = body->GetComponent<ink::Rigidbody2D>();

    fan->ActiveWind();
    const int before = steps->steps;
    Frames(30);
    const float t = 0.02f * static_cast<float>(steps->steps - before);
    const Vec2 moved = body->position().xy() - start.xy();
    // About 25 steps make half a second. With moveSpeed at 4 and an own speed of 2 the body should
    // move 3 units along the line.
    const Vec2 expected = away * ((c.ownSpeed + fan->moveSpeed) * t);
    EXPECT_NEAR(moved.x, expected.x, 2e-3f);
    EXPECT_NEAR(moved.y, expected.y, 2e-3f);
    EXPECT_NEAR(rb->velocity().x, away.x * c.ownSpeed, 1e-4f) << "the push leaves the body's velocity alone";
    EXPECT_NEAR(rb->velocity().y, away.y * c.ownSpeed, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Velocities, FanPush,
                         ::testing::Values(PushCase{0.0f, 1}, PushCase{-1.0f, 1}, PushCase{2.0f, 1}, PushCase{-6.0f, 1},
                                           PushCase{0.0f, 2}, PushCase{1.5f, 3}),
                         testing_names::CaseName());

TEST_F(HazardsTest, TheFanMovesTheBodyOfAColliderBelowIt) {
    ink::GameObject* fanObj = scene().CreateObject("Fan");
    auto* area = fanObj->AddComponent<ink::BoxCollider2D>();
    area->SetSize({10.0f, 4.0f});
    area->SetIsTrigger(true);
    fanObj->AddComponent<WindZone>()->ActiveWind();
    ink::GameObject* body = AddMover("Untagged", {2.0f, 0.0f}, {0.0f, 0.0f}, {0.1f, 0.1f});
    // The child has a collider but no body of its own, so the push has to go to the parent's body.
    // Were the child moved instead, its local position would drift from 0.5.
    ink::GameObject* part = scene().CreateObject("Part", body);
    part->SetLocalPosition(Vec3{0.5f, 0.0f, 0.0f});
    part->AddComponent<ink::CircleCollider2D>()->SetRadius(0.2f);
    Frames(30);
    EXPECT_GT(body->position().x, 2.5f);
    EXPECT_FLOAT_EQ(part->localPosition().x, 0.5f) << "the part stays on its body";
    EXPECT_FLOAT_EQ(body->position().y, 0.0f);
}

TEST_F(HazardsTest, AFanThatIsOffOrOutOfReachPushesNothing) {
    ink::GameObject* fanObj = scene().CreateObject("Fan");
    auto* area = fanObj->AddComponent<ink::BoxCollider2D>();
    // The area reaches 2 units to each side, so the body at 1 is inside and the one at 4, whose
    // near edge is at 3.8, stays outside.
    area->SetSize({4.0f, 4.0f});
    area->SetIsTrigger(true);
    auto* fan = fanObj->AddComponent<WindZone>();
    ink::GameObject* inside = AddMover("Untagged", {1.0f, 0.0f}, {0.0f, 0.0f});
    ink::GameObject* outside = AddMover("Untagged", {4.0f, 0.0f}, {0.0f, 0.0f});
    Frames(30);
    EXPECT_FLOAT_EQ(inside->position().x, 1.0f) << "off until play starts";
    fan->ActiveWind();
    Frames(10);
    EXPECT_GT(inside->position().x, 1.1f);
    EXPECT_FLOAT_EQ(outside->position().x, 4.0f);
}

// --- rope -----------------------------------------------------------------------------

TEST_F(HazardsTest, TheRopeSwingsOneDegreeAFrameBetweenMinusAndPlusForty) {
    ink::GameObject* holder = scene().CreateObject("Rope");
    // The holder is inactive while it is put together, so the rope does not start before its field
    // and the sprite are set. Switching it on then starts it with everything in place.
    holder->SetActive(false);
    ink::GameObject* part = scene().CreateObject("Swing", holder);
    auto* look = part->AddComponent<ink::SpriteRenderer>();
    look->size = {0.2f, 2.0f};
    look->offset = {0.0f, -1.0f};
    auto* rope = holder->AddComponent<HangingRope>();
    rope->rope = part;
    holder->SetActive(true);

    // The collider is made to fit the sprite: its size and offset are copies of those given to the
    // look above.
    auto* box = part->GetComponent<ink::BoxCollider2D>();
    ASSERT_NE(box, nullptr) << "the rope gets its collider at creation";
    EXPECT_EQ(box->size(), (Vec2{0.2f, 2.0f}));
    EXPECT_EQ(box->offset(), (Vec2{0.0f, -1.0f}));

    auto signedAngle = [&] {
        float z = part->rotation();
        // An angle above 180 is read as a negative one, so 350 becomes -10. A reading that is
        // already negative passes through unchanged.
        return z > 180.0f ? z - 360.0f : z;
    };
    float lo = 0.0f, hi = 0.0f, last = signedAngle();
    int turnsAtTop = 0, turnsAtBottom = 0;
    float lastStep = 0.0f;
    for (int i = 0; i < 400; ++i) {
        Frames(1);
        float now = signedAngle();
        float step = now - last;
        // This holds for the frames at the ends too: the rope turns round without a pause and
        // without a shortened step.
        EXPECT_NEAR(std::fabs(step), 1.0f, 1e-3f) << "frame " << i;
        if (lastStep > 0.0f && step < 0.0f) ++turnsAtTop;
        if (lastStep < 0.0f && step > 0.0f) ++turnsAtBottom;
        lo = std::min(lo, now);
        hi = std::max(hi, now);
        last = now;
        lastStep = step;
    }
    EXPECT_FLOAT_EQ(hi, 40.0f);
    EXPECT_FLOAT_EQ(lo, -40.0f);
    // A full swing takes 160 frames. Starting upwards from 0, the rope turns at the top after 40,
    // 200 and 360 frames and at the bottom after 120 and 280, so 400 frames hold at least two of
    // each.
    EXPECT_GE(turnsAtTop, 2);
    EXPECT_GE(turnsAtBottom, 2);
}

TEST_F(HazardsTest, ARopeStartedTheOtherWaySwingsNegativeFirst) {
    ink::GameObject* holder = scene().CreateObject("Rope");
    holder->SetActive(false);
    ink::GameObject* part = scene().CreateObject("Swing", holder);
    auto* rope = holder->AddComponent<HangingRope>();
    rope->rope = part;
    // Set before the holder is switched on, so that the very first frame already turns the
    // negative way. Ten frames at one degree each give -10.
    rope->counterRotate = true;
    holder->SetActive(true);
    Frames(10);
    EXPECT_FLOAT_EQ(part->rotation(), -10.0f);
}

// --- screen-edge objects --------------------------------------------------------------

struct EdgeCase {
    int width, height;
    float side;
    // The expected position: 8 times width over height, plus the half unit, with the sign of side.
    // For 1080 x 1920 that is 4.5 + 0.5 = 5, and for 1536 x 2048 it is 6 + 0.5 = 6.5.
    float x;
};

void PrintTo(const EdgeCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height << (c.side > 0 ? " right" : " left");
}

class ScreenEdge : public HazardsTest, public ::testing::WithParamInterface<EdgeCase> {
  protected:
    void TearDown() override {
        // The screen size belongs to the whole process and not to the scene, so it is put back for
        // the tests that follow.
        ink::Screen::SetSize(ink::Screen::kDesignWidth, ink::Screen::kDesignHeight);
        HazardsTest::TearDown();
    }
};

TEST_P(ScreenEdge, SitsHalfAUnitBeyondTheEdgeAtHeightZero) {
    const EdgeCase c = GetParam();
    ink::Screen::SetSize(c.width, c.height);
    ink::GameObject* cam = scene().CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->SetPosition(Vec3{0.0f, 0.0f, -10.0f});
    cam->AddComponent<ink::Camera>()->orthographicSize = 8.0f;

    ink::GameObject* wall = scene().CreateObject("Edge");
    // No coordinate starts at its expected value except z. This shows that x and y are both
    // overwritten while the depth is kept.
    wall->SetPosition(Vec3{0.3f, 2.0f, 1.5f});
    wall->AddComponent<SetPosition>()->side = c.side;
    Frames(1);
    EXPECT_NEAR(wall->position().x, c.x, 1e-4f);
    EXPECT_FLOAT_EQ(wall->position().y, 0.0f);
    EXPECT_FLOAT_EQ(wall->position().z, 1.5f);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenEdge,
                         ::testing::Values(EdgeCase{1080, 1920, 1.0f, 5.0f}, EdgeCase{1080, 1920, -1.0f, -5.0f},
                                           EdgeCase{1080, 2400, 1.0f, 8.0f * 0.45f + 0.5f},
                                           EdgeCase{1536, 2048, -1.0f, -(8.0f * 0.75f + 0.5f)}),
                         testing_names::CaseName());

// --- balloon --------------------------------------------------------------------------

struct Balloon {
    // A plain pointer, good only while the balloon lives. The references below turn empty on
    // destruction, and the tests use them to see what is gone.
    BalloonController* ctrl = nullptr;
    ink::Ref<ink::GameObject> self, held1, held2;
};

class BalloonTest : public HazardsTest {
  protected:
    Balloon AddBalloon(Vec2 at) {
        Balloon b;
        b.self = ink::Assets::Instantiate("Prefabs/Balloon", Vec3{at, 0.0f}, 0.0f);
        b.ctrl = b.self->GetComponent<BalloonController>();
        b.held1 = scene().CreateObject("Plank");
        b.held2 = scene().CreateObject("Knot");
        // The objects listed here are separate from the balloon and not its children, so they
        // disappear with it only because the controller destroys them.
        b.ctrl->points = {b.held1, b.held2};
        return b;
    }
    int Pops() { return CountNamed("BalloonPop"); }
};

TEST_F(BalloonTest, ABeeBurstsItAndWhatItHoldsGoesWithIt) {
    Balloon b = AddBalloon({0.0f, 0.0f});
    AddMover(Tags::Bee, {-2.0f, 0.0f}, {4.0f, 0.0f}, {0.2f, 0.2f});
    // At 4 units a second the bee has covered only about a third of a unit of its 2, so the
    // balloon must still be whole. The forty frames after that bring it well past the centre.
    Frames(5);
    EXPECT_TRUE(b.self);
    EXPECT_EQ(Pops(), 0);
    Frames(40);
    EXPECT_FALSE(b.self);
    EXPECT_FALSE(b.held1);
    EXPECT_FALSE(b.held2);
    EXPECT_EQ(Pops(), 1);
    ink::GameObject* pop = scene().FindByName("BalloonPop");
    ASSERT_NE(pop, nullptr);
    EXPECT_LT(std::fabs(pop->position().x), 0.1f);
}

TEST_F(BalloonTest, AFloatingBalloonBurstsOnSpikes) {
    AddBlock(Tags::Spike, {0.0f, 2.5f}, {3.0f, 0.4f});
    Balloon b = AddBalloon({0.0f, 0.0f});
    // The balloon floats only as a dynamic body. As the spikes hang above it, contact with them
    // depends on it rising.
    b.self->GetComponent<ink::Rigidbody2D>()->SetBodyType(ink::RigidbodyType2D::Dynamic);
    const int frames = FramesUntil([&] { return Gone(b.self); }, 5 * 60);
    EXPECT_GT(frames, 10) << "it floated up to the spikes first";
    Frames(1);
    EXPECT_FALSE(b.held1);
    EXPECT_EQ(Pops(), 1);
}

TEST_F(BalloonTest, TheLineTheDogAndTwoBeesAtOnceBurstItOnceAtMost) {
    Balloon b = AddBalloon({0.0f, 0.0f});
    AddMover(Tags::Line, {-2.0f, 0.0f}, {4.0f, 0.0f}, {0.2f, 0.2f});
    AddMover(Tags::Dog, {2.0f, 0.0f}, {-4.0f, 0.0f}, {0.2f, 0.2f});
    Frames(60);
    EXPECT_TRUE(b.self) << "only bees and spikes burst it";
    // The two bees start at the same distance above and below with the same speed, so they arrive
    // together. The second contact must not make a second pop while the balloon is already on its
    // way out.
    AddMover(Tags::Bee, {0.0f, 1.5f}, {0.0f, -4.0f}, {0.2f, 0.2f});
    AddMover(Tags::Bee, {0.0f, -1.5f}, {0.0f, 4.0f}, {0.2f, 0.2f});
    Frames(40);
    EXPECT_FALSE(b.self);
    EXPECT_EQ(Pops(), 1);
}

// --- effect ---------------------------------------------------------------------------

TEST_F(HazardsTest, TheBlastEffectPlaysFromItsStartAtEachBlast) {
    BombController* bomb = AddBomb({0.0f, 0.0f}, false);
    bomb->SetPlaying(level);
    auto* anim = bomb->_exploisonFx->GetComponent<ink::SkeletonAnimation>();
    ASSERT_NE(anim, nullptr);
    bomb->Explosion(10.0f);
    Frames(30);
    const float late = anim->animationTime();
    EXPECT_GT(late, 0.3f);
    // The second blast comes while the effect of the first is about half a second in. One frame
    // later the time must be near 0.017, which shows a restart and not a continued run.
    bomb->Explosion(2.0f);
    Frames(1);
    EXPECT_LT(anim->animationTime(), 0.05f);
}

// --- the world label of the fuse --------------------------------------------------------

class WorldLabel : public HazardsTest {
  protected:
    void SetUp() override {
        HazardsTest::SetUp();
        ink::GameObject* cam = scene().CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->SetPosition(Vec3{0.0f, 0.0f, -10.0f});
        auto* c = cam->AddComponent<ink::Camera>();
        c->orthographicSize = 8.0f;  // 120 pixels a unit in a 1080 x 1920 picture
        c->backgroundColor = ink::Color::Hex(0x000000);
    }
    // Pixels brighter than the black sky in a box of `half` pixels round a world point.
    static int InkAround(const std::vector<std::uint32_t>& px, Vec2 world, int half) {
        // The picture's centre (540, 960) is the world origin and its rows run downwards, so y is
        // subtracted: the point (1, 3.5) lands on pixel (660, 540). The box around it has to lie
        // inside the picture, since the loops do not clip it.
        const int cx = 540 + static_cast<int>(world.x * 120.0f), cy = 960 - static_cast<int>(world.y * 120.0f);
        int n = 0;
        for (int y = cy - half; y < cy + half; ++y)
            for (int x = cx - half; x < cx + half; ++x) {
                ink::Rgba8 p = ink::UnpackRgba(px[static_cast<std::size_t>(y) * 1080u + static_cast<std::size_t>(x)]);
                // The three channels add up to 765 at most, so the faint edges of a glyph do not
                // count as ink.
                if (p.r + p.g + p.b > 300) ++n;
            }
        return n;
    }
};

TEST_F(WorldLabel, DrawsItsTextAtItsOffsetUprightWhateverItsObjectsTurn) {
    ink::GameObject* go = scene().CreateObject("Label");
    go->SetPosition(Vec3{1.0f, 2.0f, 0.0f});
    auto* label = go->AddComponent<TextRenderer>();
    label->text = "8";
    label->fontSize = 0.8f;
    label->color = ink::Color::Hex(0xFFFFFF);
    label->offset = {0.0f, 1.5f};
    std::vector<std::uint32_t> px;
    ASSERT_TRUE(ink::RenderSceneToPixels(px));
    // The box is 120 pixels wide, one world unit, and so holds the whole digit of 0.8 units. Its
    // count is the measure for the turned label below.
    const int upright = InkAround(px, {1.0f, 3.5f}, 60);
    EXPECT_GT(upright, 300) << "the digit at the offset";
    EXPECT_EQ(InkAround(px, {1.0f, 2.0f}, 40), 0) << "nothing at the object itself";

    go->SetRotation(90.0f);  // a rolling bomb: the label neither orbits nor turns
    ASSERT_TRUE(ink::RenderSceneToPixels(px));
    // If the label orbited with its object, the offset (0, 1.5) would turn to (-1.5, 0) and the
    // digit would stand at (-0.5, 2), leaving this box empty. Five percent of leeway covers small
    // differences in drawing.
    EXPECT_NEAR(InkAround(px, {1.0f, 3.5f}, 60), upright, upright / 20);

    // The tint's alpha alone must hide the label, although its own colour stays opaque white.
    label->tint.a = 0.0f;
    ASSERT_TRUE(ink::RenderSceneToPixels(px));
    EXPECT_EQ(InkAround(px, {1.0f, 3.5f}, 60), 0);
}

TEST_F(WorldLabel, TheBombsCountDownStandsAboveIt) {
    BombController* bomb = AddBomb({-1.0f, -2.0f}, false);
    Frames(1);
    std::vector<std::uint32_t> px;
    ASSERT_TRUE(ink::RenderSceneToPixels(px));
    const int shown = InkAround(px, {-1.0f, -2.0f + 0.98f}, 36);
    EXPECT_GT(shown, 200);
    // No frame runs before the next picture, so the bomb does not get to write its count again.
    // Falling below a quarter, and not to zero, leaves room for other bright pixels in the box.
    bomb->_cooldownTxt->text = "";
    ASSERT_TRUE(ink::RenderSceneToPixels(px));
    EXPECT_LT(InkAround(px, {-1.0f, -2.0f + 0.98f}, 36), shown / 4) << "what was there was the read-out";
}

}  // namespace
}  // namespace game::testing_creatures
