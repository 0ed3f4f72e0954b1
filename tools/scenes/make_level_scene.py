#!/usr/bin/env python3
"""Writes the level scene (assets/Scenes/Level.json): camera, controllers,
the pen, the tuning component and the HUD with its banners and panels.

    python3 tools/scenes/make_level_scene.py
"""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import uikit  # noqa: E402
from uikit import *  # noqa: E402,F401,F403


def star_mark(name, x, size, oid=None, on=True):
    """A star slot: a dim star, and the lit star above it (the part that is shown or hidden)."""
    lit = widget("On", rect((0.5, 0.5), (0, 0), (size, size)),
                 [image(YELLOW, "Star", 0, outlineWidth=6, outlineColor=YELLOW_DARK, raycastTarget=False)],
                 oid=oid, active=on)
    return widget(name, rect((0, 0.5), (x, 0), (size, size)),
                  [image("#00000040", "Star", 0, raycastTarget=False)], [lit])


def gold_counter():
    """The HUD's gold balance: a pill with a golden coin and the number. The coin marks
    where the coins of a collect land; the label shows the balance when the level opens."""
    # The pill fits the coin and four digits at full size (more shrink to fit); the number
    # starts a clear gap after the coin.
    return widget("Gold", rect((1, 0), (-170, 110), (240, 96)), [image("#00000055", "RoundedRect", 48)], [
        widget("GoldIcon", rect((0, 0.5), (48, 0), (84, 84)),
               [image(WHITE, "Coin", 0, raycastTarget=False, shadowOffset=[0, 4], shadowColor="#00000040",
                      shadowSoftness=4),
                {"type": "UIWorldAnchor"}], oid="goldIcon"),
        widget("GoldText", rect((0, 0.5), (166, 0), (124, 80)),
               [text("0", 52, align="Left", outline=3, bestFit=True, tabularDigits=True),
                {"type": "GoldDisplay", "_goldText": "@goldText"}], oid="goldText"),
    ])


def coin_amount(name, x_coin, coin_size, label_oid, label_size, label_width, height, rim="#00000055"):
    """A golden coin followed by a number: the amounts the collect buttons pay."""
    return [
        widget(name + "Coin", rect((0.5, 0.5), (x_coin, -2), (coin_size, coin_size)),
               [image(WHITE, "Coin", 0, raycastTarget=False, shadowOffset=[0, 4], shadowColor="#00000033",
                      shadowSoftness=4)]),
        widget(name + "Amount",
               rect((0.5, 0.5), (x_coin + coin_size * 0.5 + 14 + label_width * 0.5, -4), (label_width, height)),
               [text("0", label_size, align="Left", outline=4, outline_color=rim, tabularDigits=True)],
               oid=label_oid),
    ]


