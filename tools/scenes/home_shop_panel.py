#!/usr/bin/env python3
"""The skin shop panel of the home screen, assets/Prefabs/SkinShopPanel.json (written with the
home scene by make_home_scene.py, or alone by this file).

The home scene (make_home_scene.py) places the panel as that template, hidden,
through skin_shop_panel(), which adds the close button: its tap goes to the
home screen's HomeManager, outside the template.

One slot per skin asset (assets/Character/Dog<i>.json), three to a row in a
scrolling view; the slot at position i sells skin i at PRICES[i].

    python3 tools/scenes/home_shop_panel.py
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "skins"))
from uikit import *  # noqa: E402,F401,F403
from make_skins import SCHEMES  # noqa: E402


def price_curve(count, first=300, last=6000):
    """Skin 0 is free; skins 1..count-1 rise geometrically from `first` to `last`
    gold, rounded to 50 below 1000 and to 100 above (docs/skins.md explains why)."""
    prices = [0]
    n = count - 1
    for i in range(n):
        v = first * (last / first) ** (i / max(1, n - 1))
        step = 50 if v < 1000 else 100
        prices.append(int(round(v / step) * step))
    return prices


PRICES = price_curve(len(SCHEMES))

COLUMNS = 3
SLOT_W, SLOT_H = 292, 400
GAP = 20
VIEW_W, VIEW_H = 3 * SLOT_W + 4 * GAP, 1300
CARD_W, CARD_H, CARD_TOP = 980, 1620, 250
FRAME_NORMAL = dict(color=WHITE, outlineWidth=6, outlineColor=PANEL_EDGE)
FRAME_USED = dict(color="#E6F9D8", outlineWidth=10, outlineColor=GREEN)


def check_mark(color=WHITE, thickness=12):
    """A tick: a short bar down to the corner and a long one up from it (canvas y points down)."""
    short = widget("Short", rect((0.5, 0.5), (-9, 5), (22, thickness)),
                   [image(color, "RoundedRect", thickness / 2, raycastTarget=False)])
    short["rotation"] = -45
    long_ = widget("Long", rect((0.5, 0.5), (7, -3), (40, thickness)),
                   [image(color, "RoundedRect", thickness / 2, raycastTarget=False)])
    long_["rotation"] = 50
    return [short, long_]


def skin_shop_panel():
    """The panel as the home scene places it: the template, hidden, with the close button
    at the top right corner of its card (where every home panel has it)."""
    corner = (-(1080 - (540 + CARD_W // 2)) - 20, CARD_TOP + 20)
    return {"prefab": "Prefabs/SkinShopPanel", "name": "SkinShopPanel", "id": "skinShopPanel", "active": False,
            "components": [back_handler("home", "HomeManager", "CloseSkinShop")],
            "children": [close_button("CloseSkinShopButton", "home", "HomeManager", "CloseSkinShop", pos=corner)]}


def slot(i, scheme):
    col, row = i % COLUMNS, i // COLUMNS
    x = GAP + col * (SLOT_W + GAP)
    y = GAP + row * (SLOT_H + GAP)
    n = "slot%d" % i
    frame = widget("Frame", rect(stretch=True), [image(radius=36, shape="RoundedRect", **FRAME_NORMAL)],
                   oid=n + "Frame")
    name = widget("Name", rect((0.5, 0), (0, 42), (SLOT_W - 40, 56)),
                  [text(scheme["title"], 38, color=INK, outline=0, bestFit=True)])
    picture = widget("Dog", rect((0.5, 0), (0, 180), (280, 224)),
                     [{"type": "Image", "color": WHITE, "preserveAspect": True, "raycastTarget": False}],
                     oid=n + "Dog")
    price = widget("Price", rect((0.5, 1), (0, -52), (SLOT_W - 44, 80)),
                   [image(YELLOW, "RoundedRect", 40, outlineWidth=5, outlineColor=YELLOW_DARK, raycastTarget=False)], [
                       widget("Coin", rect((0, 0.5), (40, 0), (56, 56)),
                              [image(WHITE, "Coin", 0, raycastTarget=False)], oid=n + "Coin"),
                       widget("Amount", rect((0.5, 0.5), (24, -2), (180, 70)),
                              [text("0", 46, outline=3, outline_color="#8A5200CC", bestFit=True, tabularDigits=True)],
                              oid=n + "Price"),
                   ])
    lock = widget("Lock", rect((1, 0), (-38, 272), (58, 58)),
                  [image("#00000040", "Circle", 0, raycastTarget=False)], [
                      widget("Padlock", rect((0.5, 0.5), (0, 0), (38, 42)),
                             [image(WHITE, "Lock", 0, raycastTarget=False)])], oid=n + "Lock")
    worn = widget("Worn", rect((0, 0), (42, 112), (58, 58)),
                  [image(GREEN, "Circle", 0, outlineWidth=5, outlineColor=WHITE, raycastTarget=False)],
                  check_mark(), oid=n + "Worn", active=False)
    item = {"type": "SkinShopItem", "_priceValue": PRICES[i], "_lock": "@" + n + "Lock",
            "_priceTxt": "@" + n + "Price", "_buttonBuy": "@" + n, "_iconGold": "@" + n + "Coin",
            "_usedGroup": "@" + n + "Worn", "_frameSprite": "@" + n + "Frame", "_picture": "@" + n + "Dog"}
    return widget("SkinShopItem%d" % i, rect((0, 0), (x, y), (SLOT_W, SLOT_H), pivot=(0, 0)),
                  [image("#00000000", "RoundedRect", 36),
                   {"type": "Button", "onClick": [on_click(n, "SkinShopItem", "OnClick")]}, item],
                  [frame, name, picture, price, lock, worn], oid=n)


def gold_counter():
    """The shop's balance, where the home screen shows its own: the coin of the counter is
    where the long-lived coin effect lands (the manager's GoldTarget)."""
    # Opaque, so the home screen's own counter under the backdrop does not show through.
    return widget("ShopGold", rect((1, 0), (-190, 110), (280, 96)), [image("#2A2F48", "RoundedRect", 48)], [
        widget("ShopGoldIcon", rect((0, 0.5), (48, 0), (84, 84)),
               [image(WHITE, "Coin", 0, raycastTarget=False, shadowOffset=[0, 4], shadowColor="#00000040",
                      shadowSoftness=4)]),
        widget("ShopGoldText", rect((0, 0.5), (182, 0), (160, 80)),
               [text("0", 52, align="Left", outline=3, bestFit=True, tabularDigits=True)], oid="shopGold"),
    ])


def hint_caption():
    """What the shop is for, under the free-gold button (seen while no advert is ready)."""
    return widget("Hint", rect((0.5, 0), (0, 150), (CARD_W - 60, 110)),
                  localized("Tap a dog to buy it, tap it again to wear it!", "Shop/Hint", 40, color=INK, outline=0,
                            bold=False, bestFit=True))


def reward_button():
    """Free gold: a green button with an advert badge, a coin (where the coins burst out) and +100."""
    badge = widget("AdBadge", rect((0, 0.5), (70, -2), (84, 84)), [image(WHITE, "Circle", 0, raycastTarget=False)], [
        widget("Play", rect((0.5, 0.5), (3, 0), (52, 52)),
               [{"type": "Image", "color": GREEN_DARK, "texturePath": "UI/Icons/Play", "preserveAspect": True,
                 "raycastTarget": False}])])
    coin = widget("RewardCoin", rect((0.5, 0.5), (-40, -2), (76, 76)),
                  [image(WHITE, "Coin", 0, raycastTarget=False, shadowOffset=[0, 4], shadowColor="#00000033",
                         shadowSoftness=4), {"type": "UIWorldAnchor"}], oid="rewardCoin")
    amount = widget("Amount", rect((0.5, 0.5), (90, -4), (160, 90)), [text("+100", 60, outline=4,
                                                                          outline_color="#2E7A12CC")])
    return button("_buttonReward", rect((0.5, 0), (0, 140), (520, 120)), GREEN, GREEN_DARK, radius=46,
                  handlers=[on_click("skinShopPanel", "SkinShop", "OnGetReward")], oid="buttonReward",
                  content=[badge, coin, amount])


def shop_panel():
    slots = [slot(i, s) for i, s in enumerate(SCHEMES)]
    rows = (len(slots) + COLUMNS - 1) // COLUMNS
    content = widget("Content", rect((0.5, 0), (0, 0), (VIEW_W, GAP + rows * (SLOT_H + GAP)), pivot=(0.5, 0)),
                     [], slots, oid="shopContent")
    view = widget("Slots", rect((0.5, 0), (0, 290), (VIEW_W, VIEW_H), pivot=(0.5, 0)),
                  [image("#F3E2BF", "RoundedRect", 40),
                   {"type": "ScrollView", "content": "@shopContent"}], [content])
    card = widget("Card", rect((0.5, 0), (0, CARD_TOP), (CARD_W, CARD_H), pivot=(0.5, 0)),
                  # No drop shadow: the dark backdrop already sets the card off, and a soft shadow of
                  # this size is the dearest thing a software renderer draws (bench/shop_bench.cpp).
                  [image(PANEL, "RoundedRect", 70, outlineWidth=12, outlineColor=PANEL_EDGE)],
                  [hint_caption(), reward_button(), view, ribbon("SKINS", components=[loc("Home/Skins")])])
    # The two frame looks the slots copy: hidden templates.
    frames = widget("FrameLooks", rect((0, 0), (0, 0), (10, 10)), [], [
        widget("FrameUsed", rect(stretch=True), [image(radius=36, shape="RoundedRect", **FRAME_USED)],
               oid="frameUsed"),
        widget("FrameNormal", rect(stretch=True), [image(radius=36, shape="RoundedRect", **FRAME_NORMAL)],
               oid="frameNormal"),
    ], active=False)
    shop = {"type": "SkinShop", "_shopItems": ["@slot%d" % i for i in range(len(slots))], "_goldText": "@shopGold",
            "_frameSpriteUsed": "@frameUsed", "_frameSpriteNormal": "@frameNormal", "_buttonReward": "@buttonReward",
            "goldStartPos": "@rewardCoin", "showRewardBtn": True}
    return widget("SkinShopPanel", rect(stretch=True), [image("#1B1F3BD9", "Rect", 0), shop],
                  [card, gold_counter(), frames], oid="skinShopPanel")


def main():
    write_asset("Prefabs/SkinShopPanel.json", shop_panel())
    print("wrote Prefabs/SkinShopPanel.json with %d slots" % len(SCHEMES))


if __name__ == "__main__":
    main()
