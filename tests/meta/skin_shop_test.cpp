// The skin shop, played through the shipped panel (assets/Prefabs/SkinShopPanel)
// on a canvas of a menu scene built here: slots, buying and wearing, the
// refusal toast, free gold with its coins and count-up, scrolling, and a
// purchase surviving a killed process.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/input_script.h"
#include "core/game_constant.h"
#include "core/toast_message.h"
#include "game_test.h"
#include "level/dog_controller.h"
#include "meta/dont_destroy_manager.h"
#include "meta/skin_picture.h"
#include "meta/skin_shop.h"
#include "platform/assets.h"
#include "platform/audio/audio_device.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/host/screenshot.h"
#include "platform/log.h"
#include "platform/render/canvas2d.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_list.h"
#include "scratch_dir.h"
#include "services/firebase_manager.h"

namespace game::test {
namespace {

const ink::Color kWhite{1, 1, 1, 1};
const ink::Color kRed{1, 0, 0, 1};

class SkinShopTest : public test::GameTest {
  protected:
    void SetUp() override {
        GameStart start;
        start.engine.seed = 1;
        start.engine.assetsDir = INK_SOURCE_ASSETS;
        StartTheGame(start);
        script_ = InputScript{};
        ink::Engine::Get().onPollDevice = [this] {
            if (script_) script_->Feed(InputScript::Now(), [](const std::string&) { return std::vector<ink::Vec2>{}; });
        };
    }
    // A menu screen: camera, sound, the long-lived coin effect, a canvas
    // tagged "Canvas" and the shop panel on it, shown.
    SkinShop* OpenShop() {
        ink::Scene& s = scene();
        ink::GameObject* cam = s.CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->SetPosition({0.0f, 0.0f, -10.0f});
        cam->AddComponent<ink::Camera>()->orthographicSize = 8.0f;
        ink::Assets::Instantiate("Prefabs/AudioManager");
        ink::Assets::Instantiate("Prefabs/DontDestroyManager");
        ink::GameObject* canvas = s.CreateObject("HomeCanvas");
        canvas->SetTag("Canvas");
        canvas->AddComponent<ink::Canvas>();
        auto* rt = canvas->AddComponent<ink::RectTransform>();
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        panel_ = ink::Assets::Instantiate("Prefabs/SkinShopPanel", canvas);
        Frame();
        return panel_ ? panel_->GetComponent<SkinShop>() : nullptr;
    }

    static void Frame() { ink::Engine::Get().Frame(); }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Taps a widget by name through the input path and lets the tap land.
    void Tap(const std::string& name) {
        ScriptEvent e;
        e.kind = ScriptEvent::Kind::Tap;
        e.t = ink::Time::time();
        e.name = name;
        script_->Add(e);
        Frames(4);
    }
    void Drag(ink::Vec2 from, ink::Vec2 to, int steps) {
        float t = ink::Time::time();
        auto add = [&](ScriptEvent::Kind kind, ink::Vec2 p) {
            ScriptEvent e;
            e.kind = kind;
            e.t = t;
            e.pos = p;
            e.screen = true;
            script_->Add(e);
            t += 1.0f / 60.0f;
        };
        add(ScriptEvent::Kind::Down, from);
        for (int i = 1; i <= steps; ++i) add(ScriptEvent::Kind::Move, from + (to - from) * (float(i) / float(steps)));
        add(ScriptEvent::Kind::Up, to);
        Frames(steps + 4);
    }

    static SkinShopItem* Slot(int i) {
        ink::GameObject* go = scene().FindByName("SkinShopItem" + std::to_string(i), true);
        return go ? go->GetComponent<SkinShopItem>() : nullptr;
    }
    static int Toasts() {
        int n = 0;
        for (ToastMessage* t : scene().FindObjectsOfType<ToastMessage>(true))
            if (!t->gameObject()->pendingDestroy()) ++n;
        return n;
    }
    static bool Shown(const ink::Ref<ink::GameObject>& go) { return go && go->activeInHierarchy(); }

