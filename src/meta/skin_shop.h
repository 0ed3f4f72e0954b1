// The skin shop: a panel of the home screen where gold buys looks for the dog
// and the player picks which owned look the dog wears from the next level on.
//
// SkinShop is the panel. Whenever it is shown, and after every purchase or
// choice, it rebuilds itself from the store (it keeps no state of its own):
// the gold counter, every slot, and the free-gold button, which shows while
// a rewarded advert is ready and the shop's switch allows it. Free gold: 100
// gold after a watched advert, coins flying from the button to the counter
// (through the long-lived coin effect) and the counter counting up.
//
// SkinShopItem is one slot: the slot at position i of the shop sells skin i
// ("Character/Dog" + i) at its scene-set price. It shows the dog itself, the
// price (red when the balance is short) with a coin and a lock until the skin
// is owned, "USE" once it is, and a frame and mark on the worn skin. A tap
// buys (paying and recording the skin in one store write, committed before
// the tap returns), and a tap on an owned skin wears it. Short of gold, a
// toast says so and nothing changes.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/localization.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace game {

class SkinShopItem : public ink::Component {
  public:
    const char* TypeName() const override { return "SkinShopItem"; }

    // The price label of a skin the player owns, and the toast when the gold falls short.
    static inline const ink::CodePhrase kUseLabel{"Shop/Use", "USE"};
    static inline const ink::CodePhrase kNotEnoughCoins{"Shop/NotEnoughCoins",
                                                        "You don't have enough coins to buy this skin!"};

    int _priceValue = 0;  // gold, a scene setting per slot
    ink::Ref<ink::GameObject> _lock;
    ink::Ref<ink::Text> _priceTxt;
    ink::Ref<ink::Button> _buttonBuy;
    ink::Ref<ink::GameObject> _iconGold;
    ink::Ref<ink::GameObject> _usedGroup;
    ink::Ref<ink::Image> _frameSprite;
    // Shows the skin itself, posed (SkinPicture).
    ink::Ref<ink::Image> _picture;
    bool _isBought = false;
    int _index = 0;
    std::function<void()> _onChangeData;
    // The shop's two frame looks, copied in by SetData.
    ink::Ref<ink::Image> _frameSpriteUsed;
    ink::Ref<ink::Image> _frameSpriteNormal;

    // Fills the slot for skin `index` from the store.
    void SetData(int index, std::function<void()> onChangeData, ink::Ref<ink::Image> frameSpriteUsed,
                 ink::Ref<ink::Image> FrameSpriteNormal);
    // A price as the slot shows it: plain digits below 10000, from there
    // "{thousands} K {rest}" with the rest in plain digits, or empty when 0
    // (10000 → "10 K ", 12345 → "12 K 345", 10005 → "10 K 5").
    static std::string GoldOptimize(int value);
    // The slot's tap: wear an owned skin; buy one the balance covers; else
    // the refusal toast.
    void OnClick();

  private:
    static void CopyLook(const ink::Image* from, ink::Image* to);
    // The price label sits right of the coin; without the coin (an owned
    // skin's word, "USE" / "НАДЕТЬ") it takes the whole pill, centred.
    void PlacePriceLabel(bool withCoin);
    bool _priceAuthoredKept = false;
    ink::Vec2 _priceAuthoredPos, _priceAuthoredSize;  // canvas units
};

class SkinShop : public ink::Component {
  public:
    const char* TypeName() const override { return "SkinShop"; }

    static constexpr int kRewardGold = 100;
    // The remote value that may replace showRewardBtn.
    static constexpr const char* kShowRewardKey = "show_reward_skin";

    std::vector<ink::Ref<SkinShopItem>> _shopItems;
    ink::Ref<ink::Text> _goldText;
    ink::Ref<ink::Image> _frameSpriteUsed;
    ink::Ref<ink::Image> _frameSpriteNormal;
    ink::Ref<ink::GameObject> _buttonReward;
    ink::Ref<ink::GameObject> goldStartPos;
    bool showRewardBtn = true;

    // Rebuilds the panel from the store.
    void OnLoad();
    // The free-gold button: a rewarded advert, then 100 gold.
    void OnGetReward();
    // The counter counting up to the balance (the first free-gold coin's landing).
    ink::Routine IEGoldIncrease();

    // What a watched rewarded advert runs: 100 gold, the coins fly from the
    // button to the counter, and the counter counts up when the first lands.
    void OnRewardCompleted();

    void OnEnable() override;
};

}  // namespace game