def win_popup():
    """The win panel: a ribbon, the stars of the win, the reward, and the three buttons
    (collect twice after an advert, collect, retry)."""
    ribbon = widget("Ribbon", rect((0.5, 0), (0, 10), (660, 150)), [], [
        widget("Shade", rect((0.5, 0.5), (0, 12), (660, 150)),
               [image("#C8541A", "RoundedRect", 50, raycastTarget=False)]),
        widget("Face", rect((0.5, 0.5), (0, 0), (660, 150)),
               [image("#FF8A3D", "RoundedRect", 50, outlineWidth=8, outlineColor="#FFB37A", raycastTarget=False)]),
        widget("Title", rect((0.5, 0.5), (0, -4), (620, 140)),
               localized("AWESOME!", "Win/Title", 92, outline=5, outline_color="#9A3A00AA", bestFit=True)),
    ])
    win_stars = [
        widget("WinStar%d" % (i + 1), rect((0.5, 0), (x, y), (sz, sz)),
               [image("#EADBC0", "Star", 0, raycastTarget=False)], [
                   widget("On", rect((0.5, 0.5), (0, 0), (sz, sz)),
                          [image(YELLOW, "Star", 0, outlineWidth=8, outlineColor=YELLOW_DARK, raycastTarget=False,
                                 shadowOffset=[0, 8], shadowColor="#B0700040", shadowSoftness=6)],
                          oid="winStar%d" % i, active=False)
               ])
        for i, (x, y, sz) in enumerate([(-235, 300, 190), (0, 265, 250), (235, 300, 190)])
    ]
    reward = widget("Reward", rect((0.5, 0), (0, 500), (560, 130)), [image("#F3E2BF", "RoundedRect", 65)], [
        widget("RewardCoin", rect((0.5, 0.5), (-150, 0), (104, 104)),
               [image(WHITE, "Coin", 0, raycastTarget=False, shadowOffset=[0, 5], shadowColor="#00000033",
                      shadowSoftness=5),
                {"type": "UIWorldAnchor"}], oid="goldStart"),
        widget("Amount", rect((0.5, 0.5), (60, -3), (280, 120)),
               [text("0", 88, color="#FFB000", align="Left", outline=5, outline_color="#8A5200CC",
                     tabularDigits=True)], oid="goldRewardTxt"),
    ])
    play_badge = widget("AdBadge", rect((0.5, 0.5), (-250, -2), (100, 100)),
                        [image(WHITE, "Circle", 0, raycastTarget=False)], [
                            widget("Play", rect((0.5, 0.5), (3, 0), (62, 62)),
                                   [{"type": "Image", "color": GREEN_DARK, "texturePath": "UI/Icons/Play",
                                     "preserveAspect": True, "raycastTarget": False}])
                        ])
    x2_tag = widget("TimesTwo", rect((1, 0), (-14, 6), (118, 74)), [], [
        widget("Tag", rect((0.5, 0.5), (0, 0), (118, 74)),
               [image(RED, "RoundedRect", 37, outlineWidth=6, outlineColor=WHITE, raycastTarget=False)]),
        widget("Label", rect((0.5, 0.5), (0, -2), (118, 74)), [text("x2", 50, outline=3)]),
    ])
    x2_tag["rotation"] = -10
    double = button("_doubleCollectBtn", rect((0.5, 0), (0, 720), (660, 160)), GREEN, GREEN_DARK,
                    handlers=[on_click("winPanel", "UIWinPopup", "HandleDoubleCollectBtn_Click")],
                    oid="doubleCollectBtn", radius=48,
                    content=[play_badge] + coin_amount("Double", -95, 84, "goldRewardTxtX2", 70, 230, 150, rim="#2E7A12CC") + [x2_tag])
    collect = button("_collectBtn", rect((0.5, 0), (-95, 905), (450, 140)), YELLOW, YELLOW_DARK,
                     handlers=[on_click("winPanel", "UIWinPopup", "HandleCollectBtn_Click")], oid="collectBtn",
                     radius=44, content=coin_amount("Single", -80, 70, "goldRewardTxtX1", 60, 190, 130, rim="#A86400CC"))
    retry = button("_retryBtn", rect((0.5, 0), (240, 905), (140, 140)), BLUE, BLUE_DARK, shape="Circle", radius=70,
                   handlers=[on_click("winPanel", "UIWinPopup", "HandleRetryBtn_Click")], oid="winRetryBtn",
                   content=[widget("Icon", rect((0.5, 0.5), (0, -2), (92, 92)),
                                   [{"type": "Image", "color": WHITE, "texturePath": "UI/Icons/Retry",
                                     "preserveAspect": True, "raycastTarget": False}])])
    card = widget("Card", rect((0.5, 0.5), (0, 10), (860, 1020)),
                  [image(PANEL, "RoundedRect", 70, outlineWidth=12, outlineColor=PANEL_EDGE, shadowOffset=[0, 18],
                         shadowColor="#0000004D", shadowSoftness=24)],
                  [ribbon, *win_stars, reward, double, collect, retry], oid="winCard")
    popup = {"type": "UIWinPopup", "_doubleCollectBtn": "@doubleCollectBtn", "_collectBtn": "@collectBtn",
             "_retryBtn": "@winRetryBtn", "txtCollect": "@goldRewardTxtX1", "txtCollectX2": "@goldRewardTxtX2",
             "_card": "@winCard"}
    return widget("WinPanel", rect(stretch=True),
                  [image("#1B1F3BB3", "Rect", 0), popup, back_handler("winPanel", "UIWinPopup", "Back")], [card],
                  oid="winPanel", active=False)