    ink::GameObject* panel_ = nullptr;
    std::optional<InputScript> script_;
};

// What one slot shows.
struct SlotLook {
    std::string price;
    ink::Color color;
    bool locked;
    bool worn;
    bool coin;
};

SlotLook LookOf(const SkinShopItem* s) {
    return {s->_priceTxt->text, s->_priceTxt->color, s->_lock->activeSelf(), s->_usedGroup->activeSelf(),
            s->_iconGold->activeSelf()};
}

TEST_F(SkinShopTest, TheShippedPanelHasASlotPerSkinWiredToItsParts) {
    SkinShop* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    int skins = 0;
    while (ink::Assets::Exists(DogController::SkinPath(skins))) ++skins;
    EXPECT_GE(skins, 16);
    ASSERT_EQ(static_cast<int>(shop->_shopItems.size()), skins);
    for (int i = 0; i < skins; ++i) {
        SCOPED_TRACE("slot " + std::to_string(i));
        SkinShopItem* item = shop->_shopItems[static_cast<std::size_t>(i)].get();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item, Slot(i)) << "slot i is named SkinShopItem + i";
        EXPECT_EQ(item->_index, i);
        ASSERT_TRUE(item->_lock && item->_priceTxt && item->_buttonBuy && item->_iconGold && item->_usedGroup &&
                    item->_frameSprite && item->_picture);
        ASSERT_TRUE(item->_picture->texture) << "the slot shows the dog itself";
    }
    EXPECT_TRUE(shop->_goldText && shop->_buttonReward && shop->goldStartPos && shop->_frameSpriteUsed &&
                shop->_frameSpriteNormal);
    EXPECT_NE(scene().FindByName("_buttonReward", true), nullptr);
    EXPECT_EQ(shop->_buttonReward->name(), "_buttonReward");
}

TEST_F(SkinShopTest, PricesClimbFromAFewHundredToSeveralThousandAndSumToAboutAFirstPass) {
    SkinShop* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->_shopItems[0]->_priceValue, 0);
    int total = 0;
    for (std::size_t i = 1; i < shop->_shopItems.size(); ++i) {
        int p = shop->_shopItems[i]->_priceValue;
        EXPECT_GT(p, shop->_shopItems[i - 1]->_priceValue) << "slot " << i;
        total += p;
    }
    EXPECT_GE(shop->_shopItems[1]->_priceValue, 200);
    EXPECT_LE(shop->_shopItems[1]->_priceValue, 500);
    EXPECT_GE(shop->_shopItems.back()->_priceValue, 4000);
    // 230 levels x 3 stars x 50 gold = 34,500 gold for a first pass of the game.
    const int firstPass = GameConstant::MAX_LEVEL * 3 * GameConstant::GOLD_PER_STAR;
    EXPECT_GT(total, firstPass * 8 / 10);
    EXPECT_LT(total, firstPass * 12 / 10);
}

