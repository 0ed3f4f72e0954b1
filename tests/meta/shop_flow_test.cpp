// The skin shop on the shipped home screen: open it, buy a look, wear it,
// close the shop and play; the level's dog wears the new look.
#include <gtest/gtest.h>

#include "core/toast_message.h"
#include "level/dog_controller.h"
#include "meta/skin_shop.h"
#include "services/kiro_mobile_utils.h"
#include "shell_scene.h"

namespace game::test {
namespace {

class ShopFlow : public ShellScene {};

// The scripted taps are half a second apart, and each RunUntil stops 0.3 seconds after one of
// them, before the next: 0.8 sees the open shop, 1.3 the purchase, 1.8 the worn skin and 2.3 the
// closed shop. Moving a tap means moving its check.
TEST_F(ShopFlow, FromHomeBuyWearCloseAndPlayInTheNewLook) {
    GameConstant::SetGOLD(1000);
    OpenScene("Home", R"([{"t": 0.5, "tap": "SkinShopButton"}, {"t": 1.0, "tap": "SkinShopItem4"},
                          {"t": 1.5, "tap": "SkinShopItem4"}, {"t": 2.0, "tap": "CloseSkinShopButton"},
                          {"t": 2.5, "tap": "PlayButton"}])");
    Frames(2);
    EXPECT_FALSE(Shown("SkinShopPanel"));
    EXPECT_EQ(Label("GoldText")->text, "1,000");
    RunUntil(0.8f);
    ASSERT_TRUE(Shown("SkinShopPanel"));
    SkinShop* shop = scene().FindObjectOfType<SkinShop>();
    ASSERT_NE(shop, nullptr);
    // Read from the panel so that a new price does not break the test, as long as the 1000 gold
    // still covers it.
    const int price = shop->_shopItems[4]->_priceValue;
    ASSERT_LE(price, 1000);
    // The shop writes the balance without the thousands separator that the home label uses.
    EXPECT_EQ(Label("ShopGoldText")->text, "1000");
    RunUntil(1.3f);
    // Bought: paid, not yet worn.
    EXPECT_EQ(GameConstant::GOLD(), 1000 - price);
    // -1 means the key was never written: buying alone does not store a worn skin.
    EXPECT_EQ(Stored(GameConstant::CURRENT_SKIN_KEY), -1);
    EXPECT_EQ(shop->_shopItems[4]->_priceTxt->text, "USE");
    RunUntil(1.8f);
    EXPECT_EQ(Stored(GameConstant::CURRENT_SKIN_KEY), 4);
    EXPECT_TRUE(shop->_shopItems[4]->_usedGroup->activeSelf());
    EXPECT_FALSE(shop->_shopItems[0]->_usedGroup->activeSelf());
    RunUntil(2.3f);
    // Closed: the home screen's gold label shows the new balance.
    EXPECT_FALSE(Shown("SkinShopPanel"));
    EXPECT_EQ(Label("GoldText")->text, KiroMobileUtils::FormatNumber(1000 - price));
    ASSERT_TRUE(RunUntilScene("Level", 2.0f));
    Frames(2);
    std::vector<DogController*> dogs = scene().FindObjectsOfType<DogController>();
    ASSERT_FALSE(dogs.empty());
    for (DogController* dog : dogs) {
        // The look is a child object named after the skin's index, so the new one must be there
        // and the default Dog0 gone.
        EXPECT_NE(dog->gameObject()->Find("Dog4"), nullptr) << "the level's dog wears skin 4";
        EXPECT_EQ(dog->gameObject()->Find("Dog0"), nullptr);
    }
}

// 10 gold cannot pay for slot 1, which the shipped price test holds at 200 or more, so the tap is
// refused and the balance stays as it was.
TEST_F(ShopFlow, TheRefusalToastShowsOnTheHomeScreen) {
    GameConstant::SetGOLD(10);
    OpenScene("Home", R"([{"t": 0.5, "tap": "SkinShopButton"}, {"t": 1.0, "tap": "SkinShopItem1"}])");
    RunUntil(1.2f);
    ToastMessage* toast = scene().FindObjectOfType<ToastMessage>();
    ASSERT_NE(toast, nullptr) << "the home canvas is tagged \"Canvas\"";
    EXPECT_EQ(toast->_content->text, SkinShopItem::kNotEnoughCoins.english);
    EXPECT_EQ(GameConstant::GOLD(), 10);
}

}  // namespace
}  // namespace game::test
