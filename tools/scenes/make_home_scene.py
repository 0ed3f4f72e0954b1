#!/usr/bin/env python3
"""Writes the home scene (assets/Scenes/Home.json), the world map's cell template
(assets/Prefabs/WorldMapItem.json) and the skin shop panel's template
(assets/Prefabs/SkinShopPanel.json). Each panel over the home screen is built by its own
module: home_world_map.py, home_level_panel.py, home_shop_panel.py, home_setting_panel.py.

    python3 tools/scenes/make_home_scene.py
"""

import copy
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from uikit import *  # noqa: E402,F401,F403
from home_level_panel import level_panel  # noqa: E402
from home_setting_panel import language_item, setting_panel  # noqa: E402
from home_shop_panel import shop_panel, skin_shop_panel  # noqa: E402
from home_world_map import world_map_item, world_map_panel  # noqa: E402

PURPLE = "#9B6BFF"
PURPLE_DARK = "#7443D9"
ORANGE = "#FF8A3D"
ORANGE_DARK = "#C8541A"


def gold_counter():
    """The gold balance at the top right: a pill with a coin and the number."""
    return widget("Gold", rect((1, 0), (-190, 110), (280, 96)), [image("#00000055", "RoundedRect", 48)], [
        widget("GoldIcon", rect((0, 0.5), (48, 0), (84, 84)),
               [image(WHITE, "Coin", 0, raycastTarget=False, shadowOffset=[0, 4], shadowColor="#00000040",
                      shadowSoftness=4)]),
        widget("GoldText", rect((0, 0.5), (182, 0), (160, 80)),
               [text("0", 52, align="Left", outline=3, bestFit=True, tabularDigits=True),
                {"type": "GoldDisplay", "_goldText": "@goldText"}], oid="goldText"),
    ])


def title():
    """The game's name at the top of the sky."""
    name = widget("Title", rect((0.5, 0), (0, 250), (1000, 190)),
                  [text("INKSHIELD", 140, outline=8, outline_color="#2468C9CC")])
    tagline = widget("Tagline", rect((0.5, 0), (0, 360), (900, 70)),
                     localized("Draw one line. Save the dog.", "Home/Tagline", 48, color=INK, bold=False,
                               bestFit=True))
    return [name, tagline]


def bee_look():
    """The bee's art, as the level's bees wear it (Prefabs/Bee.json), without its behaviour."""
    path = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "Prefabs", "Bee.json")
    with open(path) as f:
        bee = json.load(f)
    return copy.deepcopy(next(ch for ch in bee["children"] if ch["name"] == "Look"))


def shielded_dog():
    """What the game is about, in the world behind the menu: the dog, in the skin the player
    chose, sits under a line of ink while two bees come at it."""
    dog = {"name": "HomeDog", "position": [0, 1.4], "scale": 2.4,
           "components": [{"type": "HomeDog", "animation": "idle2"}]}
    arc = []
    for i in range(25):
        a = math.radians(18 + i * (144 / 24))
        arc.append([round(2.0 * math.cos(a), 3), round(1.35 + 2.0 * math.sin(a), 3), 0])
    ink = {"name": "InkLine", "components": [
        {"type": "LineRenderer", "useWorldSpace": True, "startWidth": 0.2, "endWidth": 0.2, "startColor": INK,
         "endColor": INK, "sortingLayer": "Foreground", "sortingOrder": 0, "positions": arc}]}
    bees = []
    for k, (x, y, turn) in enumerate([(-3.0, 4.2, -130), (2.9, 3.3, 118)]):
        look = bee_look()
        look["name"] = "BeeLook"
        bees.append({"name": "HomeBee%d" % k, "position": [x, y], "rotation": turn, "scale": 2.0,
                     "children": [look]})
    return {"name": "ShieldedDog", "children": [dog, ink] + bees}


def menu_button(name, x, color, dark, icon_path, label, term, method):
    """A square button of the bottom row with its caption (the phrase `term`) under it."""
    b = button(name, rect((0.5, 0), (x, 1500), (210, 210)), color, dark,
               handlers=[on_click("home", "HomeManager", method)], radius=56,
               content=[icon(icon_path, 130)])
    caption = widget(name + "Caption", rect((0.5, 0), (x, 1660), (300, 70)), localized(label, term, 48, outline=4, bestFit=True))
    return [b, caption]