// The edge cases of buying and wearing, each from its own store, through taps
// on the panel. Prices are the shipped ones: slot 3 sells for P3.
TEST_F(SkinShopTest, BuyingAndWearingAsOneTable) {
    struct Case {
        const char* name;
        int goldBefore;  // < 0: the price of slot 3 plus this + 1 (so -1 is exactly the price)
        std::vector<int> bought;
        std::vector<std::string> taps;
        int goldAfter;  // < 0: as goldBefore; -2: 0
        int wornAfter;
        bool ownedAfter3;
        int toasts;
    };
    const std::vector<Case> cases = {
        {"fresh install, no tap", 0, {}, {}, -1, 0, false, 0},
        {"a price equal to the balance buys and leaves 0", -1, {}, {"SkinShopItem3"}, -2, 0, true, 0},
        {"buying skin 3 then tapping it again wears it", -1, {}, {"SkinShopItem3", "SkinShopItem3"}, -2, 3, true, 0},
        {"tapping the worn slot keeps it worn", 500, {}, {"SkinShopItem0"}, -1, 0, false, 0},
        {"one coin short: the toast, nothing changes", -2, {}, {"SkinShopItem3"}, -1, 0, false, 1},
        {"an owned skin is worn without paying", 80, {3}, {"SkinShopItem3"}, -1, 3, true, 0},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!first) {
            // A fresh engine and store for every case.
            TearDown();
            SetUp();
        }
        first = false;
        SkinShop* shop = OpenShop();
        ASSERT_NE(shop, nullptr);
        // The price of slot 3 as shipped, read off the panel itself.
        const int p3 = Slot(3)->_priceValue;
        const int before = c.goldBefore < 0 ? p3 + c.goldBefore + 1 : c.goldBefore;
        GameConstant::SetGOLD(before);
        for (int b : c.bought) ink::Store::SetInt(GameConstant::SkinBoughtKey(b), 1);
        shop->OnLoad();
        EXPECT_EQ(shop->_goldText->text, std::to_string(before));
        // Before any tap: slot 0 is worn and owned, slot 3 priced unless bought.
        SlotLook zero = LookOf(Slot(0));
        EXPECT_EQ(zero.price, "USE");
        EXPECT_TRUE(zero.worn);
        EXPECT_FALSE(zero.locked);
        EXPECT_FALSE(zero.coin);
        if (c.bought.empty()) {
            SlotLook three = LookOf(Slot(3));
            EXPECT_EQ(three.price, std::to_string(p3));
            EXPECT_EQ(three.color, before >= p3 ? kWhite : kRed);
            EXPECT_TRUE(three.locked);
            EXPECT_TRUE(three.coin);
            EXPECT_FALSE(three.worn);
            EXPECT_TRUE(Slot(3)->_buttonBuy->interactable) << "an unaffordable slot still answers with the toast";
        }
        for (const std::string& t : c.taps) Tap(t);
        const int after = c.goldAfter == -2 ? 0 : (c.goldAfter < 0 ? before : c.goldAfter);
        EXPECT_EQ(GameConstant::GOLD(), after);
        EXPECT_EQ(ink::Store::GetInt(GameConstant::CURRENT_SKIN_KEY, 0), c.wornAfter);
        EXPECT_EQ(ink::Store::GetInt(GameConstant::SkinBoughtKey(3), 0), c.ownedAfter3 ? 1 : 0);
        EXPECT_EQ(Toasts(), c.toasts);
        if (c.toasts > 0) {
            ToastMessage* toast = scene().FindObjectOfType<ToastMessage>(true);
            ASSERT_NE(toast, nullptr);
            EXPECT_EQ(toast->_content->text, "You don't have enough coins to buy this skin!");
        }
        // The panel shows the store as it now is.
        EXPECT_EQ(shop->_goldText->text, std::to_string(after));
        SlotLook three = LookOf(Slot(3));
        EXPECT_EQ(three.price, c.ownedAfter3 ? "USE" : std::to_string(p3));
        EXPECT_EQ(three.locked, !c.ownedAfter3);
        EXPECT_EQ(three.worn, c.wornAfter == 3);
        EXPECT_EQ(LookOf(Slot(0)).worn, c.wornAfter == 0);
        // Only the worn slot wears the worn frame.
        for (int i : {0, 3}) {
            const ink::Image* want = (c.wornAfter == i ? shop->_frameSpriteUsed : shop->_frameSpriteNormal).get();
            EXPECT_EQ(Slot(i)->_frameSprite->outlineColor, want->outlineColor) << "slot " << i;
            EXPECT_EQ(Slot(i)->_frameSprite->color, want->color) << "slot " << i;
        }
    }
}

TEST_F(SkinShopTest, TappingTheWornSlotStoresItAgainAndReloads) {
    SkinShop* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    ASSERT_FALSE(ink::Store::HasKey(GameConstant::CURRENT_SKIN_KEY));
    // The balance changes behind the shop's back: only a reload shows it.
    GameConstant::SetGOLD(777);
    EXPECT_EQ(shop->_goldText->text, "0");
    Tap("SkinShopItem0");
    EXPECT_TRUE(ink::Store::HasKey(GameConstant::CURRENT_SKIN_KEY));
    EXPECT_EQ(ink::Store::GetInt(GameConstant::CURRENT_SKIN_KEY, -1), 0);
    EXPECT_EQ(shop->_goldText->text, "777");
}

