// The dog: its skin, its moods, and how hazards end the attempt, played
// headless through the engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "case_names.h"
#include "creature_scene.h"
#include "level/fx_handler.h"
#include "platform/assets.h"
#include "platform/graphics/skeleton_animation.h"
#include "platform/graphics/sprite_renderer.h"
#include "platform/random.h"

namespace game::testing_creatures {
namespace {

using ink::Vec2;
using ink::Vec3;

// Adds nothing to CreatureScene; the fixtures below that take parameters derive from it too, so
// plain and table-driven tests build their dogs and blocks in the same way.
class DogTest : public CreatureScene {};

// The skin test compares both the names and their number, so an animation added to the skins needs
// an entry here as well. The numbered triples are the ones OneOf matches by base name.
const char* const kAnimations[] = {"idle1", "idle2", "idle3", "fear1", "fear2",   "fear3",
                                   "fun1",  "fun2",  "fun3",  "cry",   "diefire", "diewater"};

// Searches the children as well as the root, so a check on enabled or disabled colliders also
// covers one that sits on a child object.
std::vector<ink::Collider2D*> Colliders(ink::GameObject* go) {
    std::vector<ink::Collider2D*> out;
    go->GetComponentsInChildren<ink::Collider2D>(out, true);
    return out;
}

// --- skins -------------------------------------------------------------------

class WornSkin : public DogTest, public ::testing::WithParamInterface<int> {};

// The index is stored before the dog is created, and the log capture opens before it too, so a
// warning raised while the dog is made or during its first frame is counted.
TEST_P(WornSkin, StoredSkinIsWornAsAChildAtTheDogsOrigin) {
    const int skin = GetParam();
    ink::Store::SetInt("CurrentSkin", skin);
    ink::LogCapture log;
    ink::GameObject* dog = AddDog({1.0f, 2.0f});
    Frames(1);
    auto* ctrl = dog->GetComponent<DogController>();
    ink::GameObject* look = dog->Find("Dog" + std::to_string(skin));
    ASSERT_NE(look, nullptr) << "Character/Dog" << skin << " worn";
    // The dog stands at (1, 2) rather than the origin, so a skin left at the world origin would
    // show a non-zero local position and fail here.
    EXPECT_EQ(look->localPosition(), (Vec3{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(look->localScale(), (Vec3{1.0f, 1.0f, 1.0f}));
    ASSERT_TRUE(ctrl->mAnimator);
    EXPECT_EQ(ctrl->mAnimator->gameObject(), look);
    EXPECT_TRUE(OneOf(Animation(dog), "idle")) << Animation(dog);
    EXPECT_FALSE(ctrl->_isDie);
    EXPECT_EQ(log.CountLevel(ink::LogLevel::Warning), 0);
    EXPECT_EQ(log.CountLevel(ink::LogLevel::Error), 0);
}

// The wardrobe: Character/Dog0 to Dog17.
constexpr int kSkinCount = 18;

// Range leaves out its upper end, so this runs skins 0 to 17. The first index past the wardrobe,
// 18, belongs to the MissingSkin cases.
INSTANTIATE_TEST_SUITE_P(AllSkins, WornSkin, ::testing::Range(0, kSkinCount),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return testing_names::Identifier("skin " + std::to_string(i.param));
                         });

class MissingSkin : public DogTest, public ::testing::WithParamInterface<int> {};

TEST_P(MissingSkin, FallsBackToSkinZeroWithAWarning) {
    // Guards the premise: if a skin is ever added under one of these indices, the test stops here
    // and does not go on to report a broken fallback.
    ASSERT_FALSE(ink::Assets::Exists(DogController::SkinPath(GetParam())));
    ink::Store::SetInt("CurrentSkin", GetParam());
    ink::LogCapture log;
    ink::GameObject* dog = AddDog({0.0f, 0.0f});
    Frames(1);
    EXPECT_NE(dog->Find("Dog0"), nullptr);
    ASSERT_TRUE(dog->GetComponent<DogController>()->mAnimator);
    EXPECT_TRUE(OneOf(Animation(dog), "idle"));
    EXPECT_EQ(log.CountLevel(ink::LogLevel::Warning), 1);
    EXPECT_TRUE(log.ContainsSubstring("Character/Dog" + std::to_string(GetParam())));
    EXPECT_EQ(log.CountLevel(ink::LogLevel::Error), 0) << "no missing-asset error: the fallback is chosen first";
}

// The three indices are the first one past the end, one far past it, and a negative one.
INSTANTIATE_TEST_SUITE_P(Indices, MissingSkin, ::testing::Values(kSkinCount, 57, -1),
                         [](const ::testing::TestParamInfo<int>& i) {
                             // GoogleTest allows just letters, digits and underscores in a
                             // parameter's name, and "skin -1" holds a space and a minus sign, so
                             // the text goes through Identifier first.
                             return testing_names::Identifier("skin " + std::to_string(i.param));
                         });

TEST_F(DogTest, EverySkinHasEveryAnimationAndEveryAnimatedBone) {
    int skins = 0;
    while (ink::Assets::Exists(DogController::SkinPath(skins))) ++skins;
    // The count stops at the first index without an asset, so a gap in the numbering fails here
    // even if later skins exist.
    EXPECT_EQ(skins, kSkinCount);
    for (int skin = 0; skin < skins; ++skin) {
        SCOPED_TRACE("skin " + std::to_string(skin));
        ink::GameObject* look = ink::Assets::Instantiate(DogController::SkinPath(skin));
        ASSERT_NE(look, nullptr);
        auto* anim = look->GetComponent<ink::SkeletonAnimation>();
        ASSERT_NE(anim, nullptr);
        // Together with the loop below this makes the match exact: twelve animations, and each of
        // the twelve names found among them.
        EXPECT_EQ(anim->animations.size(), std::size(kAnimations));
        for (const char* name : kAnimations) {
            // A fresh capture for each animation ties a warning to the name being set.
            ink::LogCapture log;
            EXPECT_TRUE(anim->SetAnimation(name)) << name;
            EXPECT_EQ(log.CountLevel(ink::LogLevel::Warning), 0) << name << " moves a bone the skin lacks";
            ASSERT_TRUE(anim->HasAnimation(name));
            EXPECT_GT(anim->animations.at(name).duration, 0.0f) << name;
        }
        // Dying is played once and stays; every mood loops.
        EXPECT_FALSE(anim->animations.at("diefire").loop);
        EXPECT_TRUE(anim->animations.at("idle1").loop);
        EXPECT_TRUE(anim->animations.at("cry").loop);
    }
}

// The tear and the charred coat are hidden until their animations grow them.
TEST_F(DogTest, CryShowsATearAndFireCharsTheCoat) {
    ink::GameObject* dog = AddDog({0.0f, 0.0f});
    Frames(1);
    ink::SkeletonAnimation* anim = dog->GetComponent<DogController>()->mAnimator.get();
    ASSERT_NE(anim, nullptr);
    ink::GameObject* tear = anim->gameObject()->Find("Rig/Head/Tear");
    ink::GameObject* soot = anim->gameObject()->Find("Rig/Body/SootBody");
    ASSERT_NE(tear, nullptr);
    ASSERT_NE(soot, nullptr);
    // The lossy scale includes the parents' scales, so this measures the size actually shown,
    // whichever bone shrinks the part. The small margin allows a rest scale that is not quite
    // zero.
    EXPECT_LT(tear->lossyScale().x, 0.05f);
    EXPECT_LT(soot->lossyScale().x, 0.05f);
    anim->SetAnimation("cry");
    Seconds(0.4f);
    EXPECT_GT(tear->lossyScale().x, 0.8f);
    anim->SetAnimation("diefire");
    // No frame runs between the switch and this check, so SetAnimation itself has to put the bones
    // back at rest. Otherwise a tear from the earlier mood would linger on the next one.
    EXPECT_LT(tear->lossyScale().x, 0.05f) << "back at rest";
    Seconds(1.0f);
    EXPECT_GT(soot->lossyScale().x, 0.9f);
}

TEST_F(DogTest, MenuDogDrawsInTheInterfaceAndLaughs) {
    // Instantiated directly and not through AddDog, because a menu dog does not belong in the
    // level's dog list.
    ink::GameObject* dog = ink::Assets::Instantiate("Prefabs/Dog", Vec3{0.0f, 0.0f, 0.0f}, 0.0f);
    auto* ctrl = dog->GetComponent<DogController>();
    // Must be set before the first frame runs, so that the dog already counts as a menu dog when
    // it picks its layer and mood.
    ctrl->isUI = true;
    Frames(2);
    EXPECT_TRUE(OneOf(Animation(dog), "fun")) << Animation(dog);
    std::vector<ink::SpriteRenderer*> shapes;
    ctrl->mAnimator->gameObject()->GetComponentsInChildren<ink::SpriteRenderer>(shapes, true);
    // Without this guard an empty list would let the layer check below pass without testing
    // anything.
    ASSERT_GT(shapes.size(), 10u);
    int lowest = 1 << 30;
    for (ink::SpriteRenderer* s : shapes) {
        EXPECT_EQ(s->sortingLayer, "UI");
        lowest = std::min(lowest, s->sortingOrder);
    }
    EXPECT_EQ(lowest, 5) << "the skin's own order starts at 0, lifted to 5";
}

TEST_F(DogTest, FearAndFunPickOneOfThreeEachTime) {
    ink::GameObject* dog = AddDog({0.0f, 0.0f});
    Frames(1);
    auto* ctrl = dog->GetComponent<DogController>();
    std::set<std::string> fear, fun;
    // With three equally likely moods, the chance that 60 draws miss one of them is below one in a
    // billion. Comparing whole sets also rejects any name outside the three.
    for (int i = 0; i < 60; ++i) {
        ctrl->Fear();
        fear.insert(Animation(dog));
        ctrl->Fun();
        fun.insert(Animation(dog));
    }
    EXPECT_EQ(fear, (std::set<std::string>{"fear1", "fear2", "fear3"}));
    EXPECT_EQ(fun, (std::set<std::string>{"fun1", "fun2", "fun3"}));
}

// A won level: the dog laughs where it stands. Whatever was moving it (a
// push, a slope, a fall) its body stops and is held there.
TEST_F(DogTest, ALevelDogThatLaughsIsHeldWhereItStands) {
    AddBlock("", {0.0f, -1.0f}, {20.0f, 0.6f});  // the floor
    // The floor's top is at -1.0 + 0.3 = -0.7 and the dog's feet are 0.55 below its centre, so at
    // -0.15 it starts already standing.
    ink::GameObject* dog = AddDog({0.0f, -0.15f}, true);
    SetState(GameController::PLAYING);
    Seconds(0.5f);  // settled on the floor
    auto* body = dog->GetComponent<ink::Rigidbody2D>();
    // Given after settling and just before the win, so there is real motion to stop: left alone, 3
    // units per second would carry the dog far beyond the tolerance within the second that
    // follows.
    body->SetVelocity({3.0f, 2.0f});
    SetState(GameController::FINISH);
    dog->GetComponent<DogController>()->Fun();
    const Vec2 at = dog->position().xy();
    Seconds(1.0f);
    EXPECT_LT(ink::Distance(dog->position().xy(), at), 1e-3f) << "the dog slid or jumped away";
    EXPECT_EQ(body->bodyType(), ink::RigidbodyType2D::Kinematic);
    EXPECT_TRUE(OneOf(Animation(dog), "fun")) << Animation(dog);
}

TEST_F(DogTest, IdleIsChosenUniformlyAmongThree) {
    std::map<std::string, int> seen;
    for (int i = 0; i < 90; ++i) {
        // The idle is picked when a dog starts, so each sample needs a new dog. They are placed
        // from x = -4.0 to about 4.0, and each is destroyed once its animation has been read.
        ink::GameObject* dog = AddDog({-4.0f + 0.09f * i, 0.0f});
        Frames(1);
        seen[Animation(dog)]++;
        scene().Destroy(dog);
    }
    ASSERT_EQ(seen.size(), 3u);
    for (auto& [name, n] : seen) {
        EXPECT_TRUE(OneOf(name, "idle")) << name;
        // The expected count is 30 with a standard deviation of about 4.5, so this bound lies some
        // three deviations below and still catches a clearly lopsided choice.
        EXPECT_GT(n, 15) << name;
    }
}

// --- hazards -----------------------------------------------------------------

enum class Outcome { Nothing, Hurt, Burn, Drown };

// One row of the hazard table: the block's tag (empty for plain ground), whether it is a trigger,
// the state of the attempt at contact, and what the dog should suffer.
struct HazardCase {
    const char* name;
    const char* tag;
    bool trigger;
    GameController::STATE state;
    Outcome outcome;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
// messages in place of the raw bytes of the struct.
void PrintTo(const HazardCase& c, std::ostream* os) { *os << c.name; }

class DogHazard : public DogTest, public ::testing::WithParamInterface<HazardCase> {};

// The dog (dynamic, as in play) drops a little onto a block of the tag.
TEST_P(DogHazard, ContactEndsTheAttemptAsTheHazardSays) {
    const HazardCase& c = GetParam();
    AddAudioManager();
    ink::GameObject* dog = AddDog({0.0f, 0.0f}, true);
    // The block's top is at -0.9 + 0.3 = -0.6 and the feet start at -0.55, so the dog falls 0.05
    // before touching it.
    AddBlock(c.tag, {0.0f, -0.9f}, {3.0f, 0.6f}, c.trigger);
    if (c.trigger) AddBlock("", {0.0f, -2.0f}, {3.0f, 0.6f});  // something to stand on
    // Set before any frame runs. An after-win case passes through PLAYING on its way to FINISH,
    // but no physics step happens in between, so the hazard first meets the dog with the level
    // already won.
    SetState(c.state);
    Seconds(0.5f);
    auto* ctrl = dog->GetComponent<DogController>();
    auto* body = dog->GetComponent<ink::Rigidbody2D>();
    const bool lost = c.outcome != Outcome::Nothing;
    EXPECT_EQ(ctrl->_isDie, lost);
    EXPECT_EQ(State(), lost ? GameController::GAMEOVER : c.state);
    // Contact lasts for the rest of the half second, so a count of one also shows that the loss is
    // handled once and not again on each frame.
    EXPECT_EQ(Vibrations(), lost ? 1 : 0);
    EXPECT_EQ(cryStarts, c.outcome == Outcome::Hurt ? 1 : 0) << "lava and water are silent";
    // The conditional operator binds more loosely than ||, so this reads as (Burn or Drown) ? 1 :
    // 0.
    EXPECT_EQ(CountNamed("DeathFx"), c.outcome == Outcome::Burn || c.outcome == Outcome::Drown ? 1 : 0);
    switch (c.outcome) {
        case Outcome::Nothing:
            EXPECT_TRUE(OneOf(Animation(dog), "idle")) << Animation(dog);
            EXPECT_EQ(body->bodyType(), ink::RigidbodyType2D::Dynamic);
            break;
        case Outcome::Hurt:
            EXPECT_EQ(Animation(dog), "cry");
            EXPECT_EQ(body->bodyType(), ink::RigidbodyType2D::Dynamic);
            for (ink::Collider2D* col : Colliders(dog)) EXPECT_TRUE(col->enabled());
            break;
        case Outcome::Burn:
        case Outcome::Drown:
            EXPECT_EQ(Animation(dog), c.outcome == Outcome::Burn ? "diefire" : "diewater");
            EXPECT_EQ(body->bodyType(), ink::RigidbodyType2D::Kinematic);
            EXPECT_NEAR(body->velocity().x, 0.0f, 1e-6f);
            // A kinematic body ignores gravity, so this fixed downward velocity is what makes the
            // dog sink. With its colliders off, nothing holds it up.
            EXPECT_NEAR(body->velocity().y, -1.0f, 1e-6f);
            ASSERT_FALSE(Colliders(dog).empty());
            for (ink::Collider2D* col : Colliders(dog)) EXPECT_FALSE(col->enabled());
            break;
    }
}

// A spike hurts as a solid block but not as a trigger, while the spider does its harm as a
// trigger. The after-win rows repeat the hazards in FINISH, where none may act. Names must stay
// unique, since they become test names.
INSTANTIATE_TEST_SUITE_P(
    Table, DogHazard,
    ::testing::Values(HazardCase{"Spike", Tags::Spike, false, GameController::PLAYING, Outcome::Hurt},
                      HazardCase{"ThroneBall", Tags::ThroneBall, false, GameController::PLAYING, Outcome::Hurt},
                      HazardCase{"SpiderTrigger", Tags::Spider, true, GameController::PLAYING, Outcome::Hurt},
                      HazardCase{"Lava", Tags::Lava, false, GameController::PLAYING, Outcome::Burn},
                      HazardCase{"Water", Tags::Water, false, GameController::PLAYING, Outcome::Drown},
                      HazardCase{"PlainGround", "", false, GameController::PLAYING, Outcome::Nothing},
                      HazardCase{"SpikeAsTrigger", Tags::Spike, true, GameController::PLAYING, Outcome::Nothing},
                      HazardCase{"SpikeAfterWin", Tags::Spike, false, GameController::FINISH, Outcome::Nothing},
                      HazardCase{"ThroneBallAfterWin", Tags::ThroneBall, false, GameController::FINISH,
                                 Outcome::Nothing},
                      HazardCase{"SpiderAfterWin", Tags::Spider, true, GameController::FINISH, Outcome::Nothing},
                      HazardCase{"LavaAfterWin", Tags::Lava, false, GameController::FINISH, Outcome::Nothing},
                      HazardCase{"WaterAfterWin", Tags::Water, false, GameController::FINISH, Outcome::Nothing}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DogTest, DogInLavaSinksAtOneUnitPerSecondThroughEverything) {
    ink::GameObject* dog = AddDog({0.0f, 0.0f}, true);
    AddBlock(Tags::Lava, {0.0f, -0.9f}, {3.0f, 0.6f});
    AddBlock("", {0.0f, -3.0f}, {3.0f, 0.6f});  // a floor further down
    SetState(GameController::PLAYING);
    while (!dog->GetComponent<DogController>()->_isDie && ink::Time::frameCount() < 120) Frames(1);
    // The wait above gives up at frame 120, so a contact that never comes fails here and does not
    // hang the run.
    ASSERT_TRUE(dog->GetComponent<DogController>()->_isDie);
    ASSERT_EQ(CountNamed("DeathFx"), 1);
    ink::GameObject* fx = scene().FindByName("DeathFx");
    EXPECT_LT(ink::Distance(fx->position().xy(), dog->position().xy()), 0.1f);
    EXPECT_EQ(fx->localScale(), (Vec3{1.0f, 1.0f, 1.0f}));
    // One more frame lets the sinking take over before the start height is read, so the fall onto
    // the lava is not part of the measured distance.
    Frames(1);
    float y0 = dog->position().y;
    Seconds(3.0f);
    // 180 frames at 1/60 unit each make 3.0. The feet go from about -0.6 to about -3.6, past the
    // floor's underside at -3.3, so the dog has crossed both blocks.
    EXPECT_NEAR(y0 - dog->position().y, 3.0f, 0.03f) << "straight through the lava and the floor";
    EXPECT_NEAR(dog->position().x, 0.0f, 1e-4f);
    EXPECT_EQ(Animation(dog), "diefire");
}

TEST_F(DogTest, ALostDogIgnoresLaterHazards) {
    AddAudioManager();
    ink::GameObject* dog = AddDog({-3.0f, 0.0f}, true);
    AddBlock(Tags::Spike, {-3.0f, -0.9f}, {2.0f, 0.6f});
    AddBlock(Tags::Lava, {3.0f, -0.9f}, {2.0f, 0.6f});
    SetState(GameController::PLAYING);
    Seconds(0.5f);
    ASSERT_EQ(Animation(dog), "cry");
    // Whatever comes next, the first loss stands: more hurts, then a fall into lava.
    auto* ctrl = dog->GetComponent<DogController>();
    // Called directly, since the spike contact has already used up the first loss. Neither call
    // may restart the cry or vibrate again.
    ctrl->Hurt();
    ctrl->Hurt();
    dog->SetPosition(Vec2{3.0f, 0.0f});
    Seconds(1.5f);
    EXPECT_LT(dog->position().y, 0.0f);
    // The lava's top is at -0.6, so a dog resting on it has its centre near -0.05. Had the lava
    // taken it, it would have sunk far below this within the 1.5 seconds.
    EXPECT_NEAR(dog->position().y, 0.0f, 0.1f) << "it landed on the lava and stayed there";
    EXPECT_EQ(cryStarts, 1);
    // The two seconds of frames are counted in full, so a cry started again would push the total
    // up. The margin of one covers rounding to whole frames.
    EXPECT_NEAR(cryFrames, CryLengthInFrames(), 1) << "never started again";
    EXPECT_EQ(Vibrations(), 1);
    EXPECT_EQ(Animation(dog), "cry");
    EXPECT_EQ(dog->GetComponent<ink::Rigidbody2D>()->bodyType(), ink::RigidbodyType2D::Dynamic);
    EXPECT_EQ(CountNamed("DeathFx"), 0);
}

// A stored 0 lets the phone vibrate, while 1 and 2 both silence it. The expected 2 is one for the
// hurt dog and one for the burnt one.
struct VibrationCase {
    int setting;
    int expected;
};

void PrintTo(const VibrationCase& c, std::ostream* os) { *os << "setting " << c.setting; }
class VibrationSetting : public DogTest, public ::testing::WithParamInterface<VibrationCase> {};

TEST_P(VibrationSetting, HurtAndLavaVibrateOnlyWhenSwitchedOn) {
    ink::Store::SetInt("Vibration", GetParam().setting);
    // Left kinematic so that it stays in place and is hurt by the direct call below, while the
    // second dog is dynamic and falls onto the lava.
    ink::GameObject* hurt = AddDog({-2.0f, 0.0f});
    ink::GameObject* burnt = AddDog({2.0f, 0.0f}, true);
    AddBlock(Tags::Lava, {2.0f, -0.9f}, {2.0f, 0.6f});
    SetState(GameController::PLAYING);
    Frames(1);
    // This ends the attempt while the other dog is still falling, so the test also relies on lava
    // burning a second dog after the first loss.
    hurt->GetComponent<DogController>()->Hurt();
    Seconds(0.5f);
    ASSERT_TRUE(burnt->GetComponent<DogController>()->_isDie);
    EXPECT_EQ(Vibrations(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Settings, VibrationSetting,
                         ::testing::Values(VibrationCase{0, 2}, VibrationCase{1, 0}, VibrationCase{2, 0}),
                         testing_names::CaseName());

TEST_F(DogTest, HurtWithoutSoundManagerStillEndsTheAttempt) {
    ink::GameObject* dog = AddDog({0.0f, 0.0f});
    SetState(GameController::PLAYING);
    // Gives the dog its first frame, so that it is wearing a skin and has an animator before Hurt
    // changes the mood.
    Frames(1);
    // SetUp cleared AudioManager::instance and this test adds no manager, so Hurt has to skip the
    // cry and still change the state and the animation.
    dog->GetComponent<DogController>()->Hurt();
    EXPECT_EQ(State(), GameController::GAMEOVER);
    EXPECT_EQ(Animation(dog), "cry");
}

// --- the template and the effect ---------------------------------------------

TEST_F(DogTest, TemplateWaitsForPlayAndCarriesItsDeathEffect) {
    ink::GameObject* dog = AddDog({0.0f, 0.0f});
    EXPECT_EQ(dog->tag(), Tags::Dog);
    EXPECT_EQ(dog->layer(), kLayerCharacter);
    auto* body = dog->GetComponent<ink::Rigidbody2D>();
    ASSERT_NE(body, nullptr);
    EXPECT_NE(body->bodyType(), ink::RigidbodyType2D::Dynamic);
    EXPECT_FALSE(Colliders(dog).empty());
    auto* ctrl = dog->GetComponent<DogController>();
    EXPECT_EQ(ctrl->deathVfx.path, "Prefabs/DeathFx");
    EXPECT_FALSE(ctrl->isUI);
    // As authored it stays where the level put it.
    Seconds(1.0f);
    // Compared exactly, with no tolerance: a body that is not dynamic does not respond to gravity,
    // so even a tiny drift would mean that something moved it.
    EXPECT_EQ(dog->position().xy(), (Vec2{0.0f, 0.0f}));
}

TEST_F(DogTest, TemplateStandsWithItsFeetHalfAUnitBelowItsCentre) {
    // Levels put the dog 0.55 above the surface it stands on.
    ink::GameObject* dog = AddDog({0.0f, 0.0f}, true);
    AddBlock("", {0.0f, -0.85f}, {4.0f, 0.6f});  // top at -0.55
    Seconds(1.0f);
    // The other tests place their floors and hazards by this 0.55. If the template's colliders
    // change, their heights must be worked out again.
    EXPECT_NEAR(dog->position().y, 0.0f, 0.03f);
    EXPECT_NEAR(dog->rotation(), 0.0f, 0.5f);
}

TEST_F(DogTest, DeathEffectRemovesItselfWhenItsTimeIsUp) {
    ink::GameObject* fx = ink::Assets::Instantiate("Prefabs/DeathFx", Vec3{0.0f, 0.0f, 0.0f}, 0.0f);
    ASSERT_NE(fx, nullptr);
    auto* handler = fx->GetComponent<FxHandler>();
    ASSERT_NE(handler, nullptr);
    // Shortens the template's own time before the first frame, so the countdown starts from 0.1.
    handler->_duration = 0.1f;
    // The reference turns null once the object is destroyed, which makes removal testable; a plain
    // pointer would be left dangling.
    ink::Ref<ink::GameObject> ref = fx;
    // The frame whose time brings the countdown to zero or below removes it.
    float left = 0.1f;
    // The loop subtracts the engine's own frame times and does not assume a number of frames: 0.1
    // s is six frames at 1/60, and float rounding decides whether zero is reached on the sixth or
    // the seventh.
    int frames = 0;
    while (left > 0.0f) {
        Frames(1);
        ++frames;
        left -= ink::Time::deltaTime();
        if (left > 0.0f) {
            ASSERT_TRUE(ref) << "frame " << frames;
        }
    }
    EXPECT_FALSE(ref) << "removed in frame " << frames;
}

}  // namespace
}  // namespace game::testing_creatures
