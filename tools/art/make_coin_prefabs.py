#!/usr/bin/env python3
"""Writes the coin-effect templates and the long-lived manager object:

    assets/Prefabs/Coin.json               one flying coin
    assets/Prefabs/CoinSparkle.json        the glint where a coin lands
    assets/Prefabs/DontDestroyManager.json the manager that carries the menus' coin effect

    python3 tools/art/make_coin_prefabs.py

The coins fly between interface widgets (the reward on the win panel, the
coin icon of the gold counter) but are made with no parent. So each coin and
each sparkle is a tiny screen-space interface of its own: the root object
holds a Canvas drawn above the HUD and a UIWorldFollower, and is moved in the
world like any object; the follower shows the art at the point of the screen
where the root's world position is seen by the main camera. The widgets the
coins fly between carry a UIWorldAnchor, which keeps their transform at the
world point under them.
"""

import json
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "scenes"))
from uikit import image, rect, widget  # noqa: E402

COIN_SIZE = 96          # canvas units; the counter's icon is 84, the reward's 100
COIN_CANVAS_ORDER = 40  # above the HUD (0) and its win panel
SPARKLE_CANVAS_ORDER = 41


def corner_rect(size):
    """Art anchored at the canvas's top-left corner; the follower moves it."""
    return rect((0, 0), (0, 0), size)


def coin():
    face = widget("Face", rect(stretch=True), [
        image("#FFFFFF", "Coin", 0, raycastTarget=False, shadowOffset=[0, 7], shadowColor="#5A3A0055",
              shadowSoftness=8),
        {"type": "UICoinSpin", "turnsPerSecond": 1.6, "minWidth": 0.2},
    ])
    art = widget("Art", corner_rect((COIN_SIZE, COIN_SIZE)), [], [face], oid="art", active=False)
    return {"name": "Coin", "components": [
        {"type": "Canvas", "sortingOrder": COIN_CANVAS_ORDER},
        {"type": "UIWorldFollower", "_art": "@art"},
    ], "children": [art]}


def sparkle():
    # Authored at twice its shown size: the landing scales it to 0.5.
    ring = widget("Ring", rect((0.5, 0.5), (0, 0), (240, 240)),
                  [image("#00000000", "Circle", 0, outlineWidth=14, outlineColor="#FFF4B8", raycastTarget=False)],
                  oid="ring")
    flash = widget("Flash", rect((0.5, 0.5), (0, 0), (150, 150)),
                   [image("#FFFBE6E6", "Circle", 0, raycastTarget=False)], oid="flash")
    sparks = []
    for i in range(8):
        a = math.radians(-90 + 45 * i)
        big = i % 2 == 0
        size = 58 if big else 40
        r = 44
        sparks.append(widget("Spark%d" % (i + 1),
                             rect((0.5, 0.5), (round(r * math.cos(a), 2), round(r * math.sin(a), 2)), (size, size)),
                             [image("#FFFFFF" if big else "#FFE14D", "Star", 0, raycastTarget=False)],
                             oid="spark%d" % i))
    art = widget("Art", corner_rect((240, 240)), [], [ring, flash] + sparks, oid="art", active=False)
    return {"name": "CoinSparkle", "components": [
        {"type": "Canvas", "sortingOrder": SPARKLE_CANVAS_ORDER},
        {"type": "UIWorldFollower", "_art": "@art"},
        {"type": "FxHandler", "_duration": 0.5},
        {"type": "UISparkleBurst", "_duration": 0.45, "_spread": 150, "_flash": "@flash", "_ring": "@ring",
         "_sparks": ["@spark%d" % i for i in range(8)]},
    ], "children": [art]}


def dont_destroy_manager():
    # Where menu coins land unless a screen says otherwise: the gold counter's
    # coin icon, top right, as the HUD places it (its Gold pill is 280 wide at
    # 190 from the right edge, the icon 48 into it, 110 from the top).
    target = widget("GoldTarget", rect((1, 0), (-282, 110), (84, 84)), [{"type": "UIWorldAnchor"}],
                    oid="goldTarget")
    return {"name": "DontDestroyManager", "id": "manager", "components": [
        {"type": "Canvas", "sortingOrder": COIN_CANVAS_ORDER - 1},
        {"type": "DontDestroyManager", "EffectGame": "@manager"},
        {"type": "EffectGameManager", "_goldIconPrefab": "Prefabs/Coin", "_curveMove": "outQuad",
         "_goldDestinationPos": "@goldTarget", "_fxCollectGold": "Prefabs/CoinSparkle"},
    ], "children": [target]}


def main():
    root = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "Prefabs")
    os.makedirs(root, exist_ok=True)
    for name, obj in [("Coin", coin()), ("CoinSparkle", sparkle()), ("DontDestroyManager", dont_destroy_manager())]:
        with open(os.path.join(root, name + ".json"), "w") as f:
            json.dump(obj, f, indent=1, ensure_ascii=False)
            f.write("\n")
        print("wrote Prefabs/%s.json" % name)


if __name__ == "__main__":
    main()
