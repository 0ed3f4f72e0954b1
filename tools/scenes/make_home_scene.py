#!/usr/bin/env python3
"""Writes the home scene (assets/Scenes/Home.json) and the world map's cell template
(assets/Prefabs/WorldMapItem.json). Each panel over the home screen is built by its own
module: home_world_map.py, home_level_panel.py, home_shop_panel.py, home_setting_panel.py.

    python3 tools/scenes/make_home_scene.py
"""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from uikit import *  # noqa: E402,F401,F403
from home_level_panel import level_panel  # noqa: E402
from home_setting_panel import setting_panel  # noqa: E402
from home_shop_panel import skin_shop_panel  # noqa: E402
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
        widget("GoldText", rect((0, 0.5), (170, 0), (170, 80)),
               [text("0", 52, align="Left", outline=3, bestFit=True, tabularDigits=True),
                {"type": "GoldDisplay", "_goldText": "@goldText"}], oid="goldText"),
    ])


def title():
    """The game's name over the sky, on a shield with a dog's paw."""
    shield = widget("Shield", rect((0.5, 0), (0, 300), (260, 260)), [], [
        widget("Rim", rect((0.5, 0.5), (0, 10), (260, 260)), [image(BLUE_DARK, "Circle", 0, raycastTarget=False)]),
        widget("Face", rect((0.5, 0.5), (0, 0), (260, 260)),
               [image(BLUE, "Circle", 0, outlineWidth=12, outlineColor=WHITE, raycastTarget=False,
                      shadowOffset=[0, 14], shadowColor="#00000033", shadowSoftness=16)]),
        icon("UI/Icons/Paw", 150, pos=(0, 3)),
    ])
    name = widget("Title", rect((0.5, 0), (0, 560), (1000, 190)),
                  [text("INKSHIELD", 140, outline=8, outline_color="#2468C9CC")])
    tagline = widget("Tagline", rect((0.5, 0), (0, 670), (900, 70)),
                     [text("Draw one line. Save the dog.", 48, color=INK, bold=False)])
    return [shield, name, tagline]


def menu_button(name, x, color, dark, icon_path, label, method):
    """A square button of the bottom row with its caption under it."""
    b = button(name, rect((0.5, 0), (x, 1500), (210, 210)), color, dark,
               handlers=[on_click("home", "HomeManager", method)], radius=56,
               content=[icon(icon_path, 130)])
    caption = widget(name + "Caption", rect((0.5, 0), (x, 1660), (300, 70)), [text(label, 48, outline=4)])
    return [b, caption]


def play_button():
    """The big play button; its second line names the level it resumes."""
    words = widget("Play", rect((0.5, 0.5), (40, -26), (380, 110)), [text("PLAY", 104, outline=5,
                                                                         outline_color="#2E7A12CC")])
    level = widget("PlayLevel", rect((0.5, 0.5), (40, 58), (380, 60)),
                   [text("LEVEL {0}", 50, outline=3, outline_color="#2E7A12CC"), {"type": "UILocalizedText"}],
                   oid="playLevelText")
    badge = widget("PlayBadge", rect((0.5, 0.5), (-200, 0), (150, 150)),
                   [image(WHITE, "Circle", 0, raycastTarget=False)], [icon("UI/Icons/Play", 86, GREEN_DARK, (6, 0))])
    return button("PlayButton", rect((0.5, 0), (0, 1110), (640, 240)), GREEN, GREEN_DARK,
                  handlers=[on_click("home", "HomeManager", "Play")], radius=70, content=[badge, words, level])


def scene():
    screen = [gold_counter()] + title() + [play_button()]
    screen += menu_button("WorldMapButton", -290, BLUE, BLUE_DARK, "UI/Icons/Map", "MAP", "ShowWorldMapSelector")
    screen += menu_button("SkinShopButton", 0, ORANGE, ORANGE_DARK, "UI/Icons/Paw", "SKINS", "ShowSkinShop")
    screen += menu_button("SettingButton", 290, PURPLE, PURPLE_DARK, "UI/Icons/Gear", "SETTINGS", "ShowSetting")
    panels = [world_map_panel(), level_panel(), skin_shop_panel(), setting_panel()]
    manager = {"type": "HomeManager", "_goldDisplay": "@goldText", "skinShopPanel": "@skinShopPanel",
               "worldMap": "@worldMap", "levelPanel": "@levelPanel", "settingPanel": "@settingPanel",
               "_playLevelText": "@playLevelText"}
    ui = {"name": "HomeCanvas", "id": "home", "tag": "Canvas",
          "components": [{"type": "Canvas", "sortingOrder": 0}, rect(stretch=True), manager],
          "children": screen + panels}
    return {"objects": [camera(), backdrop()] + services() + [ui]}


def main():
    write_asset("Scenes/Home.json", scene())
    write_asset("Prefabs/WorldMapItem.json", world_map_item())


if __name__ == "__main__":
    main()
