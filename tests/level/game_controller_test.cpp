// The level controller: loading the stored level, the release that starts
// play, the order in which play wakes the level, the star meter, the dogs'
// sounds, the star gate of the next level and the coin collect.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "case_names.h"
#include "core/toast_message.h"
#include "level/ball_controller.h"
#include "level/bomb_controller.h"
#include "level/dog_controller.h"
#include "level/level_test_fixture.h"
#include "level/wind_zone.h"
#include "platform/graphics/skeleton_animation.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/random.h"
#include "services/analytics_managers.h"

namespace game::test {
namespace {

using ink::RigidbodyType2D;

class GameControllerTest : public LevelSceneTest {};

// Returns the int stored under the key, or -999999 when the key is absent or holds another type.
// No row of StartCase expects that number, so a missing or mistyped parameter fails the comparison
// instead of throwing from std::get.
int IntParam(const EventParams& p, const std::string& key) {
    const EventValue* v = p.Find(key);
    if (!v || !std::holds_alternative<int>(*v)) return -999999;
    return std::get<int>(*v);
}

// Stored "CurrentLevel" → the level asset played and the level the
// "level_start" event reports (taken before the clamp).
struct StartCase {
    // Zero-based index as stored, which may lie outside the range of real levels.
    int stored;
    // One-based number in the asset's name, after the index is clamped to 0..229.
    int playedNumber;
    // Stored value plus one without the clamp: 250 reports 251 although level 230 is played.
    int eventLevel;
};

// Every move of the attempt's state from every state: the legal road is
// DRAWING -> PLAYING -> FINISH and any state may end in GAMEOVER; a refused
// move keeps the state and says so in one error line.
TEST_F(GameControllerTest, StateChangesFollowTheAttemptsRoadAndRefuseEveryOtherMove) {
    using S = GameController::STATE;
    // STATE values index allowed and roads directly, so the rows of both tables must stay in the
    // enum's numeric order.
    const S all[] = {GameController::DRAWING, GameController::PLAYING, GameController::FINISH,
                     GameController::GAMEOVER};
    // allowed[from][to]
    const bool allowed[4][4] = {
        {true, true, false, true},    // from DRAWING
        {false, true, true, true},    // from PLAYING
        {false, false, true, true},   // from FINISH
        {false, false, false, true},  // from GAMEOVER
    };
    // The legal road to each starting state.
    const std::vector<S> roads[4] = {
        {}, {GameController::PLAYING}, {GameController::PLAYING, GameController::FINISH}, {GameController::GAMEOVER}};
    MakeCore();
    for (S from : all) {
        for (S to : all) {
            SCOPED_TRACE(std::string(GameController::StateName(from)) + " -> " + GameController::StateName(to));
            // A new controller for each of the 16 pairs, because a state such as GAMEOVER cannot
            // be left again to set up the next pair.
            GameController* gc = MakeController(0);
            // The starting state is reached through ChangeState itself. A step refused here would
            // make the pair meaningless, so it aborts the test.
            for (S step : roads[from]) ASSERT_TRUE(gc->ChangeState(step));
            ASSERT_EQ(gc->currentState, from);
            // Opened after the road has been walked, so the capture concerns the one move under
            // test.
            ink::LogCapture log;
            const bool ok = gc->ChangeState(to);
            EXPECT_EQ(ok, allowed[from][to]);
            EXPECT_EQ(ok, GameController::IsAllowedTransition(from, to));
            EXPECT_EQ(gc->currentState, ok ? to : from);
            // The error line must be there exactly when the move was refused. Staying in the same
            // state counts as allowed and must log nothing.
            EXPECT_EQ(log.Contains(std::string("GameController: the attempt cannot go from ") +
                                   GameController::StateName(from) + " to " + GameController::StateName(to)),
                      !ok);
            // The destroy is deferred, so a frame has to pass for the old controller to go before
            // the next pair makes its own.
            scene().Destroy(gc->gameObject());
            Frame();
        }
    }
}

TEST_F(GameControllerTest, CreationLogsLevelStartWithTheStoredLevelAndLoadsTheClampedLevel) {
    MakeCore();
    const StartCase cases[] = {{0, 1, 1},
                               {9, 10, 10},
                               {229, 230, 230},
                               {250, 230, 251},
                               {-4, 1, -3},
                               // The ends of the int range: no wrap-round in the event or the clamp.
                               {INT_MAX, 230, INT_MAX},
                               {INT_MIN, 1, INT_MIN + 1}};
    for (const StartCase& c : cases) {
        SCOPED_TRACE("stored CurrentLevel " + std::to_string(c.stored));
        // Set to a different rate first, so the 60 expected below can only have been set while the
        // controller was created.
        ink::Time::SetTargetFrameRate(30);
        ink::LogCapture log;
        GameController* gc = MakeController(c.stored);
        EXPECT_EQ(GameController::instance, gc);
        EXPECT_EQ(gc->currentState, GameController::DRAWING);
        EXPECT_EQ(log.Count("Tolva EventsManager LogEvent nameEvent:level_start, isAddInfoCountry:True"), 1);
        AppsFlyerManager* sent = AppsFlyerManager::Instance();
        EXPECT_EQ(sent->lastEventName, "level_start");
        EXPECT_EQ(IntParam(sent->lastEventParams, "level"), c.eventLevel);
        // The index is clamped, unlike the event's level: stored -4 gives index 0 and asset
        // Level1, while the event says -3.
        EXPECT_EQ(gc->levelIndex, c.playedNumber - 1);
        ASSERT_TRUE(gc->currentLevel);
        EXPECT_EQ(gc->currentLevel->gameObject()->name(), "Level" + std::to_string(c.playedNumber));
        // The level is a root object of the scene and not a child of the controller.
        EXPECT_EQ(gc->currentLevel->gameObject()->parent(), nullptr);
        EXPECT_EQ(ink::Time::targetFrameRate(), 60);
    }
}

TEST_F(GameControllerTest, AMissingLevelAssetIsReportedShownAndNeverPlayedOrCredited) {
    MakeCamera();
    ink::LogCapture log;
    GameController* gc = MakeController(4);  // no Levels/Level5 in this folder
    EXPECT_FALSE(gc->currentLevel);
    EXPECT_TRUE(log.ContainsSubstring("Levels/Level5"));
    Hud hud = MakeHud(gc);
    Frame();
    // With the default budget the meter is 1 - (47 - 2) / 90 = 0.5, so SetStar must not depend on
    // a loaded level.
    gc->SetStar(47);  // default budget of 90 points: the meter still works
    EXPECT_FLOAT_EQ(hud.meter->fillAmount, 0.5f);
    // A release would start play on a real level: here nothing starts, and
    // the clock running out can never make a win of it.
    ReleaseAt({-3.0f, -3.0f});
    EXPECT_EQ(gc->currentState, GameController::DRAWING);
    // Calls the result directly, as the end of the clock would. The state must stay DRAWING and
    // not move to FINISH.
    hud.ui->ShowResult();
    EXPECT_EQ(gc->currentState, GameController::DRAWING);
    // Checks that the keys are absent, not that they read as zero, so even a write of a default
    // value would fail.
    EXPECT_FALSE(ink::Store::HasKey(GameConstant::StarKey(5)));
    EXPECT_FALSE(ink::Store::HasKey(GameConstant::UNLOCK_LEVEL));
    EXPECT_EQ(GameConstant::GOLD(), 0);
    EXPECT_TRUE(log.Contains("UIManager: no level was loaded; nothing to win or credit"));
}

TEST_F(GameControllerTest, ReleaseOverAnInterfaceAreaKeepsDrawingAndOnlyTheFirstOtherReleaseStartsPlay) {
    MakeCamera();
    GameController* gc = MakeController(0);
    Hud hud = MakeHud(gc);
    ink::GameObject* area = scene().CreateObject("HintArea");
    area->SetLayer(kLayerUIIgnorge);
    // With a size of 2 by 2 the area spans 2 to 4 on both axes, so the release at (3.5, 2.5) below
    // falls inside it.
    area->SetPosition(ink::Vec3{3.0f, 3.0f, 0.0f});
    area->AddComponent<ink::BoxCollider2D>()->SetSize({2.0f, 2.0f});
    // Scenery on another layer does not count as an interface area.
    ink::GameObject* wall = scene().CreateObject("Wall");
    // Spans -4 to -2 on both axes, so the release at (-3, -3) lands in its middle and must still
    // start play.
    wall->SetPosition(ink::Vec3{-3.0f, -3.0f, 0.0f});
    wall->AddComponent<ink::BoxCollider2D>()->SetSize({2.0f, 2.0f});

    int raised = 0;
    // This and the next flag begin with values the test does not expect, so a handler that never
    // ran cannot pass by accident.
    GameController::STATE stateSeen = GameController::FINISH;
    bool clockRunningSeen = true;
    // The handler records the state and the clock at the moment of the event. Reading them after
    // the release would only show the finished change.
    auto token = GameController::OnPlaying.Subscribe([&] {
        ++raised;
        stateSeen = gc->currentState;
        clockRunningSeen = hud.ui->startClock;
    });
    Frame();
    // UILayer is a bit mask, so the layer number is shifted into place before comparing.
    EXPECT_EQ(gc->UILayer, 1 << kLayerUIIgnorge);

    ReleaseAt({3.5f, 2.5f});
    EXPECT_EQ(gc->currentState, GameController::DRAWING);
    EXPECT_EQ(raised, 0);
    EXPECT_FALSE(hud.clock->activeSelf());

    ReleaseAt({-3.0f, -3.0f});
    EXPECT_EQ(gc->currentState, GameController::PLAYING);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(stateSeen, GameController::DRAWING);  // handlers run before the state changes
    // The clock is still off while handlers run and is on once the release has been handled, as
    // the next check shows.
    EXPECT_FALSE(clockRunningSeen);
    EXPECT_TRUE(hud.ui->startClock);
    EXPECT_TRUE(hud.clock->activeSelf());

    // A second release in the open must neither raise the event again nor change the state.
    ReleaseAt({-1.0f, 0.0f});
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(gc->currentState, GameController::PLAYING);
    // The event is static and the handler holds references to locals of this test, so it must be
    // removed before they go out of scope.
    GameController::OnPlaying.Unsubscribe(token);
}

// Remembers what play start had already woken when this ball's turn came.
class OrderProbeBall : public BallController {
  public:
    // These four pointers must be set before play starts, because OnActive uses them without a
    // null check.
    ink::Rigidbody2D* dog = nullptr;
    BombController* bomb = nullptr;
    ink::Rigidbody2D* box = nullptr;
    WindZone* wind = nullptr;
    int calls = 0;
    // Each flag starts as the opposite of what the test expects: dog and bomb must come before the
    // ball, box and fan after it.
    bool dogWasDynamic = false, bombWasLit = false, boxWasDynamic = true, windWasOn = true;
    // Does not call the base version. The ball's body turning Dynamic in the test therefore has to
    // come from outside this method.
    void OnActive() override {
        ++calls;
        dogWasDynamic = dog->bodyType() == RigidbodyType2D::Dynamic;
        bombWasLit = bomb->_isPlaying;
        boxWasDynamic = box->bodyType() == RigidbodyType2D::Dynamic;
        windWasOn = wind->isActive;
    }
};

TEST_F(GameControllerTest, PlayStartWakesDogsBombsBallsBoxesAndFansInThatOrder) {
    MakeCamera();
    GameController* gc = MakeController(0);
    MakeHud(gc);
    Level* level = gc->currentLevel.get();
    ASSERT_NE(level, nullptr);
    auto body = [](ink::GameObject* go) {
        auto* rb = go->AddComponent<ink::Rigidbody2D>();
        // Bodies start Kinematic, so a later Dynamic proves that play start woke them.
        rb->SetBodyType(RigidbodyType2D::Kinematic);
        return rb;
    };
    ink::GameObject* dogObj = scene().CreateObject("Dog");
    ink::Rigidbody2D* dog = body(dogObj);
    ink::GameObject* goneDog = scene().CreateObject("GoneDog");
    ink::GameObject* bombObj = scene().CreateObject("Bomb");
    ink::Rigidbody2D* bombBody = body(bombObj);
    auto* bomb = bombObj->AddComponent<BombController>();
    ink::GameObject* ballObj = scene().CreateObject("Ball");
    ink::Rigidbody2D* ballBody = body(ballObj);
    auto* probe = ballObj->AddComponent<OrderProbeBall>();
    // Has the ball component but no Rigidbody2D: it must still get its OnActive call, and the
    // absent body must not stop the walk through the list.
    ink::GameObject* spiderLike = scene().CreateObject("NoBody");  // a loose object without a body
    auto* plainBall = spiderLike->AddComponent<OrderProbeBall>();
    ink::GameObject* boxObj = scene().CreateObject("Box");
    ink::Rigidbody2D* box = body(boxObj);
    ink::GameObject* scenery = scene().CreateObject("Crate");  // a box entry without a body
    auto* wind = scene().CreateObject("Fan")->AddComponent<WindZone>();
    probe->dog = dog;
    probe->bomb = bomb;
    probe->box = box;
    probe->wind = wind;
    plainBall->dog = dog;
    plainBall->bomb = bomb;
    plainBall->box = box;
    plainBall->wind = wind;
    // The lists are filled by hand, so the test decides exactly what play start finds, including
    // the entries with something missing.
    level->dogList = {dogObj, goneDog};
    level->Bombs = {bomb};
    level->Balls = {ballObj, spiderLike};
    level->Boxs = {boxObj, scenery};
    level->WindZones = {wind};
    scene().Destroy(goneDog);  // a dog already gone leaves an empty entry
    Frame();
    // Makes sure the list really holds an empty entry before the release; otherwise the case of a
    // dog already gone would go untested.
    ASSERT_FALSE(level->dogList[1]);

    ReleaseAt({0.0f, 0.0f});
    ASSERT_EQ(gc->currentState, GameController::PLAYING);
    EXPECT_EQ(dog->bodyType(), RigidbodyType2D::Dynamic);
    EXPECT_EQ(bombBody->bodyType(), RigidbodyType2D::Dynamic);
    EXPECT_TRUE(bomb->_isPlaying);
    // Lighting the bomb also hands it the level it belongs to.
    EXPECT_EQ(bomb->_currentLevel.get(), level);
    EXPECT_EQ(ballBody->bodyType(), RigidbodyType2D::Dynamic);
    EXPECT_EQ(box->bodyType(), RigidbodyType2D::Dynamic);
    EXPECT_TRUE(wind->isActive);
    EXPECT_EQ(probe->calls, 1);
    EXPECT_EQ(plainBall->calls, 1);
    EXPECT_TRUE(probe->dogWasDynamic);
    EXPECT_TRUE(probe->bombWasLit);
    EXPECT_FALSE(probe->boxWasDynamic);
    EXPECT_FALSE(probe->windWasOn);
}

TEST_F(GameControllerTest, SetStarMovesTheMeterByTheLevelsInkBudget) {
    GameController* gc = MakeController(0);
    Hud hud = MakeHud(gc);
    gc->currentLevel->numberPointStar = 90;
    // The fill is 1 - (points - 2) / 90, so two points are free: 47 gives 1 - 45/90 = 0.5. The
    // value is not clamped: 0 points go above 1, and 182 give 1 - 180/90 = -1.
    const std::pair<int, float> cases[] = {{2, 1.0f}, {92, 0.0f}, {47, 0.5f}, {0, 1.0f + 2.0f / 90.0f}, {182, -1.0f}};
    for (auto [points, fill] : cases) {
        SCOPED_TRACE(points);
        gc->SetStar(points);
        EXPECT_FLOAT_EQ(hud.meter->fillAmount, fill);
    }
}

TEST_F(GameControllerTest, AnInkBudgetOfZeroOrLessCountsAsOnePointAndKeepsTheMeterFinite) {
    GameController* gc = MakeController(0);
    Hud hud = MakeHud(gc);
    for (int budget : {0, -5}) {
        SCOPED_TRACE(budget);
        gc->currentLevel->numberPointStar = budget;
        gc->SetStar(2);
        EXPECT_FLOAT_EQ(hud.meter->fillAmount, 1.0f);
        gc->SetStar(5);
        ASSERT_TRUE(std::isfinite(hud.meter->fillAmount));
        // With the budget counted as 1, five points give 1 - (5 - 2) / 1 = -2. A division by the
        // raw budget of 0 would not be finite.
        EXPECT_FLOAT_EQ(hud.meter->fillAmount, -2.0f);
        EXPECT_EQ(hud.ui->_currentStar, 0);
    }
}

// A dog with an animator that knows the mood animations.
DogController* MakeDog(GameController* gc, const std::string& name) {
    ink::GameObject* dog = ink::Engine::Get().scene().CreateObject(name);
    auto* anim = ink::Engine::Get().scene().CreateObject("Skin", dog)->AddComponent<ink::SkeletonAnimation>();
    // Registers nine empty clips, idle1 to fun3, so whichever numbered variant of a mood the dog
    // picks is known to the animator.
    for (const char* mood : {"idle", "fear", "fun"})
        for (int i = 1; i <= 3; ++i) anim->animations[mood + std::to_string(i)] = ink::AnimationClip{};
    auto* dc = dog->AddComponent<DogController>();
    dc->mAnimator = anim;
    // The controller reaches the dogs through this list, so the level must be loaded before a dog
    // is made.
    gc->currentLevel->dogList.push_back(dog);
    return dc;
}

TEST_F(GameControllerTest, DogFearPlaysTheScareSoundAndScaresEveryDogUntilTheSceneEnds) {
    AudioManager* audio = MakeAudio();
    GameController* gc = MakeController(0);
    DogController* left = MakeDog(gc, "DogLeft");
    DogController* right = MakeDog(gc, "DogRight");
    Frame();
    gc->DogFear();
    EXPECT_TRUE(audio->DogFear->isPlaying());
    // rfind with start 0 returns 0 only when the name begins with "fear"; the variant number after
    // it is left open.
    EXPECT_EQ(left->mAnimator->currentAnimation().rfind("fear", 0), 0u) << left->mAnimator->currentAnimation();
    EXPECT_EQ(right->mAnimator->currentAnimation().rfind("fear", 0), 0u) << right->mAnimator->currentAnimation();
    // Switching the controller's object off stands in for the end of the scene and must silence
    // the sound.
    gc->gameObject()->SetActive(false);
    EXPECT_FALSE(audio->DogFear->isPlaying());
}

TEST_F(GameControllerTest, DogFunPlaysOneLaughChosenByAFairCoinAndMakesEveryDogHappy) {
    AudioManager* audio = MakeAudio();
    GameController* gc = MakeController(0);
    DogController* dog = MakeDog(gc, "Dog");
    Frame();
    std::set<int> picks;
    for (std::uint64_t seed = 1; seed <= 16; ++seed) {
        SCOPED_TRACE(seed);
        // Both laughs are stopped first, since one still playing from the previous seed would
        // spoil the checks below.
        audio->DogLaugh1->Stop();
        audio->DogLaugh2->Stop();
        ink::Random::Seed(seed);
        // Range takes both ends here, so it yields 0 or 1. The draw is made once to learn the
        // result, then the same seed is set again so that DogFun repeats it. This holds only while
        // the laugh is the first random draw DogFun makes.
        int expected = ink::Random::Range(0, 1);
        picks.insert(expected);
        ink::Random::Seed(seed);
        gc->DogFun();
        EXPECT_EQ(audio->DogLaugh2->isPlaying(), expected == 1);
        EXPECT_EQ(audio->DogLaugh1->isPlaying(), expected == 0);
        EXPECT_EQ(dog->mAnimator->currentAnimation().rfind("fun", 0), 0u);
    }
    // Both laughs must have come up over the 16 seeds; otherwise the loop would have tested one
    // branch only.
    EXPECT_EQ(picks.size(), 2u);
}

// Next-level requests at the star gate of each group.
struct GateCase {
    int index;  // zero-based level just won
    int totalStars;
    bool opens;
    // Empty for cases that open, where it is not compared.
    const char* toast;  // shown when refused
};

// GoogleTest finds this overload by argument lookup and uses it to describe the parameter in
// failure messages.
void PrintTo(const GateCase& c, std::ostream* os) {
    *os << "level index " << c.index << " won with " << c.totalStars << " stars";
}

class NextLevelGateTest : public LevelSceneTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(NextLevelGateTest, TheNextGroupOpensOnlyWithEnoughStarsAndARefusalSaysHowManyAreMissing) {
    const GateCase& c = GetParam();
    GameController* gc = MakeController(c.index);
    Hud hud = MakeHud(gc);
    SetTotalStars(c.totalStars);
    int refusals = 0;
    auto token = GameController::OnNextLevelRefused.Subscribe([&] { ++refusals; });
    Frame();
    // Counted after the set-up frame, so only loads caused by NextLevel make a difference.
    const auto loads = ink::Engine::Get().sceneLoadCount();

