"""The texts of the week of reminder notifications: (title, body) pairs for
weekdays and for weekends. Short and friendly; the splash scene's
PushNotification carries them (see make_splash_scene.py)."""

WEEKDAY = [
    ("The bees are back!", "A swarm is buzzing around the dog. Draw a shield!"),
    ("One line is all it takes", "Can you save the dog with even less ink today?"),
    ("Your dog misses you", "Pop in for a quick level before the bees do."),
    ("Three stars are waiting", "Replay a level and beat your best line."),
    ("Coffee break?", "A level takes a few seconds. The bees won't wait!"),
    ("New puzzles to crack", "Lava, spikes and angry hives: the next level is ready."),
    ("Ink is ready", "Grab your pen: the dog needs a hero."),
]

WEEKEND = [
    ("Weekend buzz!", "Plenty of time for a few more levels. The dog is counting on you."),
    ("Lazy weekend?", "Put your feet up and draw a line or two."),
    ("Weekend challenge", "How many levels can you finish with three stars?"),
    ("The hives are restless", "Come back and keep the dog safe this weekend."),
]


def push_notification():
    """The component of the splash scene, with its content."""
    return {"type": "PushNotification",
            "weekdayTitle": [t for t, _ in WEEKDAY], "weekdayDescribe": [b for _, b in WEEKDAY],
            "weekendTitle": [t for t, _ in WEEKEND], "weekendDescribe": [b for _, b in WEEKEND]}
