#!/usr/bin/env python3
"""Writes the dog skins assets/Character/Dog0.json ... Dog3.json.

Every skin is the same skeleton (a side-view dog facing right, about 1.25
units wide, feet at y = -0.55) with the same thirteen animations; only the
colours and the accessory differ, so the four always stay consistent.

    python3 tools/skins/make_skins.py
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from shapes import clip, hold, move, node, rgba, rot, scale, shape  # noqa: E402

EYE = "#2A1E1A"
WHITE = "#FFFFFF"
TONGUE = "#FF7A8A"
MOUTH = "#5A2A22"
CHEEK = "#FF8FA3"
TEAR = "#7FD4FF"
TEAR_EDGE = "#3C9AD6"
SOOT = "#1C1512"

# Bones hidden at rest (the tear, the charred coat) wait tiny and far below
# the dog; the animation that shows them brings them up by HIDDEN_SHIFT and
# grows them by HIDDEN_INV (the runtime adds positions and multiplies scales).
HIDDEN = 0.01
HIDDEN_INV = 1.0 / HIDDEN
HIDDEN_SHIFT = 100.0

SCHEMES = [
    # Dog0: beige with brown ears, a red collar with a golden tag.
    dict(name="Dog0", base="#E9C79A", dark="#9A6238", light="#FFF1DC", outline="#5C3A22", accessory="collar"),
    # Dog1: white with black spots, a blue cap.
    dict(name="Dog1", base="#FBFBF8", dark="#2E2E33", light="#EEEAE3", outline="#3A3A40", accessory="cap",
         spots=True),
    # Dog2: golden, a pink bow.
    dict(name="Dog2", base="#F0B44C", dark="#C27B25", light="#FFE7B8", outline="#7A4A12", accessory="bow"),
    # Dog3: grey, sunglasses.
    dict(name="Dog3", base="#AAB3BD", dark="#6C7580", light="#E6EAEE", outline="#3E454D", accessory="sunglasses"),
]

# Skeleton layout (Rig space).
HEAD_AT = (0.2, 0.06)       # the neck: the head turns about it
SKULL_AT = (0.1, 0.18)      # centre of the skull in head space
SKULL_D = 0.52
SNOUT_AT = (0.3, 0.09)
SNOUT_SIZE = (0.32, 0.22)
BODY_AT = (-0.05, -0.1)
BODY_SIZE = (0.86, 0.46)
LEG_SIZE = (0.13, 0.3)
LEG_OFFSET = (0, -0.1)       # the leg hangs from its hip
HIP_Y = -0.3
TAIL_AT = (-0.4, 0.0)
TAIL_REST = 40.0


def hidden(name, at, components=(), children=()):
    return node(name, (at[0], at[1] - HIDDEN_SHIFT), components, children, scale=HIDDEN)


def soot(name, sub):
    """A dark overlay bone (hidden at rest) holding copies of the given shapes."""
    return hidden(name, (0, 0), children=sub)


def soot_shape(kind, size, order, offset=None, corner=None, rotation=0.0):
    return shape(kind, size, rgba(SOOT, 0.82), order, offset=offset, corner=corner, rotation=rotation)


def leg(name, x, color, outline, order, near, light):
    kids = []
    if near:
        kids.append(node("Paw" + name[3:], (0, -0.245), [shape("Ellipse", (0.17, 0.08), light, order + 1,
                                                                outline=outline, outline_width=0.022)]))
    kids.append(soot("Soot" + name, [node("SootShape" + name, components=[
        soot_shape("Capsule", LEG_SIZE, order + 2, offset=LEG_OFFSET)])]))
    return node(name, (x, HIP_Y), [shape("Capsule", LEG_SIZE, color, order, offset=LEG_OFFSET, outline=outline)],
                kids)


def accessory(kind, s):
    if kind == "collar":
        # A band round the neck, peeking out under the head, and its tag.
        return node("Collar", (0.04, -0.03), [shape("RoundedBox", (0.4, 0.11), "#E03A3A", 10, rotation=32,
                                                     corner=0.05, outline="#8E1B1B", outline_width=0.024)],
                    [node("CollarTag", (0.1, -0.1), [shape("Circle", (0.11, 0.11), "#F5C542", 23,
                                                           outline="#B8860B", outline_width=0.022)],
                          [node("CollarTagShine", (-0.02, 0.02), [shape("Circle", (0.035, 0.035), WHITE, 24)])])])
    if kind == "cap":
        cx, cy, w, h = 0.08, 0.385, 0.46, 0.2
        dome = [(cx - w / 2, cy), (cx - w * 0.45, cy + h * 0.45), (cx - w * 0.3, cy + h * 0.85), (cx, cy + h),
                (cx + w * 0.3, cy + h * 0.85), (cx + w * 0.45, cy + h * 0.45), (cx + w / 2, cy)]
        return node("Cap", (0, 0), [shape("Polygon", (1, 1), "#2F6FD6", 22, points=dome, outline="#1B3F82",
                                          outline_width=0.026)],
                    [node("CapBrim", (0.36, 0.395), [shape("RoundedBox", (0.3, 0.06), "#2459B0", 23, rotation=-8,
                                                          corner=0.03, outline="#1B3F82", outline_width=0.022)]),
                     node("CapButton", (cx, cy + h + 0.01), [shape("Circle", (0.06, 0.06), "#FFD23F", 23,
                                                                   outline="#1B3F82", outline_width=0.018)]),
                     node("CapStripe", (cx, cy + 0.05), [shape("RoundedBox", (w * 0.9, 0.04), "#FFFFFF", 23,
                                                               corner=0.02)])])
    if kind == "bow":
        left = [(0, 0), (-0.17, 0.09), (-0.17, -0.09)]
        right = [(0, 0), (0.17, -0.09), (0.17, 0.09)]
        return node("Bow", (-0.04, 0.43), [shape("Polygon", (1, 1), "#FF6FB1", 22, points=left, outline="#C2407E",
                                                 outline_width=0.024)],
                    [node("BowRight", (0, 0), [shape("Polygon", (1, 1), "#FF6FB1", 22, points=right,
                                                     outline="#C2407E", outline_width=0.024)]),
                     node("BowKnot", (0, 0), [shape("Circle", (0.08, 0.08), "#FF9CCB", 23, outline="#C2407E",
                                                    outline_width=0.02)])], rotation=-15)
    if kind == "sunglasses":
        return node("Sunglasses", (0.22, 0.265), [shape("RoundedBox", (0.17, 0.12), "#1E1E24", 22, corner=0.05,
                                                        outline="#000000", outline_width=0.02)],
                    [node("SunglassesFar", (0.15, 0.02), [shape("RoundedBox", (0.09, 0.1), "#1E1E24", 21,
                                                                corner=0.04)]),
                     node("SunglassesBridge", (0.09, 0.03), [shape("RoundedBox", (0.06, 0.025), "#1E1E24", 22,
                                                                   corner=0.01)]),
                     node("SunglassesArm", (-0.14, 0.02), [shape("RoundedBox", (0.16, 0.025), "#1E1E24", 21,
                                                                 corner=0.01, rotation=6)]),
                     node("SunglassesShine", (-0.03, 0.02), [shape("RoundedBox", (0.07, 0.02), rgba(WHITE, 0.7),
                                                                   23, corner=0.01, rotation=25)])])
    raise ValueError(kind)


def head(s):
    base, dark, light, ol = s["base"], s["dark"], s["light"], s["outline"]
    kids = [
        node("EarFar", (0.0, 0.38), [shape("Ellipse", (0.15, 0.3), dark, 10, offset=(0, -0.12))], rotation=25),
        node("Snout", SNOUT_AT, [shape("Ellipse", SNOUT_SIZE, light, 12, outline=ol, outline_width=0.024)]),
        soot("SootHead", [node("SootSkull", SKULL_AT, [soot_shape("Circle", (SKULL_D, SKULL_D), 13)]),
                          node("SootSnout", SNOUT_AT, [soot_shape("Ellipse", SNOUT_SIZE, 13)])]),
        node("Cheek", (0.2, 0.11), [shape("Circle", (0.09, 0.09), rgba(CHEEK, 0.55), 14)]),
        node("Mouth", (0.36, 0.0), [shape("Capsule", (0.13, 0.045), MOUTH, 16, rotation=-10)],
             [node("Tongue", (0.005, -0.03), [shape("Ellipse", (0.07, 0.06), TONGUE, 15)])]),
        node("Nose", (0.45, 0.14), [shape("Ellipse", (0.11, 0.085), EYE, 16)],
             [node("NoseShine", (-0.018, 0.016), [shape("Circle", (0.03, 0.03), rgba(WHITE, 0.85), 17)])]),
        node("Eye", (0.2, 0.26), [shape("Ellipse", (0.075, 0.095), EYE, 16)],
             [node("EyeShine", (0.012, 0.02), [shape("Circle", (0.028, 0.028), WHITE, 17)])]),
        node("EarNear", (0.02, 0.38), [shape("Ellipse", (0.17, 0.32), dark, 18, offset=(0, -0.13), outline=ol,
                                             outline_width=0.024)],
             [soot("SootEar", [node("SootEarShape", components=[
                 soot_shape("Ellipse", (0.17, 0.32), 19, offset=(0, -0.13))])])], rotation=12),
        hidden("Tear", (0.22, 0.2), children=[
            node("TearDrop", (0, 0), [shape("Circle", (0.075, 0.075), TEAR, 25, offset=(0, -0.02), outline=TEAR_EDGE,
                                            outline_width=0.016),
                                      shape("Polygon", (1, 1), TEAR, 25, points=[(-0.034, -0.01), (0.0, 0.06),
                                                                                  (0.034, -0.01)])])]),
    ]
    if s.get("spots"):
        # A dark patch round the eye, under it.
        kids.insert(2, node("EyePatch", (0.2, 0.26), [shape("Ellipse", (0.17, 0.15), dark, 13, rotation=15)]))
    kids.append(accessory(s["accessory"], s))
    return node("Head", HEAD_AT, [shape("Circle", (SKULL_D, SKULL_D), base, 11, offset=SKULL_AT, outline=ol)],
                kids)


def body(s):
    base, light, ol = s["base"], s["light"], s["outline"]
    kids = [
        node("Belly", (0.04, -0.1), [shape("Ellipse", (0.56, 0.2), light, 5)]),
        node("BackShine", (-0.04, 0.14), [shape("Ellipse", (0.46, 0.08), rgba(WHITE, 0.28), 5)]),
    ]
    if s.get("spots"):
        for i, (x, y, d) in enumerate([(-0.22, 0.06, 0.17), (0.05, 0.1, 0.12), (0.2, -0.02, 0.1),
                                       (-0.05, -0.08, 0.09)]):
            kids.append(node("Spot%d" % (i + 1), (x, y), [shape("Ellipse", (d * 1.2, d), s["dark"], 5)]))
    kids.append(soot("SootBody", [node("SootBodyShape", components=[
        soot_shape("Capsule", BODY_SIZE, 6)])]))
    return node("Body", BODY_AT, [shape("Capsule", BODY_SIZE, base, 4, outline=ol)], kids)


def tail(s):
    base, light, ol = s["base"], s["light"], s["outline"]
    return node("Tail", TAIL_AT, [shape("Capsule", (0.11, 0.36), base, 1, offset=(0, 0.16), outline=ol)],
                [node("TailTip", (0, 0.28), [shape("Circle", (0.1, 0.1), light, 2)]),
                 soot("SootTail", [node("SootTailShape", components=[
                     soot_shape("Capsule", (0.11, 0.36), 3, offset=(0, 0.16))])])],
                rotation=TAIL_REST)


SOOT_BONES = ["SootBody", "SootHead", "SootEar", "SootTail", "SootLegBackNear", "SootLegFrontNear", "SootLegBackFar",
              "SootLegFrontFar"]
EARS = ["EarNear", "EarFar"]
LEGS_FRONT = ["LegFrontNear", "LegFrontFar"]
LEGS_BACK = ["LegBackNear", "LegBackFar"]


def wag(bone, period, amp, cycles, centre=0.0):
    keys = []
    for i in range(cycles * 4 + 1):
        t = i * period / 4
        v = centre + [0, amp, 0, -amp][i % 4]
        keys.append((t, v))
    return rot(bone, keys)


def shiver(bone, period, amp, cycles):
    keys = []
    for i in range(cycles * 4 + 1):
        t = i * period / 4
        keys.append((t, ([0, amp, 0, -amp][i % 4], 0.0)))
    return move(bone, keys, ease="linear")


def animations():
    a = {}
    # --- idle ---
    d = 1.6
    a["idle1"] = clip(d, [  # breathing
        scale("Body", [(0, (1, 1)), (d / 2, (1.03, 1.06)), (d, (1, 1))]),
        move("Head", [(0, (0, 0)), (d / 2, (0, 0.018)), (d, (0, 0))]),
        rot("Tail", [(0, 0), (d / 2, 8), (d, 0)]),
        rot("EarNear", [(0, 0), (d / 2, 4), (d, 0)]),
    ])
    d = 0.6
    a["idle2"] = clip(d, [  # tail wag
        wag("Tail", d / 2, 28, 2),
        rot("Head", [(0, 0), (d / 2, 4), (d, 0)]),
        scale("Body", [(0, (1, 1)), (d / 2, (1.015, 1.02)), (d, (1, 1))]),
        rot("EarNear", [(0, 0), (d / 4, 5), (d / 2, 0), (3 * d / 4, 5), (d, 0)]),
    ])
    d = 2.4
    a["idle3"] = clip(d, [  # looking around
        rot("Head", [(0, 0), (0.3, 14), (0.9, 14), (1.2, -9), (1.9, -9), (2.2, 0), (d, 0)]),
        move("Eye", [(0, (0, 0)), (0.3, (0.012, 0.014)), (0.9, (0.012, 0.014)), (1.2, (0.014, -0.012)),
                     (1.9, (0.014, -0.012)), (2.2, (0, 0)), (d, (0, 0))]),
        rot("EarNear", [(0, 0), (0.3, -8), (0.9, -8), (1.2, 8), (1.9, 8), (2.2, 0), (d, 0)]),
        rot("Tail", [(0, 0), (1.2, 10), (d, 0)]),
        scale("Body", [(0, (1, 1)), (1.2, (1.02, 1.04)), (d, (1, 1))]),
    ])
    # --- fear ---
    d = 0.64
    a["fear1"] = clip(d, [  # trembling, ears back, tail tucked
        shiver("Rig", 0.08, 0.016, 8),
        rot("EarNear", hold(d, -38)),
        rot("EarFar", hold(d, -30)),
        rot("Tail", hold(d, 100)),
        scale("Eye", hold(d, (1.15, 1.25))),
        scale("Mouth", hold(d, (0.7, 1.0))),
        rot("Head", [(0, -4), (d / 2, -6), (d, -4)]),
    ])
    d = 1.0
    a["fear2"] = clip(d, [  # cowering low, legs splayed, ears flat
        move("Body", [(0, (0, -0.06)), (d / 2, (0, -0.07)), (d, (0, -0.06))]),
        scale("Body", [(0, (1.04, 0.88)), (d / 2, (1.05, 0.86)), (d, (1.04, 0.88))]),
        move("Head", [(0, (-0.04, -0.11)), (d / 2, (-0.045, -0.12)), (d, (-0.04, -0.11))]),
        rot("Head", hold(d, -10)),
        rot("EarNear", hold(d, -45)),
        rot("EarFar", hold(d, -40)),
        rot("Tail", hold(d, 105)),
        shiver("Head", 0.1, 0.008, 10),
    ] + [rot(b, hold(d, 25)) for b in LEGS_FRONT] + [rot(b, hold(d, -25)) for b in LEGS_BACK]
        + [move(b, hold(d, (0, -0.03))) for b in LEGS_FRONT + LEGS_BACK])
    d = 1.2
    a["fear3"] = clip(d, [  # nervous glances left and right
        rot("Head", [(0, 0), (0.15, 12), (0.45, 12), (0.6, -12), (0.9, -12), (1.05, 0), (d, 0)]),
        move("Eye", [(0, (0, 0)), (0.15, (-0.014, 0.006)), (0.45, (-0.014, 0.006)), (0.6, (0.014, 0.0)),
                     (0.9, (0.014, 0.0)), (1.05, (0, 0)), (d, (0, 0))]),
        shiver("Rig", 0.1, 0.012, 12),
        rot("EarNear", hold(d, -30)),
        rot("EarFar", hold(d, -24)),
        rot("Tail", hold(d, 95)),
        scale("Eye", hold(d, (1.2, 1.2))),
    ])
    # --- fun ---
    d = 0.7
    a["fun1"] = clip(d, [  # jumping for joy
        move("Rig", [(0, (0, 0)), (0.1, (0, 0)), (0.35, (0, 0.32)), (0.6, (0, 0)), (d, (0, 0))]),
        scale("Body", [(0, (1.08, 0.9)), (0.1, (1.08, 0.9)), (0.2, (0.96, 1.06)), (0.5, (0.98, 1.03)),
                       (0.6, (1.08, 0.9)), (d, (1.08, 0.9))]),
        rot("LegFrontNear", [(0, 0), (0.1, 0), (0.35, 30), (0.6, 0), (d, 0)]),
        rot("LegFrontFar", [(0, 0), (0.1, 0), (0.35, 24), (0.6, 0), (d, 0)]),
        rot("LegBackNear", [(0, 0), (0.1, 0), (0.35, -30), (0.6, 0), (d, 0)]),
        rot("LegBackFar", [(0, 0), (0.1, 0), (0.35, -24), (0.6, 0), (d, 0)]),
        rot("EarNear", [(0, 0), (0.1, 0), (0.35, 35), (0.6, -5), (d, 0)]),
        rot("EarFar", [(0, 0), (0.1, 0), (0.35, 30), (0.6, -5), (d, 0)]),
        wag("Tail", 0.35, 30, 2),
        rot("Head", [(0, 0), (0.35, 10), (0.6, 0), (d, 0)]),
        scale("Mouth", hold(d, (1.2, 2.2))),
    ])
    d = 0.5
    a["fun2"] = clip(d, [  # happy wiggle, eyes shut with joy
        wag("Rig", d, 5, 1),
        wag("Tail", d / 2, 38, 2),
        wag("Head", d, 7, 1),
        scale("Eye", hold(d, (1.1, 0.35))),
        scale("Mouth", hold(d, (1.2, 2.0))),
        rot("EarNear", [(0, 0), (d / 4, 12), (d / 2, 0), (3 * d / 4, 12), (d, 0)]),
        scale("Body", [(0, (1, 1)), (d / 4, (1.03, 0.97)), (d / 2, (1, 1)), (3 * d / 4, (1.03, 0.97)),
                       (d, (1, 1))]),
    ])
    d = 0.4
    a["fun3"] = clip(d, [  # laughing, head thrown back and bobbing
        rot("Head", [(0, 12), (d / 2, 20), (d, 12)]),
        move("Head", [(0, (0, 0)), (d / 2, (0, 0.03)), (d, (0, 0))]),
        scale("Mouth", [(0, (1.3, 1.8)), (d / 2, (1.4, 3.0)), (d, (1.3, 1.8))]),
        scale("Eye", hold(d, (1.1, 0.3))),
        scale("Body", [(0, (1, 1)), (d / 2, (1.02, 1.05)), (d, (1, 1))]),
        wag("Tail", d / 2, 30, 2),
        rot("EarNear", [(0, 6), (d / 2, 14), (d, 6)]),
    ])
    # --- cry ---
    d = 1.0
    a["cry"] = clip(d, [  # head down, sobbing, a tear rolls down
        rot("Head", [(0, -18), (0.2, -21), (0.35, -18), (0.6, -21), (0.75, -18), (d, -18)]),
        move("Head", hold(d, (-0.01, -0.05))),
        scale("Body", [(0, (1, 1)), (0.2, (1.03, 0.93)), (0.35, (1, 1)), (0.6, (1.03, 0.93)), (0.75, (1, 1)),
                       (d, (1, 1))]),
        shiver("Rig", 0.125, 0.01, 8),
        rot("EarNear", hold(d, -42)),
        rot("EarFar", hold(d, -36)),
        scale("Eye", hold(d, (1.1, 0.3))),
        rot("Mouth", hold(d, 22)),
        rot("Tail", hold(d, 85)),
        # The tear wells up, rolls down the cheek and is gone before the next one.
        move("Tear", [(0, (0, 0)), (0.02, (0, HIDDEN_SHIFT)), (0.86, (0, HIDDEN_SHIFT)), (0.88, (0, 0)), (d, (0, 0))],
             ease="step"),
        scale("Tear", [(0, (1, 1)), (0.02, (1, 1)), (0.14, (HIDDEN_INV, HIDDEN_INV)), (0.78, (HIDDEN_INV, HIDDEN_INV)),
                       (0.86, (1, 1)), (d, (1, 1))]),
        move("TearDrop", [(0, (0, 0)), (0.14, (0, 0)), (0.84, (-0.02, -0.24)), (d, (-0.02, -0.24))], ease="inQuad"),
    ])
    # --- death ---
    d = 1.6
    shake = []
    for i in range(17):
        t = i * 0.075
        amp = 0.035 * (1 - i / 17)
        shake.append((t, ([0, amp, 0, -amp][i % 4], 0.0)))
    shake.append((d, (0, 0)))
    a["diefire"] = clip(d, [  # charred: a dark coat grows over it while it shakes
        move("Rig", shake, ease="linear"),
        rot("EarNear", [(0, 0), (0.3, 35), (d, 30)]),
        rot("EarFar", [(0, 0), (0.3, 30), (d, 26)]),
        rot("Tail", [(0, 0), (0.3, -20), (d, -20)]),
        scale("Eye", [(0, (1, 1)), (0.2, (1.5, 1.5)), (d, (1.4, 1.4))]),
        scale("Mouth", [(0, (1, 1)), (0.2, (1.3, 2.4)), (d, (1.2, 2.0))]),
    ] + [scale(b, [(0, (1, 1)), (0.55, (HIDDEN_INV, HIDDEN_INV)), (d, (HIDDEN_INV, HIDDEN_INV))], ease="outQuad")
         for b in SOOT_BONES] + [move(b, hold(d, (0, HIDDEN_SHIFT))) for b in SOOT_BONES], loop=False)
    d = 1.2
    a["diewater"] = clip(d, [  # bobbing and paddling as it goes under
        move("Rig", [(0, (0, 0)), (d / 2, (0, 0.07)), (d, (0, 0))]),
        wag("Rig", d, 7, 1),
        rot("Head", [(0, 14), (d / 2, 20), (d, 14)]),
        rot("EarNear", [(0, 45), (d / 2, 60), (d, 45)]),
        rot("EarFar", [(0, 40), (d / 2, 55), (d, 40)]),
        wag("LegFrontNear", d / 2, 35, 2),
        wag("LegBackNear", d / 2, 35, 2, centre=0),
        rot("LegFrontFar", [(0, -30), (d / 4, 0), (d / 2, 30), (3 * d / 4, 0), (d, -30)]),
        rot("LegBackFar", [(0, 30), (d / 4, 0), (d / 2, -30), (3 * d / 4, 0), (d, 30)]),
        scale("Eye", hold(d, (1.3, 1.3))),
        scale("Mouth", hold(d, (1.1, 2.0))),
        rot("Tail", hold(d, 45)),
    ])
    return a


ANIMATION_NAMES = ["idle1", "idle2", "idle3", "fear1", "fear2", "fear3", "fun1", "fun2", "fun3", "cry", "diefire",
                   "diewater"]


def skin(s):
    dark, ol = s["dark"], s["outline"]
    # Legs hang from under the body: far ones darker, near ones in the coat colour.
    rig = node("Rig", (0, 0), children=[
        tail(s),
        leg("LegBackFar", -0.3, dark, ol, 1, False, s["light"]),
        leg("LegFrontFar", 0.18, dark, ol, 1, False, s["light"]),
        leg("LegBackNear", -0.22, s["base"], ol, 2, True, s["light"]),
        leg("LegFrontNear", 0.27, s["base"], ol, 2, True, s["light"]),
        body(s),
        head(s),
    ])
    shadow = node("Shadow", (0, -0.56), [shape("Ellipse", (0.95, 0.12), rgba("#000000", 0.16), 0)])
    return node(s["name"], (0, 0), [{"type": "SkeletonAnimation", "sortingLayer": "Character", "sortingOrder": 0,
                                     "animations": animations()}], [shadow, rig])


def main():
    anims = animations()
    missing = [n for n in ANIMATION_NAMES if n not in anims]
    assert not missing and len(anims) == len(ANIMATION_NAMES), missing
    root = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "Character")
    os.makedirs(root, exist_ok=True)
    for s in SCHEMES:
        with open(os.path.join(root, s["name"] + ".json"), "w") as f:
            json.dump(skin(s), f, indent=1)
            f.write("\n")
    print("wrote %d skins" % len(SCHEMES))


if __name__ == "__main__":
    main()