def hud():
    def icon(path, size=84):
        return [widget("Icon", rect((0.5, 0.5), (0, -2), (size, size)),
                       [{"type": "Image", "color": WHITE, "texturePath": path, "preserveAspect": True,
                         "raycastTarget": False}])]

    # Top bar: home and retry on the left, the gold counter on the right (its own canvas, below),
    # the level caption and the star meter between them, the clock under the gold.
    top = widget("TopBar", rect((0.5, 0), (0, 0), (1080, 240), pivot=(0.5, 0)), [], [
        button("HomeButton", rect((0, 0), (95, 100), (124, 124)), BLUE, BLUE_DARK,
               handlers=[on_click("hud", "UIManager", "Home")], shape="Circle", radius=62,
               content=icon("UI/Icons/Home", 80)),
        button("RetryButton", rect((0, 0), (235, 100), (124, 124)), GREEN, GREEN_DARK,
               handlers=[on_click("retryHolder", "UIGamePlayPopup", "HandleRetryBtn_Click")], oid="retry",
               shape="Circle", radius=62, content=icon("UI/Icons/Retry", 80)),
    ])
    # The gold counter draws on a canvas of its own above the HUD, so it stays bright over the
    # win panel's backdrop while the coins of a collect land on it. Same frame as the top bar.
    gold_layer = {"name": "GoldLayer", "components": [{"type": "Canvas", "sortingOrder": 5}], "children": [
        widget("TopBarFrame", rect((0.5, 0), (0, 0), (1080, 240), pivot=(0.5, 0)), [], [gold_counter()])]}
    caption = widget("LevelCaption", rect((0.5, 0), (-30, 70), (380, 70)),
                     localized("LEVEL {0}", "HUD/Level", 54, color=INK, outline=5, outline_color="#FFFFFFE6",
                               bestFit=True), oid="levelText")
    meter = widget("StarMeter", rect((0.5, 0), (-30, 150), (380, 50)), [image("#00000055", "RoundedRect", 25)], [
        widget("Fill", rect((0.5, 0.5), (0, 0), (364, 34)),
               [image(YELLOW, "RoundedRect", 17, fillMethod="Horizontal", fillAmount=1.0, raycastTarget=False)],
               oid="starProgress"),
        # Evenly spaced, the last one inside the end of the bar.
        star_mark("Star1", 116, 74, "star0"),
        star_mark("Star2", 229, 74, "star1"),
        star_mark("Star3", 342, 74, "star2"),
    ])
    clock = widget("Clock", rect((1, 0), (-110, 250), (130, 130)),
                   [image(WHITE, "Circle", 0, outlineWidth=9, outlineColor=INK)], [
                       widget("Digits", rect((0.5, 0.5), (0, 0), (130, 130)),
                              [text("10", 64, color=INK, tabularDigits=True)], oid="clockText")
                   ], oid="clock", active=False)
    hint = button("HintButton", rect((1, 0), (-110, 250), (124, 124)), YELLOW, YELLOW_DARK,
                  handlers=[on_click("hud", "UIManager", "Hint")], oid="hintBtn", radius=40,
                  content=icon("UI/Icons/Bulb", 88))
    fail = widget("FailBanner", rect((0.5, 0.5), (0, -240), (900, 200)),
                  [image(RED, "RoundedRect", 60, outlineWidth=10, outlineColor=RED_DARK)],
                  [widget("Label", rect(stretch=True), localized("OUCH!", "HUD/Fail", 110, outline=6, bestFit=True))], oid="fail", active=False)
    complete = widget("CompleteBanner", rect((0.5, 0.5), (0, -240), (900, 200)),
                      [image(GREEN, "RoundedRect", 60, outlineWidth=10, outlineColor=GREEN_DARK)],
                      [widget("Label", rect(stretch=True), localized("SAFE!", "HUD/Safe", 110, outline=6, bestFit=True))], oid="complete",
                      active=False)
    win_panel = win_popup()
    coming_soon = widget("ComingSoon", rect(stretch=True),
                         [image("#1B1F3BB3", "Rect", 0), back_handler("hud", "UIManager", "Home")], [
        widget("Card", rect((0.5, 0.5), (0, 0), (860, 820)),
               [image(PANEL, "RoundedRect", 70, outlineWidth=12, outlineColor=PANEL_EDGE)], [
                   widget("Title", rect((0.5, 0), (0, 170), (780, 120)),
                          localized("YOU DID IT!", "ComingSoon/Title", 96, color="#FF8A3D", outline=5,
                                    outline_color="#8A3B00AA", bestFit=True)),
                   widget("Body", rect((0.5, 0), (0, 360), (800, 200)),
                          localized("All 230 levels cleared.\nNew levels are on their way!", "ComingSoon/Body", 50,
                                    color=INK, bold=False, bestFit=True)),
                   # The way out: back to the home screen.
                   button("ComingSoonHomeButton", rect((0.5, 0), (0, 620), (460, 150)), BLUE, BLUE_DARK,
                          handlers=[on_click("hud", "UIManager", "Home")], radius=48,
                          content=[uikit.icon("UI/Icons/Home", 84, pos=(-130, -2)),
                                   widget("Label", rect((0.5, 0.5), (50, -2), (280, 120)),
                                          localized("HOME", "ComingSoon/Home", 72, outline=4, bestFit=True))]),
               ])
    ], oid="comingSoon", active=False)
    # The fade of a replay: the back key waits for the level to come back.
    dark = widget("DarkScene", rect(stretch=True),
                  [image("#0E102000", "Rect", 0), {"type": "DarkScene"}, back_handler(settles=False)],
                  oid="darkScene", active=False)
    comps = [
        {"type": "Canvas", "sortingOrder": 0},
        rect(stretch=True),
        {"type": "UIManager", "_starOn": ["@star0", "@star1", "@star2"], "_starProgress": "@starProgress",
         "_goldRewardTxt": "@goldRewardTxt", "_goldRewardTxtX2": "@goldRewardTxtX2",
         "_goldRewardTxtX1": "@goldRewardTxtX1", "_starOnWin": ["@winStar0", "@winStar1", "@winStar2"],
         "_darkScene": "@darkScene", "_hintBtn": "@hintBtn", "clock": "@clock", "fail": "@fail",
         "complete": "@complete", "winPanel": "@winPanel", "timerMax": 10.0, "clockText": "@clockText",
         "levelText": "@levelText"},
        # In a level, back goes to the home screen, as the home button does.
        back_handler("hud", "UIManager", "Home", settles=False),
    ]
    return {"name": "HUD", "id": "hud", "tag": "Canvas", "components": comps,
            "children": [top, gold_layer, caption, meter, clock, hint, fail, complete, win_panel, coming_soon, dark,
                         {"name": "RetryHandler", "id": "retryHolder", "components": [{"type": "UIGamePlayPopup"}]}]}