TEST_F(SkinShopTest, ARefusedTapDoesNotReloadTheShop) {
    SkinShop* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    GameConstant::SetGOLD(5);
    Tap("SkinShopItem1");
    EXPECT_EQ(Toasts(), 1);
    EXPECT_EQ(shop->_goldText->text, "0") << "no reload after a refusal";
    EXPECT_EQ(GameConstant::GOLD(), 5);
}

TEST(SkinShopPrices, GoldOptimizeShortensFromTenThousand) {
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "0"},          {450, "450"},       {9999, "9999"},     {10000, "10 K "}, {12345, "12 K 345"},
        {10005, "10 K 5"}, {10050, "10 K 50"}, {250000, "250 K "},
    };
    for (const auto& [value, shown] : cases) EXPECT_EQ(SkinShopItem::GoldOptimize(value), shown) << value;
}

TEST_F(SkinShopTest, TheFreeGoldButtonHidesWithoutAReadyAdvertOrWhenSwitchedOff) {
    SkinShop* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    // This build has no advert ready.
    EXPECT_FALSE(Shown(shop->_buttonReward));
    // A remote value replaces the switch; one that is not true or false keeps it, with a warning.
    FirebaseManager::Instance()->RemoteConfigs[SkinShop::kShowRewardKey] = false;
    shop->OnLoad();
    EXPECT_FALSE(shop->showRewardBtn);
    FirebaseManager::Instance()->RemoteConfigs[SkinShop::kShowRewardKey] = "yes";
    ink::LogCapture log;
    shop->OnLoad();
    EXPECT_FALSE(shop->showRewardBtn);
    EXPECT_EQ(log.CountLevel(ink::LogLevel::Warning), 1);
    FirebaseManager::Instance()->RemoteConfigs[SkinShop::kShowRewardKey] = true;
    shop->OnLoad();
    EXPECT_TRUE(shop->showRewardBtn);
}

TEST_F(SkinShopTest, FreeGoldAddsExactlyOneHundredAndCountsUpFromTheShownValue) {
    GameConstant::SetGOLD(250);
    SkinShop* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(shop->_goldText->text, "250");
    // What a watched rewarded advert runs.
    shop->OnRewardCompleted();
    EXPECT_EQ(GameConstant::GOLD(), 350);
    EffectGameManager* effect = DontDestroyManager::Instance()->EffectGame.get();
    ASSERT_NE(effect, nullptr);
    // Coins fly under the long-lived manager; the label waits for the first to land.
    std::vector<int> shown;
    for (int f = 0; f < 150; ++f) {
        Frame();
        int v = std::atoi(shop->_goldText->text.c_str());
        if (shown.empty() || shown.back() != v) shown.push_back(v);
    }
    ASSERT_GE(shown.size(), 3u) << "the label counts up in steps";
    EXPECT_EQ(shown.front(), 250);
    EXPECT_EQ(shown[1], 290) << "the first step shows 40 % of the way";
    EXPECT_EQ(shown.back(), 350);
    for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_GT(shown[i], shown[i - 1]);
    // A second advert adds another 100 on top.
    shop->OnRewardCompleted();
    EXPECT_EQ(GameConstant::GOLD(), 450);
}

