#!/usr/bin/env python3
"""Writes the splash scene (assets/Scenes/Splash.json), the first screen of the game,
and the scene fade's template (assets/Prefabs/SceneFader.json) that every scene places.

    python3 tools/scenes/make_splash_scene.py
"""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from notification_texts import push_notification  # noqa: E402
from uikit import *  # noqa: E402,F401,F403


def logo():
    """The game's name over a shield with a dog's paw, and the one-line promise under it."""
    shield = widget("Shield", rect((0.5, 0), (0, 560), (360, 360)), [], [
        widget("Rim", rect((0.5, 0.5), (0, 12), (360, 360)), [image(BLUE_DARK, "Circle", 0, raycastTarget=False)]),
        widget("Face", rect((0.5, 0.5), (0, 0), (360, 360)),
               [image(BLUE, "Circle", 0, outlineWidth=14, outlineColor=WHITE, raycastTarget=False,
                      shadowOffset=[0, 16], shadowColor="#00000033", shadowSoftness=18)]),
        icon("UI/Icons/Paw", 210, pos=(0, 4)),
    ])
    title = widget("Title", rect((0.5, 0), (0, 880), (1000, 200)),
                   [text("INKSHIELD", 150, outline=8, outline_color="#2468C9CC")])
    tagline = widget("Tagline", rect((0.5, 0), (0, 1010), (900, 80)),
                     localized("Draw one line. Save the dog.", "Home/Tagline", 52, color=INK, bold=False, bestFit=True))
    return [shield, title, tagline]


def loading():
    """The loading bar and its percentage, both hidden until the bar starts."""
    bar = widget("LoadingBar", rect((0.5, 0), (0, 1600), (720, 64)), [image("#00000040", "RoundedRect", 32)], [
        widget("Fill", rect((0.5, 0.5), (0, 0), (704, 48)),
               [image(YELLOW, "RoundedRect", 24, fillMethod="Horizontal", fillAmount=0.0, raycastTarget=False)],
               oid="loadingFill"),
    ])
    label = widget("LoadingText", rect((0.5, 0), (0, 1520), (400, 80)),
                   [text("0%", 56, outline=4, tabularDigits=True)], oid="loadingText")
    return [bar, label]


def scene():
    ui = {"name": "SplashCanvas", "tag": "Canvas", "components": [{"type": "Canvas", "sortingOrder": 0},
                                                                  rect(stretch=True)],
          "children": logo() + loading()}
    splash = {"name": "SplashManager", "components": [
        {"type": "SplashManager", "_loadingText": "@loadingText", "_progressLoadingBar": "@loadingFill",
         "_nameNextScene": "Home", "_timeLoading": 5.0}]}
    # The week of reminders: scheduled from the first scene of a run, kept through scene changes.
    reminders = {"name": "PushNotification", "components": [push_notification()]}
    return {"objects": [camera(), backdrop()] + services() + [ui, splash, reminders]}


def main():
    write_asset("Scenes/Splash.json", scene())
    write_asset("Prefabs/SceneFader.json", scene_fader())


if __name__ == "__main__":
    main()