def scene():
    game = {"name": "GameController", "id": "game", "components": [
        {"type": "GameController", "uiManager": "@hud", "_commingSoonPopup": "@comingSoon",
         "_goldText": "@goldText", "_goldIcon": "Prefabs/Coin", "_goldStartPos": "@goldStart",
         "_goldDestinationPos": "@goldIcon", "_fxCollectGold": "Prefabs/CoinSparkle"}]}
    drawing = {"name": "DrawingManager", "id": "drawing", "components": [
        {"type": "DrawingManager", "path": "Prefabs/Stroke", "pointPrefab": "Prefabs/Dot", "blockLine": "@warning",
         "_uiManager": "@hud", "layerMask": ["Obstacle", "Character", "Bee"]}]}
    pen = {"prefab": "Prefabs/MousePointer", "name": "MousePointer", "id": "pen", "position": [0, 20]}
    warning = {"prefab": "Prefabs/WarningLine", "name": "WarningLine", "id": "warning"}
    adjustment = {"name": "Adjustment", "components": [{"type": "Adjustment", "drawingManager": "@drawing"}]}
    # In-level interface areas: a release over them never starts play.
    blockers = {"name": "InterfaceAreas", "children": [
        {"name": "TopBarArea", "layer": "UIIgnorge", "position": [0, 7.15],
         "components": [{"type": "BoxCollider2D", "size": [9.0, 1.7], "isTrigger": True}]},
        {"name": "HintArea", "layer": "UIIgnorge", "position": [3.58, 5.92],
         "components": [{"type": "BoxCollider2D", "size": [1.2, 1.2], "isTrigger": True},
                        {"type": "InterfaceArea", "widget": "@hintBtn"}]},
    ]}
    # Each level brings its own world's backdrop (sky, far and near layers): see tools/levels/worlds.py.
    return {"objects": [camera()] + services() + [game, drawing, pen, warning, adjustment, blockers, hud()]}


def main():
    write_asset("Scenes/Level.json", scene())


if __name__ == "__main__":
    main()
