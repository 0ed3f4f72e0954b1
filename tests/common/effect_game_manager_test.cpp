// The menus' coin effect on the long-lived manager, its panel-side variant,
// the balance label, and the screen-space coins and sparkles they fly.
#include <gtest/gtest.h>

#include <map>

#include "common/audio_manager.h"
#include "common/effect_game_manager.h"
#include "common/gold_display.h"
#include "hud/coin_fx.h"
#include "hud/shipped_level_scene.h"
#include "hud/ui_world_point.h"
#include "level/fx_handler.h"
#include "meta/dont_destroy_manager.h"
#include "platform/assets.h"
#include "platform/camera.h"
#include "platform/ui/rect_transform.h"

namespace game::test {
namespace {

// Follows the coins and sparkles of the collect effect frame by frame, from the start point to the
// counter, and checks the label that shows the balance. Every test starts in the shipped level 1
// after one frame, and finds flying objects by the components they carry. The menu effect belongs
// to a manager that outlives scene changes, so its coins hang under that manager, while the panel
// variant's coins have no parent. The later tests look at a single coin, a single sparkle and the
// label on their own.
class CoinEffects : public ShippedLevelScene {
  protected:
    void SetUp() override {
        ShippedLevelScene::SetUp();
        Open(1);
        Frame();
    }
    // Objects alive now that carry T, and their ids.
    template <class T>
    static std::vector<ink::GameObject*> With(bool flyingCoinsOnly = false) {
        std::vector<ink::GameObject*> out;
        for (T* c : scene().FindObjectsOfType<T>(true)) {
            ink::GameObject* go = c->gameObject();
            // An object already marked for destruction can still be found in the scene, and would
            // make the counts too high.
            if (go->pendingDestroy()) continue;
            // A flying coin shows a spinning coin and has no lifetime (a
            // level's guide caption is a follower too).
            if (flyingCoinsOnly && (go->GetComponent<FxHandler>() || !go->GetComponentInChildren<UICoinSpin>(true)))
                continue;
            out.push_back(go);
        }
        return out;
    }
    // The flag matters because a sparkle carries a UIWorldFollower too and would otherwise be
    // counted as a coin.
    static std::vector<ink::GameObject*> Coins() { return With<UIWorldFollower>(true); }
    static std::vector<ink::GameObject*> Sparkles() { return With<UISparkleBurst>(); }
};

TEST_F(CoinEffects, TheManagerSurvivesSceneChangesAndALaterCopyRemovesItself) {
    DontDestroyManager* first = DontDestroyManager::Instance();
    ASSERT_NE(first, nullptr);
    // The Ref tells whether the first manager is still alive; comparing raw pointers alone could
    // not.
    ink::Ref<DontDestroyManager> kept(first);
    ASSERT_TRUE(first->EffectGame);
    EXPECT_EQ(first->EffectGame->gameObject(), first->gameObject());
    ASSERT_TRUE(first->EffectGame->_goldDestinationPos);
    EXPECT_EQ(first->EffectGame->_goldDestinationPos->name(), "GoldTarget");
    // Two rounds, since each load brings another copy that has to give way to the same first
    // manager.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(ink::Engine::Get().LoadSceneNow("Level"));  // the scene holds a copy of its own
        Frame();
        ASSERT_TRUE(kept);
        EXPECT_EQ(DontDestroyManager::Instance(), first);
        EXPECT_EQ(With<DontDestroyManager>().size(), 1u);
        EXPECT_EQ(With<EffectGameManager>().size(), 1u);
    }
}

// Runs 120 frames, 2 s at 60 fps, while the flight takes about 1 s, so landing, sparkles and
// clean-up all fall inside the loop.
TEST_F(CoinEffects, SevenMenuCoinsHangUnderTheManagerLandOnTheCounterAndOutliveTheScene) {
    EffectGameManager* fx = DontDestroyManager::Instance()->EffectGame.get();
    ASSERT_NE(fx, nullptr);
    // This pointer and fx stay usable after the scene switch below only because the manager
    // survives it.
    ink::GameObject* manager = fx->gameObject();
    const ink::Vec3 start{-1.0f, -2.0f, 0.0f};
    // Counts calls of the callback, which runs once for the whole batch and not once per coin.
    int landed = 0;
    float landedAt = -1.0f;
    const float t0 = ink::Time::time();
    fx->EffectCollectGold(start, [&] {
        ++landed;
        landedAt = ink::Time::time() - t0;
    });
    struct Seen {
        ink::Vec3 first;
        int frames = 0;
        bool underManager = true;
    };
    // Keyed by id and holding copies, so the checks after the loop never touch a coin that has
    // since been destroyed.
    std::map<std::uint64_t, Seen> coins;
    std::map<std::uint64_t, ink::GameObject*> sparkles;  // by id; only read when first seen
    bool sceneChanged = false;
    for (int f = 0; f < 120; ++f) {
        // 0.6 s lies before the landing at about 1 s, so the coins are still in the air when their
        // scene goes away. The flag keeps the switch to a single time.
        if (!sceneChanged && ink::Time::time() - t0 > 0.6f) {
            // Mid-flight the player leaves the screen.
            ASSERT_TRUE(ink::Engine::Get().LoadSceneNow("Level"));
            sceneChanged = true;
        }
        Frame();
        // No sound when the effect starts (the menus play their own).
        EXPECT_FALSE(AudioManager::instance->CoinCollect->isPlaying());
        for (ink::GameObject* c : Coins()) {
            Seen& s = coins[c->id()];
            // The post-increment makes this true only in the first frame a coin is seen, so the
            // start point is recorded once.
            if (s.frames++ == 0) s.first = c->position();
            // Once false it stays false: a coin that left the manager for even one frame fails the
            // check after the loop.
            s.underManager = s.underManager && c->parent() == manager;
        }
        for (ink::GameObject* s : Sparkles()) {
            // Each sparkle is checked only in the frame it first shows up, and its pointer is not
            // used again later.
            if (sparkles.count(s->id())) continue;
            sparkles[s->id()] = s;
            // Landed on the counter's coin, at half scale, under the manager.
            ink::Vec3 q = fx->_goldDestinationPos->position();
            EXPECT_EQ(s->parent(), manager);
            EXPECT_NEAR(s->position().x, q.x, 1e-3f);
            EXPECT_NEAR(s->position().y, q.y, 1e-3f);
            EXPECT_FLOAT_EQ(s->localScale().x, 0.5f);
        }
    }
    // The map keeps every coin ever seen, so seven also means that the scene switch neither
    // dropped a coin before it was seen nor started new ones.
    EXPECT_EQ(coins.size(), 7u);
    for (auto& [id, s] : coins) {
        EXPECT_TRUE(s.underManager);
        // It appears at the start point (one burst step of at most a few hundredths out).
        EXPECT_LT(ink::Distance(s.first.xy(), start.xy()), 0.1f);
    }
    EXPECT_TRUE(Coins().empty());
    EXPECT_EQ(sparkles.size(), 7u);
    EXPECT_EQ(landed, 1);
    EXPECT_NEAR(landedAt, 1.0f, 0.1f);
}

TEST_F(CoinEffects, ThePanelVariantTakesAnAmountAndDoesNothingButItsCoinStillFlies) {
    ink::GameObject* holder = scene().CreateObject("EffectPopup");
    auto* popup = holder->AddComponent<UIEffectPopup>();
    popup->_goldIconPrefab = ink::Prefab{"Prefabs/Coin"};
    popup->_fxCollectGold = ink::Prefab{"Prefabs/CoinSparkle"};
    ink::GameObject* dest = scene().CreateObject("Counter");
    dest->SetPosition(ink::Vec3{2.0f, 5.0f, 0.0f});
    popup->_goldDestinationPos = dest;
    // The object count is taken after the holder and the counter are made, so only what the call
    // itself adds could change it.
    const std::size_t objects = scene().objects().size();
    popup->EffectCollectGold(100);
    // 90 frames are 1.5 s, long enough for a delayed coin to have appeared.
    Frames(90);
    EXPECT_EQ(scene().objects().size(), objects);
    EXPECT_TRUE(Coins().empty());

    int landed = 0;
    // Runs the routine directly, since the call that takes an amount starts nothing. The callback
    // captures a local by reference, so the loop below has to see the landing before the test
    // ends.
    popup->StartRoutine(popup->IEGoldCollect(ink::Vec3{0.0f, -3.0f, 0.0f}, 0.2f, [&] { ++landed; }));
    bool seenCoin = false;
    ink::GameObject* sparkle = nullptr;
    // Stops at the first sparkle, so its place and scale are read while it is certainly alive.
    for (int f = 0; f < 90 && !sparkle; ++f) {
        Frame();
        for (ink::GameObject* c : Coins()) {
            seenCoin = true;
            EXPECT_EQ(c->parent(), nullptr);
        }
        auto s = Sparkles();
        if (!s.empty()) sparkle = s[0];
    }
    EXPECT_TRUE(seenCoin);
    ASSERT_NE(sparkle, nullptr);
    EXPECT_EQ(sparkle->parent(), nullptr);
    EXPECT_NEAR(sparkle->position().x, 2.0f, 1e-3f);
    EXPECT_NEAR(sparkle->position().y, 5.0f, 1e-3f);
    EXPECT_FLOAT_EQ(sparkle->localScale().y, 0.5f);
    EXPECT_EQ(landed, 1);
    // The coin gets one more frame to go away after its sparkle has appeared.
    Frame();
    EXPECT_TRUE(Coins().empty());
}

TEST_F(CoinEffects, ACoinIsDrawnWhereTheCameraSeesItAndNeverAtItsTemplatePlaceFirst) {
    ink::GameObject* coin = ink::Assets::Instantiate("Prefabs/Coin");
    ASSERT_NE(coin, nullptr);
    auto* follower = coin->GetComponent<UIWorldFollower>();
    ASSERT_TRUE(follower && follower->_art);
    ink::Ref<ink::GameObject> art = follower->_art;
    EXPECT_FALSE(art->activeInHierarchy());  // until it has been placed
    // The two outer points have unequal x and y with opposite signs, so swapped axes, a flipped
    // axis or a wrong scale could not match all three.
    const ink::Vec3 points[] = {{0.0f, 0.0f, 0.0f}, {-3.5f, 6.5f, 0.0f}, {2.25f, -5.0f, 0.0f}};
    for (const ink::Vec3& p : points) {
        coin->SetPosition(p);
        // The art follows its object during a frame, so each move needs one before the positions
        // are compared.
        Frame();
        ASSERT_TRUE(art->activeInHierarchy());
        ink::Vec2 expected = ink::Camera::main()->WorldToScreenPoint(p);
        ink::Vec2 shown = art->GetComponent<ink::RectTransform>()->ScreenCenter();
        EXPECT_NEAR(shown.x, expected.x, 0.5f);
        EXPECT_NEAR(shown.y, expected.y, 0.5f);
    }
    // A sparkle scaled to half is drawn at half its size.
    ink::GameObject* sparkle = ink::Assets::Instantiate("Prefabs/CoinSparkle");
    ASSERT_NE(sparkle, nullptr);
    sparkle->SetLocalScale(0.5f);
    ink::Ref<ink::GameObject> sparkleArt = sparkle->GetComponent<UIWorldFollower>()->_art;
    Frame();
    ink::Rect r = sparkleArt->GetComponent<ink::RectTransform>()->CanvasRect();
    // sizeDelta is the size before scaling, whereas CanvasRect reflects the half scale set on the
    // parent object.
    ink::Vec2 authored = sparkleArt->GetComponent<ink::RectTransform>()->sizeDelta;
    EXPECT_NEAR(r.w, authored.x * 0.5f, 0.5f);
}

TEST_F(CoinEffects, ASparkleBurstsOutFadesAndIsGoneWithinHalfASecond) {
    ink::Ref<ink::GameObject> sparkle = ink::Assets::Instantiate("Prefabs/CoinSparkle");
    ASSERT_TRUE(sparkle);
    auto* burst = sparkle->GetComponent<UISparkleBurst>();
    ASSERT_NE(burst, nullptr);
    // With no sparks the loops below would pass without checking anything.
    ASSERT_FALSE(burst->_sparks.empty());
    Frame();
    // Distances are measured from the anchor after one frame, so the later check sees how far each
    // spark moved, not where it was placed.
    std::vector<float> startDistance;
    for (auto& s : burst->_sparks)
        startDistance.push_back(s->GetComponent<ink::RectTransform>()->anchoredPosition.Length());
    Frames(24);  // 0.4 s
    for (std::size_t i = 0; i < burst->_sparks.size(); ++i) {
        auto& s = burst->_sparks[i];
        EXPECT_GT(s->GetComponent<ink::RectTransform>()->anchoredPosition.Length(), startDistance[i] + 50.0f);
        EXPECT_LT(s->GetComponent<ink::Graphic>()->color.a, 0.4f);
    }
    // With the frames above this makes 1 + 24 + 8 = 33, or 0.55 s, just past the half second
    // allowed.
    Frames(8);
    EXPECT_FALSE(sparkle);
}

TEST_F(CoinEffects, TheBalanceLabelShowsGroupedDigitsWhenShownAndWhenReloaded) {
    ink::Text* label = Label("GoldText");
    ASSERT_NE(label, nullptr);
    auto* display = label->GetComponent<GoldDisplay>();
    ASSERT_NE(display, nullptr);
    // Covers the step from 999 to 1,000, where the first comma appears, and ends at the largest
    // int, which takes three.
    const std::pair<int, const char*> cases[] = {
        {0, "0"},        {999, "999"},           {1000, "1,000"},
        {1234, "1,234"}, {1234567, "1,234,567"}, {2147483647, "2,147,483,647"}};
    for (auto [gold, shown] : cases) {
        SCOPED_TRACE(gold);
        GameConstant::SetGOLD(gold);
        display->ReloadGold();
        EXPECT_EQ(label->text, shown);
    }
    // Shown again after the balance changed behind it.
    display->gameObject()->SetActive(false);
    GameConstant::SetGOLD(4321);
    // While hidden the label keeps the digits of the table's last case; only showing it again
    // reads the new balance.
    EXPECT_EQ(label->text, "2,147,483,647");
    display->gameObject()->SetActive(true);
    EXPECT_EQ(label->text, "4,321");
}

TEST_F(CoinEffects, ABalanceLabelWithoutItsTextSaysSoInsteadOfFailing) {
    // Has to exist before the component is added, because adding it enables it and that gives the
    // first of the two warnings.
    ink::LogCapture log;
    auto* display = scene().CreateObject("Loose")->AddComponent<GoldDisplay>();
    display->ReloadGold();
    EXPECT_GE(log.CountLevel(ink::LogLevel::Warning), 2);  // on enable and on reload
    EXPECT_TRUE(log.ContainsSubstring("GoldDisplay"));
}

}  // namespace
}  // namespace game::test
