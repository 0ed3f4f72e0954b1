"""The texts of the week of reminder notifications, for the splash scene's
PushNotification (see make_splash_scene.py): the English phrases
"Reminders/Weekday<n>Title" / "...Text" and "Reminders/Weekend<n>..." of
assets/Localization/English.json, in order. The other languages' tables
translate the same phrases; the game sends each reminder in the player's
language."""

import json
import os

ENGLISH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "Localization",
                       "English.json")


def pairs(table, kind):
    """(title, body) pairs of one list, from entry 1 up to the first missing one."""
    out = []
    while f"Reminders/{kind}{len(out) + 1}Title" in table:
        n = len(out) + 1
        out.append((table[f"Reminders/{kind}{n}Title"], table[f"Reminders/{kind}{n}Text"]))
    return out


def push_notification():
    """The component of the splash scene, with its content."""
    with open(ENGLISH, encoding="utf-8") as f:
        table = json.load(f)
    weekday, weekend = pairs(table, "Weekday"), pairs(table, "Weekend")
    return {"type": "PushNotification",
            "weekdayTitle": [t for t, _ in weekday], "weekdayDescribe": [b for _, b in weekday],
            "weekendTitle": [t for t, _ in weekend], "weekendDescribe": [b for _, b in weekend]}