TEST_F(SkinShopTest, TheSlotsScrollAndASlotOutOfViewTakesNoTap) {
    SkinShop* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    auto* view = scene().FindObjectOfType<ink::ScrollView>(true);
    ASSERT_NE(view, nullptr);
    ASSERT_GT(view->maxScroll(), 0.0f) << "eighteen slots do not fit";
    GameConstant::SetGOLD(100000);
    shop->OnLoad();
    const int last = static_cast<int>(shop->_shopItems.size()) - 1;
    // Below the view: clipped away, the tap lands on nothing of the slot.
    Tap("SkinShopItem" + std::to_string(last));
    EXPECT_EQ(ink::Store::GetInt(GameConstant::SkinBoughtKey(last), 0), 0);
    // A drag up from the middle of the view scrolls to the end without buying what it crosses.
    Drag({540.0f, 1500.0f}, {540.0f, 300.0f}, 20);
    EXPECT_GT(view->scrollPosition(), 0.0f);
    for (int i = 0; i <= last; ++i) EXPECT_EQ(ink::Store::GetInt(GameConstant::SkinBoughtKey(i), 0), 0) << i;
    Drag({540.0f, 1500.0f}, {540.0f, 300.0f}, 20);
    Frames(120);
    EXPECT_FLOAT_EQ(view->scrollPosition(), view->maxScroll());
    Tap("SkinShopItem" + std::to_string(last));
    EXPECT_EQ(ink::Store::GetInt(GameConstant::SkinBoughtKey(last), 0), 1) << "in view now, the tap buys";
}

TEST_F(SkinShopTest, EverySkinLooksDifferentInItsSlot) {
    int skins = 0;
    while (ink::Assets::Exists(DogController::SkinPath(skins))) ++skins;
    ASSERT_GE(skins, 16);
    // Small pictures, compared pixel by pixel: any two differ in a good share of them.
    const int w = 120, h = 96;
    std::vector<std::vector<std::uint32_t>> pictures;
    ink::Canvas2D* canvas = ink::SharedCanvas();
    ASSERT_NE(canvas, nullptr);
    for (int i = 0; i < skins; ++i) {
        auto rt = SkinPicture::Get(i, w, h);
        ASSERT_NE(rt, nullptr) << i;
        std::vector<std::uint32_t> px;
        int pw = 0, ph = 0;
        ASSERT_TRUE(canvas->BeginTarget(*rt, std::nullopt));
        ASSERT_TRUE(canvas->ReadPixels(px, pw, ph));
        canvas->EndTarget();
        ASSERT_EQ(pw, w);
        pictures.push_back(std::move(px));
    }
    auto differs = [](std::uint32_t a, std::uint32_t b) {
        int d = 0;
        for (int s = 0; s < 32; s += 8) d += std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF));
        return d > 60;
    };
    for (int a = 0; a < skins; ++a)
        for (int b = a + 1; b < skins; ++b) {
            int n = 0;
            for (std::size_t k = 0; k < pictures[a].size(); ++k) n += differs(pictures[a][k], pictures[b][k]);
            EXPECT_GT(n, w * h / 20) << "skins " << a << " and " << b << " look alike";
        }
}

// A purchase is in the store file before the tap returns: a process killed
// straight after it keeps the skin and the lower balance.
TEST_F(SkinShopTest, APurchaseSurvivesAProcessKilledRightAfterTheTap) {
    const testing_game::ScratchDir scratch("shop-kill");
    const std::string dir = scratch.str();
    SkinShop* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    const int price = Slot(2)->_priceValue;
    ASSERT_GT(price, 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ink::Store::Open(dir);
        GameConstant::SetGOLD(1000);
        shop->OnLoad();
        // Killed the moment the slot's tap handler has returned.
        Slot(2)->_buttonBuy->AddListener([] { ::kill(::getpid(), SIGKILL); });
        Tap("SkinShopItem2");
        ::_exit(4);  // the tap never came
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit code " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    ink::Store::Open(dir);
    EXPECT_EQ(ink::Store::GetInt(GameConstant::SkinBoughtKey(2), 0), 1);
    EXPECT_EQ(GameConstant::GOLD(), 1000 - price);
    EXPECT_EQ(ink::Store::GetInt(GameConstant::CURRENT_SKIN_KEY, 0), 0) << "bought, not yet worn";
    ink::Store::Close();
}

}  // namespace
}  // namespace game::test