def play_button():
    """The big play button; its second line names the level it resumes."""
    words = widget("Play", rect((0.5, 0.5), (60, -26), (320, 110)), localized("PLAY", "Home/Play", 104, outline=5,
                                                                                 outline_color="#2E7A12CC", bestFit=True))
    level = widget("PlayLevel", rect((0.5, 0.5), (60, 58), (320, 60)),
                   localized("LEVEL {0}", "Home/PlayLevel", 50, outline=3, outline_color="#2E7A12CC", bestFit=True),
                   oid="playLevelText")
    badge = widget("PlayBadge", rect((0.5, 0.5), (-200, 0), (150, 150)),
                   [image(WHITE, "Circle", 0, raycastTarget=False)], [icon("UI/Icons/Play", 86, GREEN_DARK, (6, 0))])
    return button("PlayButton", rect((0.5, 0), (0, 1110), (640, 240)), GREEN, GREEN_DARK,
                  handlers=[on_click("home", "HomeManager", "Play")], radius=70, content=[badge, words, level])


def quit_panel():
    """The question before the game closes (the back key on the bare home screen, on the
    desktop): stay, the safe answer, on the right in green; quit on the left."""
    body = widget("Body", rect((0.5, 0), (0, 250), (760, 200)),
                  localized("Leave Inkshield now?\nYour progress is saved.", "Quit/Body", 56, color=INK, bold=False,
                            bestFit=True))

    def answer(name, x, color, dark, label, term, method):
        return button(name, rect((0.5, 0), (x, 490), (340, 150)), color, dark,
                      handlers=[on_click("home", "HomeManager", method)], radius=48,
                      content=[widget("Label", rect((0.5, 0.5), (0, -2), (300, 120)),
                                      localized(label, term, 68, outline=4, bestFit=True))])

    return panel("QuitPanel", "quitPanel", "QUIT?", None, card_size=(860, 660), card_pos=(0, 0),
                 children=[body, answer("QuitButton", -190, RED, RED_DARK, "QUIT", "Quit/Quit", "Quit"),
                           answer("StayButton", 190, GREEN, GREEN_DARK, "STAY", "Quit/Stay", "CloseQuitConfirm")],
                 title_term="Quit/Title", back=("home", "HomeManager", "CloseQuitConfirm"))


def scene():
    screen = [gold_counter()] + title() + [play_button()]
    screen += menu_button("WorldMapButton", -290, BLUE, BLUE_DARK, "UI/Icons/Map", "MAP", "Home/Map", "ShowWorldMapSelector")
    screen += menu_button("SkinShopButton", 0, ORANGE, ORANGE_DARK, "UI/Icons/Paw", "SKINS", "Home/Skins", "ShowSkinShop")
    screen += menu_button("SettingButton", 290, PURPLE, PURPLE_DARK, "UI/Icons/Gear", "SETTINGS", "Home/Settings", "ShowSetting")
    panels = [world_map_panel(), level_panel(), skin_shop_panel(), setting_panel(), quit_panel()]
    manager = {"type": "HomeManager", "_goldDisplay": "@goldText", "skinShopPanel": "@skinShopPanel",
               "worldMap": "@worldMap", "levelPanel": "@levelPanel", "settingPanel": "@settingPanel",
               "quitPanel": "@quitPanel", "_playLevelText": "@playLevelText"}
    ui = {"name": "HomeCanvas", "id": "home", "tag": "Canvas",
          "components": [{"type": "Canvas", "sortingOrder": 0}, rect(stretch=True), manager,
                         back_handler("home", "HomeManager", "Back", settles=False)],
          "children": screen + panels}
    return {"objects": [camera(), backdrop(), shielded_dog()] + services() + [ui]}


def main():
    write_asset("Scenes/Home.json", scene())
    write_asset("Prefabs/WorldMapItem.json", world_map_item())
    write_asset("Prefabs/SkinShopPanel.json", shop_panel())
    write_asset("UI/LanguageItem.json", language_item())


if __name__ == "__main__":
    main()
