/*
 * Fills the shop's counter and slots from the store and handles taps and free gold. OnLoad hands
 * each slot its position, the two frame looks and a callback that runs OnLoad again, so one
 * purchase or choice refreshes the whole panel, including the slot that was worn before. Free gold
 * is added to the balance as soon as the advert completes; the flying coins and the count-up that
 * follow only display it. Callbacks hold the shop through an ink::Ref and test it first, as the
 * shop may be gone by then.
 */
#include "meta/skin_shop.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <utility>

#include "common/audio_manager.h"
#include "common/effect_game_manager.h"
#include "core/game_constant.h"
#include "core/toast_message.h"
#include "meta/dont_destroy_manager.h"
#include "meta/skin_picture.h"
#include "platform/assets.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/ui/rect_transform.h"
#include "services/ads_controller.h"
#include "services/firebase_manager.h"

namespace game {

INK_COMPONENT(SkinShopItem, "SkinShopItem") {
    r.Field("_priceValue", &SkinShopItem::_priceValue);
    r.Field("_lock", &SkinShopItem::_lock);
    r.Field("_priceTxt", &SkinShopItem::_priceTxt);
    r.Field("_buttonBuy", &SkinShopItem::_buttonBuy);
    r.Field("_iconGold", &SkinShopItem::_iconGold);
    r.Field("_usedGroup", &SkinShopItem::_usedGroup);
    r.Field("_frameSprite", &SkinShopItem::_frameSprite);
    r.Field("_picture", &SkinShopItem::_picture);
    r.Field("_isBought", &SkinShopItem::_isBought);
    r.Field("_index", &SkinShopItem::_index);
    r.Method("OnClick", &SkinShopItem::OnClick);
}

INK_COMPONENT(SkinShop, "SkinShop") {
    r.Field("_shopItems", &SkinShop::_shopItems);
    r.Field("_goldText", &SkinShop::_goldText);
    r.Field("_frameSpriteUsed", &SkinShop::_frameSpriteUsed);
    r.Field("_frameSpriteNormal", &SkinShop::_frameSpriteNormal);
    r.Field("_buttonReward", &SkinShop::_buttonReward);
    r.Field("goldStartPos", &SkinShop::goldStartPos);
    r.Field("showRewardBtn", &SkinShop::showRewardBtn);
    r.Method("OnLoad", &SkinShop::OnLoad);
    r.Method("OnGetReward", &SkinShop::OnGetReward);
}

namespace {

const ink::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const ink::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr float kAfterCountUp = 0.5f;  // seconds the count-up rests on the balance

void Show(const ink::Ref<ink::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

}  // namespace

// --- one slot ---

void SkinShopItem::CopyLook(const ink::Image* from, ink::Image* to) {
    // With either image missing the slot's frame stays as it is. Only looks are copied, not place
    // or size, so two template images can serve slots of any layout.
    if (!from || !to) return;
    to->color = from->color;
    to->shape = from->shape;
    to->cornerRadius = from->cornerRadius;
    to->outlineWidth = from->outlineWidth;
    to->outlineColor = from->outlineColor;
    to->texturePath = from->texturePath;
    to->shadowOffset = from->shadowOffset;
    to->shadowColor = from->shadowColor;
    to->shadowSoftness = from->shadowSoftness;
}

void SkinShopItem::PlacePriceLabel(bool withCoin) {
    auto* rt = _priceTxt ? _priceTxt->GetComponent<ink::RectTransform>() : nullptr;
    if (!rt) return;
    // SetData runs many times on one slot, so the authored place and size are recorded once,
    // before the first change, and restored on each call. Otherwise a widened label would become
    // the starting point of the next layout.
    if (!_priceAuthoredKept) {
        _priceAuthoredKept = true;
        _priceAuthoredPos = rt->anchoredPosition;
        _priceAuthoredSize = rt->sizeDelta;
    }
    rt->anchoredPosition = _priceAuthoredPos;
    rt->sizeDelta = _priceAuthoredSize;
    ink::GameObject* pill = _priceTxt->gameObject()->parent();
    auto* pillRt = pill ? pill->GetComponent<ink::RectTransform>() : nullptr;
    // With the coin shown, the restored authored layout is already the final one.
    if (withCoin || !pillRt) return;
    constexpr float kMargin = 24.0f;  // canvas units either side inside the pill
    rt->anchoredPosition.x = 0.0f;
    // Never narrower than authored: in a pill 240 wide an authored 120 becomes 240 - 48 = 192,
    // while an authored 200 stays 200.
    rt->sizeDelta.x = std::max(_priceAuthoredSize.x, pillRt->sizeDelta.x - 2.0f * kMargin);
}

void SkinShopItem::SetData(int index, std::function<void()> onChangeData, ink::Ref<ink::Image> frameSpriteUsed,
                           ink::Ref<ink::Image> FrameSpriteNormal) {
    _index = index;
    const int gold = GameConstant::GOLD();
    // With nothing stored, skin 0 counts as the worn one.
    const int worn = ink::Store::GetInt(GameConstant::CURRENT_SKIN_KEY, 0);
    const bool owned = GameConstant::SkinOwned(index);
    _isBought = owned;
    Show(_lock, !owned);
    // Ownership is tested as well, so a stored skin number the player does not own gets no mark or
    // frame.
    const bool wearing = owned && worn == index;
    Show(_usedGroup, wearing);
    PlacePriceLabel(!owned);
    if (owned) {
        if (_priceTxt) {
            _priceTxt->text = kUseLabel.Text();
            _priceTxt->color = kWhite;
        }
        Show(_iconGold, false);
        if (_buttonBuy) _buttonBuy->interactable = true;
    } else {
        Show(_iconGold, true);
        if (_priceTxt) {
            _priceTxt->color = kWhite;
            _priceTxt->text = GoldOptimize(_priceValue);
        }
        // Short of gold the price turns red, but the slot still answers a
        // tap (with the refusal toast).
        if (gold < _priceValue) {
            // Red only when the balance is strictly below the price: 499 against 500 is red, 500
            // is not. OnClick draws the same line.
            if (_priceTxt) _priceTxt->color = kRed;
        } else if (_buttonBuy) {
            _buttonBuy->interactable = true;
        }
    }
    // The parameters are empty once moved from, so the frame copy below has to read the members.
    _frameSpriteUsed = std::move(frameSpriteUsed);
    _frameSpriteNormal = std::move(FrameSpriteNormal);
    CopyLook(wearing ? _frameSpriteUsed.get() : _frameSpriteNormal.get(), _frameSprite.get());
    // A slot keeps its skin number, so its picture is fetched once; if that gave null, the next
    // rebuild asks again.
    if (_picture && !_picture->texture) _picture->texture = SkinPicture::Get(index);
    _onChangeData = std::move(onChangeData);
}

std::string SkinShopItem::GoldOptimize(int value) {
    if (value < 10000) return std::to_string(value);
    const int rest = value % 1000;
    return std::to_string(value / 1000) + " K " + (rest > 0 ? std::to_string(rest) : std::string());
}

void SkinShopItem::OnClick() {
    // Ownership comes from the last SetData, while the balance is read afresh. The refusal returns
    // early, so the rebuild below runs only after a skin was worn or bought.
    if (_isBought) {
        ink::Store::SetInt(GameConstant::CURRENT_SKIN_KEY, _index);
    } else if (GameConstant::GOLD() < _priceValue) {
        ToastMessage::SpawnToast(kNotEnoughCoins.Text());
        return;
    } else {
        GameConstant::BuySkin(_index, _priceValue);
    }
    if (_onChangeData) _onChangeData();
}

// --- the panel ---

void SkinShop::OnEnable() { OnLoad(); }

void SkinShop::OnLoad() {
    // A remote value, when there is one, replaces the scene's switch.
    if (FirebaseManager* remote = FirebaseManager::Instance()) {
        auto it = remote->RemoteConfigs.find(kShowRewardKey);
        if (it != remote->RemoteConfigs.end()) {
            // The value passes through text to become an nlohmann value. Exceptions are turned
            // off, so unreadable text gives a discarded value, which is not a boolean and ends in
            // the warning; so does a number such as 1.
            nlohmann::json read = nlohmann::json::parse(it->second.dump(), nullptr, false);
            if (read.is_boolean())
                showRewardBtn = read.get<bool>();
            else
                ink::Log::Warning(std::string("SkinShop: the remote value \"") + kShowRewardKey +
                                  "\" is not true or false; the free-gold switch keeps its value");
        }
    }
    // Readiness is read at each rebuild. With the switch off, the advert layer is not asked at
    // all.
    Show(_buttonReward, showRewardBtn && AdsController::Get()->IsRewardedReady());
    if (_goldText) _goldText->text = std::to_string(GameConstant::GOLD());
    ink::Ref<SkinShop> self(this);
    // The position is the skin number, so reordering the list changes what each slot sells. An
    // empty entry is skipped but keeps its number: with entry 2 empty, the next slot still sells
    // skin 3.
    for (std::size_t i = 0; i < _shopItems.size(); ++i) {
        if (SkinShopItem* item = _shopItems[i].get())
            item->SetData(
                static_cast<int>(i),
                [self] {
                    if (self) self->OnLoad();
                },
                _frameSpriteUsed, _frameSpriteNormal);
    }
}

void SkinShop::OnGetReward() {
    if (AudioManager* audio = AudioManager::instance) AudioManager::Play(audio->buttonAudio);
    ink::Ref<SkinShop> self(this);
    // Gold comes only through the first callback; the second is empty and leaves the panel
    // unchanged.
    AdsController::Get()->ShowRewarded(
        [self] {
            if (self) self->OnRewardCompleted();
        },
        [] {});
}

void SkinShop::OnRewardCompleted() {
    // Added before any effect starts, so closing the panel while coins fly costs the player only
    // the animation.
    GameConstant::AddGold(kRewardGold);
    ink::Ref<SkinShop> self(this);
    auto countUp = [self] {
        // Checked when the coins land, not when they start: a shop hidden or gone by then starts
        // no routine, and the next OnEnable writes the full balance anyway.
        if (self && self->gameObject()->activeInHierarchy()) self->StartRoutine(self->IEGoldIncrease());
    };
    DontDestroyManager* manager = DontDestroyManager::Instance();
    // A missing manager and a manager without the effect both end as null and take the same
    // fallback.
    EffectGameManager* effect = manager ? manager->EffectGame.get() : nullptr;
    if (!effect) {
        // Without the coin effect the gold still arrives: the counter counts up at once.
        ink::Log::Warning("SkinShop: no coin effect to fly the free gold; counting up at once");
        countUp();
        return;
    }
    // Without a start object in the scene the coins leave from the shop's own position.
    effect->EffectCollectGold(goldStartPos ? goldStartPos->position() : position(), countUp);
}

ink::Routine SkinShop::IEGoldIncrease() {
    GoldCountUp up(_goldText);
    // One step per frame, sized by that frame's delta time, with the first taken before any wait.
    // Without the wait inside the loop the count would run through within a single frame.
    while (up.running()) {
        up.Step(ink::Time::deltaTime());
        co_await ink::WaitEndOfFrame{};
    }
    up.Finish();
    co_await ink::WaitSeconds{kAfterCountUp};
}

}  // namespace game