    gc->NextLevel();
    if (c.opens) {
        // The new index is stored at once, while the scene load is seen only after the following
        // frame.
        EXPECT_EQ(StoredLevel(), c.index + 1);
        EXPECT_EQ(refusals, 0);
        Frame();
        EXPECT_EQ(ink::Engine::Get().sceneLoadCount(), loads + 1);
        EXPECT_EQ(ink::Engine::Get().activeSceneName(), "Level");
        EXPECT_EQ(GameController::instance, nullptr);  // the old controller went with its scene
    } else {
        EXPECT_EQ(gc->levelIndex, c.index);
        EXPECT_EQ(StoredLevel(), c.index);
        EXPECT_EQ(refusals, 1);
        auto toasts = scene().FindObjectsOfType<ToastMessage>();
        ASSERT_EQ(toasts.size(), 1u);
        // The toast must hang under the HUD's root.
        EXPECT_TRUE(toasts[0]->gameObject()->IsDescendantOf(hud.root));
        ASSERT_TRUE(toasts[0]->_content);
        EXPECT_EQ(toasts[0]->_content->text, c.toast);
        // Several frames pass, so that a load merely delayed would also be caught.
        Frames(10);
        EXPECT_EQ(ink::Engine::Get().sceneLoadCount(), loads);
    }
    GameController::OnNextLevelRefused.Unsubscribe(token);
}

// Levels 11-20 need 12 stars and levels 21-30 need 30. So 9 stars lack 3 and 11 lack 1, which also
// covers the plural and the singular text. Index 0 opens with no stars at all because the next
// level is in the same group.
INSTANTIATE_TEST_SUITE_P(Groups, NextLevelGateTest,
                         ::testing::Values(GateCase{9, 11, false, "Collect 1 more star to open levels 11-20!"},
                                           GateCase{9, 9, false, "Collect 3 more stars to open levels 11-20!"},
                                           GateCase{9, 12, true, ""}, GateCase{0, 0, true, ""},
                                           GateCase{19, 29, false, "Collect 1 more star to open levels 21-30!"},
                                           GateCase{19, 30, true, ""}),
                         testing_names::CaseName());

TEST_F(GameControllerTest, AfterTheLastLevelTheComingSoonPanelShowsAndNothingIsStoredOrLoaded) {
    // Index 229 is level 230, the last one.
    GameController* gc = MakeController(229);
    MakeHud(gc);
    ink::GameObject* soon = scene().CreateObject("ComingSoon");
    soon->SetActive(false);
    gc->_commingSoonPopup = soon;
    // Far more than the 30 stars asked before level 21, so a lack of stars cannot be what holds
    // the player here.
    SetTotalStars(690);
    Frame();
    const auto loads = ink::Engine::Get().sceneLoadCount();
    gc->NextLevel();
    EXPECT_TRUE(soon->activeSelf());
    EXPECT_EQ(StoredLevel(), 229);
    Frames(10);
    EXPECT_EQ(ink::Engine::Get().sceneLoadCount(), loads);
    EXPECT_TRUE(scene().FindObjectsOfType<ToastMessage>().empty());
}

// The coin collect of a won level 1, with its gold counter.
class CollectTest : public LevelSceneTest {
  protected:
    // The label is the text the counter shows at first, and gold is the stored balance the
    // count-up should reach. They are separate so that a test can make them differ.
    void Build(const std::string& label, int gold) {
        MakeAudio();
        gc = MakeController(0);
        hud = MakeHud(gc);
        gc->_goldIcon = ink::Prefab{"Prefabs/Coin"};
        gc->_fxCollectGold = ink::Prefab{"Prefabs/Sparkle"};
        start = scene().CreateObject("GoldStart");
        start->SetPosition(ink::Vec3{0.0f, -2.0f, 0.0f});
        gc->_goldStartPos = start;
        dest = scene().CreateObject("GoldIcon");
        dest->SetPosition(ink::Vec3{3.0f, 6.0f, 0.0f});
        gc->_goldDestinationPos = dest;
        counter = scene().CreateObject("GoldText")->AddComponent<ink::Text>();
        counter->text = label;
        gc->_goldText = counter;
        GameConstant::SetGOLD(gold);
        Frame();
    }
    // Leaves out objects already marked for destruction, so a coin that has landed is no longer
    // counted as flying.
    std::vector<ink::GameObject*> Named(const std::string& name) {
        std::vector<ink::GameObject*> out;
        for (ink::GameObject* go : scene().objects())
            if (go->IsAlive() && !go->pendingDestroy() && go->name() == name) out.push_back(go);
        return out;
    }
    // Plain pointers to scene objects, filled by Build. They go with the scene when the next level
    // loads, so a test has to watch the load count before using them again.
    GameController* gc = nullptr;
    Hud hud;
    ink::GameObject* start = nullptr;
    ink::GameObject* dest = nullptr;
    ink::Text* counter = nullptr;
};

TEST_F(CollectTest, SevenCoinsLandOnTheCounterAndTheFirstLandingCountsTheGoldUpToTheBalance) {
    Build("100", 250);
    const auto loads = ink::Engine::Get().sceneLoadCount();
    gc->Collect();
    // Keyed by object id, which gives both the number of different coins and how many frames each
    // has been seen.
    std::map<std::uint64_t, int> framesSeen;
    int firstChange = -1;
    for (int f = 1; f <= 100; ++f) {
        Frame();
        for (ink::GameObject* c : Named("FlyingCoin")) {
            // Bursting (its first half second): never further out than 1.5 from the start.
            if (++framesSeen[c->id()] <= 28) {
                // Checked for a coin's first 28 frames, just under the 30 that half a second takes
                // at 60 frames per second, so the start of the flight to the counter is not
                // measured.
                EXPECT_LE(ink::Distance(c->position().xy(), start->position().xy()), 1.5f + 1e-4f);
            }
        }
        if (firstChange < 0 && counter->text != "100") firstChange = f;
    }
    std::set<std::uint64_t> coins;
    for (auto& [id, n] : framesSeen) coins.insert(id);
    EXPECT_EQ(coins.size(), 7u);
    EXPECT_TRUE(Named("FlyingCoin").empty());
    // The first coin takes two 0.5 s phases: no count before about one second.
    EXPECT_GE(firstChange, 58);
    // Two phases of 30 frames put the landing near frame 60; the window of 58 to 66 leaves room
    // for frame rounding.
    EXPECT_LE(firstChange, 66);
    auto sparkles = Named("Sparkle");
    ASSERT_EQ(sparkles.size(), 7u);
    for (ink::GameObject* s : sparkles) {
        EXPECT_NEAR(s->position().x, 3.0f, 1e-4f);
        EXPECT_NEAR(s->position().y, 6.0f, 1e-4f);
        EXPECT_FLOAT_EQ(s->localScale().x, 0.5f);
        EXPECT_FLOAT_EQ(s->localScale().y, 0.5f);
    }
    // The count-up ends on the balance, and half a second later the next level loads.
    Frames(40);
    // This is frame 140. The count starts near frame 60 and needs at most about 73 more, so it is
    // over by about 133, while the load half a second later is still to come.
    EXPECT_EQ(counter->text, "250");
    EXPECT_EQ(ink::Engine::Get().sceneLoadCount(), loads);
    // The load is due near frame 163. The loop waits up to frame 180 and stops as soon as it
    // happens.
    for (int f = 0; f < 40 && ink::Engine::Get().sceneLoadCount() == loads; ++f) Frame();
    EXPECT_EQ(ink::Engine::Get().sceneLoadCount(), loads + 1);
    EXPECT_EQ(StoredLevel(), 1);
}

TEST_F(CollectTest, CollectPressedTwiceRunsOneEffectAndMovesOnByOneLevel) {
    Build("0", 150);
    const auto loads = ink::Engine::Get().sceneLoadCount();
    gc->Collect();
    gc->Collect();
    std::set<std::uint64_t> coins;
    for (int f = 0; f < 400 && ink::Engine::Get().sceneLoadCount() == loads; ++f) {
        // A third press while the coins are in the air must be ignored like the second.
        if (f == 10) gc->Collect();
        Frame();
        // The load has replaced the scene, so the search for coins ends here.
        if (ink::Engine::Get().sceneLoadCount() != loads) break;
        for (ink::GameObject* c : Named("FlyingCoin")) coins.insert(c->id());
    }
    // Seven different ids in all; a second effect would have brought it to fourteen.
    EXPECT_EQ(coins.size(), 7u);
    EXPECT_EQ(ink::Engine::Get().sceneLoadCount(), loads + 1);
    EXPECT_EQ(StoredLevel(), 1);
}

TEST_F(CollectTest, ARefusedNextLevelLetsTheCollectRunAgain) {
    Build("0", 10);
    // Only the controller's own index is changed. The stored level stays 0, which is how the check
    // below sees that the refusal wrote nothing.
    gc->levelIndex = 9;  // level 10 won with too few stars for levels 11-20
    SetTotalStars(11);
    gc->Collect();
    // Longer than a whole collect, which reaches its request for the next level after roughly 163
    // frames.
    Frames(200);
    EXPECT_EQ(gc->levelIndex, 9);
    EXPECT_EQ(StoredLevel(), 0);
    EXPECT_EQ(scene().FindObjectsOfType<ToastMessage>(true).size(), 1u);
    // The one star that was missing: 12 open levels 11-20, so the same controller must now run the
    // collect to its end and store index 10.
    SetTotalStars(12);
    const auto loads = ink::Engine::Get().sceneLoadCount();
    gc->Collect();
    for (int f = 0; f < 200 && ink::Engine::Get().sceneLoadCount() == loads; ++f) Frame();
    EXPECT_EQ(ink::Engine::Get().sceneLoadCount(), loads + 1);
    EXPECT_EQ(StoredLevel(), 10);
}

struct CountCase {
    const char* label;
    int gold;
    const char* first;  // shown by the first step when no time has passed
};

TEST_F(CollectTest, TheCountUpStartsFromTheLabelAtFortyPercentAndEndsOnTheBalance) {
    // The first step shows label + 0.4 * (balance - label): 1234 towards 2234 gives 1634, and 900
    // down to 400 gives 700. An empty or wordy label counts as 0, and the separators in "1,234"
    // and "1.000" are skipped.
    const CountCase cases[] = {
        {"1,234", 2234, "1634"}, {"", 1000, "400"}, {"gold", 500, "200"}, {"1.000", 1000, "1000"}, {"900", 400, "700"}};
    Build("", 0);
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.label);
        counter->text = c.label;
        GameConstant::SetGOLD(c.gold);
        // With no game time passing, the first step shows the pure starting value, without any
        // progress from elapsed time.
        ink::Time::SetTimeScale(0.0f);
        Frame();  // a frame of no game time
        // The routine runs up to its first wait inside this call, so the text can be checked
        // without a frame in between.
        gc->StartRoutine(gc->IEGoldIncrease());
        EXPECT_EQ(counter->text, c.first);
        ink::Time::SetTimeScale(1.0f);
        // About 1.2 seconds at 60 frames per second, enough for the count to reach the balance.
        Frames(73);
        EXPECT_EQ(counter->text, std::to_string(c.gold));
        // Ends this case's routine, so that it cannot go on while the next case uses the same
        // counter.
        gc->StopAllRoutines();
    }
}

}  // namespace
}  // namespace game::test
