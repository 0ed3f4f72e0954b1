#!/usr/bin/env python3
"""Writes the templates of the level's hazards and props:
assets/Prefabs/Bomb.json, Spider.json, Balloon.json, BalloonPop.json, Fan.json,
Rope.json, Glass.json, Ball.json, Box.json, Wheel.json, EdgeBlock.json and
Guide.json (what a level shows a newcomer before the first line).

    python3 tools/levels/make_props.py [--out ASSETS]

--out writes the templates into ASSETS/Prefabs (default: the source tree's assets).

Flat, bright shapes with dark outlines, like the rest of the level: each piece
should say what it does at a glance. A bomb is round and black with a lit
fuse and its count-down above it; a spider hangs on a thread; the fan shows
its stream and how far it reaches; glass is pale and shiny and cracks before
it goes.
"""

import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "skins"))
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "scenes"))
import outdir  # noqa: E402
from shapes import clip, move, node, rgba, rot, scale, shape  # noqa: E402
from uikit import image, localized, rect, widget  # noqa: E402
from levelkit import english  # noqa: E402

INK = "#2B2118"


def star_points(n, r_out, r_in, phase=90.0):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(phase + i * 180.0 / n)
        pts.append((r * math.cos(a), r * math.sin(a)))
    return pts


# --- the bomb -------------------------------------------------------------------

BOMB_RADIUS = 0.4


def bomb_blast():
    """The explosion: a flash, an orange fireball, smoke puffs flying out. It
    reaches about as far as the fuse blast does (2 units)."""
    L = "Effects"
    d = 0.75
    kids, tracks = [], []
    kids.append(node("Fireball", (0, 0), [shape("Circle", (1.0, 1.0), "#FF7A1A", 1, outline="#D9480F",
                                                outline_width=0.06, layer=L)], scale=0.2))
    tracks.append(scale("Fireball", [(0, (1, 1)), (d * 0.25, (19.0, 19.0)), (d * 0.6, (16.0, 16.0)),
                                     (d, (0.05, 0.05))], ease="outQuad"))
    kids.append(node("Core", (0, 0), [shape("Circle", (1.0, 1.0), "#FFD43B", 2, layer=L)], scale=0.2))
    tracks.append(scale("Core", [(0, (1, 1)), (d * 0.2, (12.0, 12.0)), (d * 0.5, (8.0, 8.0)), (d * 0.8, (0.05, 0.05)),
                                 (d, (0.05, 0.05))], ease="outQuad"))
    kids.append(node("Flash", (0, 0), [shape("Polygon", (1, 1), "#FFFFFF", 3, points=star_points(8, 0.5, 0.22),
                                             layer=L)], scale=0.3))
    tracks.append(scale("Flash", [(0, (1, 1)), (d * 0.15, (7.0, 7.0)), (d * 0.35, (0.05, 0.05)), (d, (0.05, 0.05))],
                        ease="outQuad"))
    n = 8
    for i in range(n):
        a = math.radians(i * 360.0 / n + 22.5)
        end = (1.7 * math.cos(a), 1.7 * math.sin(a))
        name = "Smoke%d" % (i + 1)
        kids.append(node(name, (0, 0), [shape("Circle", (0.5, 0.5), "#5C5F66", 0, outline="#3A3C42",
                                              outline_width=0.04, layer=L)], scale=0.3))
        tracks.append(move(name, [(0, (0, 0)), (d * 0.7, end), (d, (end[0] * 1.1, end[1] * 1.1))], ease="outQuad"))
        tracks.append(scale(name, [(0, (1, 1)), (d * 0.3, (3.0, 3.0)), (d * 0.7, (2.2, 2.2)), (d, (0.05, 0.05))]))
    return node("Blast", (0, 0), [
        {"type": "SkeletonAnimation", "sortingLayer": L, "sortingOrder": 0, "startAnimation": "blast",
         "animations": {"blast": clip(d, tracks, loop=False)}},
    ], kids, id="blast", active=False)


def bomb():
    L = "Default"
    r = BOMB_RADIUS
    look = node("Look", (0, 0), [
        {"type": "SkeletonAnimation", "sortingLayer": L, "sortingOrder": 6, "startAnimation": "fizz",
         "animations": {"fizz": clip(0.3, [
             scale("Spark", [(0, (1, 1)), (0.1, (1.35, 1.35)), (0.2, (0.8, 0.8)), (0.3, (1, 1))]),
             rot("Spark", [(0, 0), (0.3, 60)], ease="linear"),
         ])}},
    ], [
        node("Body", (0, 0), [shape("Circle", (2 * r, 2 * r), "#2E3038", 1, outline="#121317", outline_width=0.05,
                                    layer=L)]),
        node("Shine", (-0.14, 0.14), [shape("Ellipse", (0.2, 0.13), rgba("#FFFFFF", 0.45), 2, rotation=35,
                                            layer=L)]),
        node("Cap", (0.17, 0.33), [shape("RoundedBox", (0.24, 0.16), "#8A919C", 2, corner=0.04, outline="#121317",
                                         outline_width=0.035, layer=L)], rotation=-30),
        node("Fuse", (0.3, 0.5), [shape("Capsule", (0.06, 0.26), "#B07A3B", 1, outline="#5E3A1A",
                                        outline_width=0.02, layer=L)], rotation=-40),
        node("Spark", (0.39, 0.6), [shape("Polygon", (1, 1), "#FFD43B", 4, points=star_points(5, 0.13, 0.06),
                                          outline="#FF7A1A", outline_width=0.03, layer=L)]),
        node("Digits", (0, 0), [{"type": "TextRenderer", "text": "", "fontSize": 0.62, "color": "#FFFFFF",
                                 "bold": True, "outlineWidth": 0.07, "outlineColor": "#D9480F",
                                 "offset": [0, 0.98], "sortingLayer": L, "sortingOrder": 20}], id="digits"),
    ], id="look")
    return node("Bomb", (0, 0), [
        # Still until play starts; the level controller makes it dynamic and lights the fuse.
        # Heavy enough that bees bumping into it do not roll it about.
        {"type": "Rigidbody2D", "bodyType": "Kinematic", "mass": 1.5, "angularDrag": 0.5},
        {"type": "CircleCollider2D", "radius": r},
        {"type": "BombController", "_duration": 5.0, "_exploisonFx": "@blast", "_bomb": "@look",
         "_cooldownTxt": "@digits"},
    ], [look, bomb_blast()], layer="Obstacle")


# --- the spider -----------------------------------------------------------------

def spider():
    L = "Foreground"
    body = "#3D2B56"
    edge = "#1E1430"
    legs = []
    tracks = []
    for side in (-1, 1):
        for i in range(4):
            name = "Leg%s%d" % ("L" if side < 0 else "R", i + 1)
            a = -35 + i * 22
            legs.append(node(name, (side * 0.12, 0.02 - i * 0.04), [
                shape("Capsule", (0.34, 0.05), edge, 1, offset=(side * 0.16, 0), layer=L)],
                rotation=side * a))
            tracks.append(rot(name, [(0, 0), (0.25, side * (8 if i % 2 else -8)), (0.5, 0)]))
    look = node("Look", (0, 0), [
        {"type": "SkeletonAnimation", "sortingLayer": L, "sortingOrder": 2, "startAnimation": "wiggle",
         "animations": {"wiggle": clip(0.5, tracks)}},
    ], legs + [
        node("Abdomen", (0, 0.08), [shape("Ellipse", (0.42, 0.46), body, 3, outline=edge, outline_width=0.035,
                                          layer=L)]),
        node("Mark", (0, 0.12), [shape("Polygon", (1, 1), "#FF4D6D", 4, points=[(0, 0.1), (0.06, 0), (0, -0.1),
                                                                               (-0.06, 0)], layer=L)]),
        node("Head", (0, -0.17), [shape("Circle", (0.3, 0.3), body, 4, outline=edge, outline_width=0.035,
                                        layer=L)]),
        node("EyeL", (-0.06, -0.15), [shape("Circle", (0.1, 0.1), "#FFFFFF", 5, layer=L)],
             [node("PupilL", (0.0, -0.015), [shape("Circle", (0.05, 0.05), INK, 6, layer=L)])]),
        node("EyeR", (0.06, -0.15), [shape("Circle", (0.1, 0.1), "#FFFFFF", 5, layer=L)],
             [node("PupilR", (0.0, -0.015), [shape("Circle", (0.05, 0.05), INK, 6, layer=L)])]),
        node("FangL", (-0.035, -0.3), [shape("Polygon", (1, 1), "#FFFFFF", 5,
                                             points=[(-0.02, 0.02), (0.02, 0.02), (0, -0.05)], layer=L)]),
        node("FangR", (0.035, -0.3), [shape("Polygon", (1, 1), "#FFFFFF", 5,
                                            points=[(-0.02, 0.02), (0.02, 0.02), (0, -0.05)], layer=L)]),
    ])
    thread = node("Thread", (0, 0.2), [
        {"type": "SpriteRenderer", "shape": "Box", "size": [0.045, 1.0], "color": rgba("#F8F9FA", 0.95),
         "outlineWidth": 0.014, "outlineColor": "#6C6C80", "sortingLayer": L, "sortingOrder": 0},
        {"type": "HangingThread"},
    ])
    return node("Spider", (0, 0), [
        # Still until play starts; then it moves itself and feels no gravity.
        {"type": "Rigidbody2D", "bodyType": "Kinematic", "gravityScale": 0.0, "freezeRotation": True},
        {"type": "CircleCollider2D", "radius": 0.3, "isTrigger": True},
        {"type": "Spider", "limitY": -4.5},
    ], [thread, look], tag="Spider")


# --- the balloon ----------------------------------------------------------------

BALLOON_RED = "#FF4D5E"
BALLOON_EDGE = "#B3202F"


def balloon():
    L = "Default"
    look = node("Look", (0, 0), [
        {"type": "SkeletonAnimation", "sortingLayer": L, "sortingOrder": 4, "startAnimation": "bob",
         "animations": {"bob": clip(2.0, [
             move("Skin", [(0, (0, 0)), (1.0, (0, 0.06)), (2.0, (0, 0))]),
             rot("Skin", [(0, -3), (1.0, 3), (2.0, -3)]),
         ])}},
    ], [
        node("Skin", (0, 0), children=[
            node("Knot", (0, -0.52), [shape("Polygon", (1, 1), BALLOON_RED, 0,
                                             points=[(0, 0.06), (0.08, -0.06), (-0.08, -0.06)],
                                             outline=BALLOON_EDGE, outline_width=0.025, layer=L)]),
            node("Rubber", (0, 0), [shape("Ellipse", (0.86, 1.04), BALLOON_RED, 1, outline=BALLOON_EDGE,
                                          outline_width=0.045, layer=L)]),
            node("Shine", (-0.18, 0.22), [shape("Ellipse", (0.16, 0.28), rgba("#FFFFFF", 0.6), 2, rotation=25,
                                                layer=L)]),
        ]),
        node("String", (0, -1.15), [shape("Capsule", (0.035, 1.2), "#5A4A3A", 0, layer=L)]),
    ])
    return node("Balloon", (0, 0), [
        # Held in place as authored; listed as a loose object it floats upward.
        {"type": "Rigidbody2D", "bodyType": "Kinematic", "gravityScale": -0.35, "mass": 0.2, "freezeRotation": True},
        {"type": "CircleCollider2D", "radius": 0.47, "isTrigger": True},
        {"type": "BalloonController", "_effectDestroy": "Prefabs/BalloonPop"},
    ], [look])


def balloon_pop():
    L = "Effects"
    d = 0.45
    kids, tracks = [], []
    for i in range(7):
        a = math.radians(90 + i * 360 / 7)
        end = (0.75 * math.cos(a), 0.75 * math.sin(a))
        name = "Scrap%d" % (i + 1)
        kids.append(node(name, (0, 0), [shape("Ellipse", (0.2, 0.1), BALLOON_RED, 1, outline=BALLOON_EDGE,
                                              outline_width=0.02, layer=L)], rotation=math.degrees(a)))
        tracks.append(move(name, [(0, (0, 0)), (d, end)], ease="outQuad"))
        tracks.append(scale(name, [(0, (1, 1)), (d * 0.6, (1.2, 1.2)), (d, (0.05, 0.05))]))
    kids.append(node("Ring", (0, 0), [shape("Polygon", (1, 1), rgba("#FFFFFF", 0.95), 2,
                                            points=star_points(6, 0.5, 0.25), layer=L)], scale=0.4))
    tracks.append(scale("Ring", [(0, (1, 1)), (d * 0.3, (2.4, 2.4)), (d * 0.6, (0.05, 0.05)), (d, (0.05, 0.05))]))
    return node("BalloonPop", (0, 0), [
        {"type": "FxHandler", "_duration": d + 0.05},
        {"type": "SkeletonAnimation", "sortingLayer": L, "sortingOrder": 0, "startAnimation": "pop",
         "animations": {"pop": clip(d, tracks, loop=False)}},
    ], kids)


# --- the fan --------------------------------------------------------------------

FAN_REACH = 4.2   # how far its stream reaches, from the fan's face
FAN_WIDTH = 2.2   # across the stream


def fan():
    """A fan standing at its origin, blowing along its local +x. Whatever is in
    the pale area in front of it is pushed away from the fan."""
    L = "Default"
    reach, width = FAN_REACH, FAN_WIDTH
    cx = 0.35 + reach / 2
    # The air: five lanes of streaks with arrowheads running away from the
    # fan across the whole area it reaches, two per lane half a beat apart,
    # so the stream reads as moving air even in a still picture.
    period = 1.0
    start, end = 0.75, 0.35 + reach - 0.45
    travel = end - start
    streams, tracks = [], []
    head = [(0.0, 0.09), (0.16, 0.0), (0.0, -0.09)]
    for i, y in enumerate((-0.82, -0.41, 0.0, 0.41, 0.82)):
        for j in range(2):
            name = "Gust%d%s" % (i + 1, "ab"[j])
            # Each lane starts at its own point of the travel, so the streaks do not march in ranks.
            phase = ((i * 0.37) % 1.0 + j * 0.5) % 1.0
            x0 = start + phase * travel
            streak = node(name, (x0, y), [
                shape("Capsule", (0.62, 0.07), rgba("#FFFFFF", 0.95), 2, offset=(-0.31, 0), outline="#74C0FC",
                      outline_width=0.018, layer=L),
                shape("Polygon", (1, 1), rgba("#FFFFFF", 0.95), 2, points=head, outline="#74C0FC",
                      outline_width=0.018, layer=L),
            ])
            streams.append(streak)
            t_end = (1.0 - phase) * period  # reaches the end of the stream here, then starts again at the fan
            keys = [(0.0, (0.0, 0.0)), (t_end, (travel * (1.0 - phase), 0.0))]
            size = [(0.0, (1, 1)), (max(0.0, t_end - 0.08), (1, 1)), (t_end, (0.1, 0.1))]
            if phase > 0.0:
                keys += [(t_end + 0.001, (-travel * phase, 0.0)), (period, (0.0, 0.0))]
                size += [(t_end + 0.001, (0.1, 0.1)), (min(period, t_end + 0.1), (1, 1)), (period, (1, 1))]
            tracks.append(move(name, keys, ease="linear"))
            tracks.append(scale(name, size, ease="linear"))
    blades = []
    for i in range(3):
        blades.append(node("Blade%d" % (i + 1), (0, 0), [shape("Ellipse", (0.5, 0.2), "#4DABF7", 4,
                                                               offset=(0.25, 0), outline="#1C7ED6",
                                                               outline_width=0.025, layer=L)],
                           rotation=i * 120))
    rotor = node("Rotor", (0.38, 0), children=blades + [
        node("Hub", (0, 0), [shape("Circle", (0.18, 0.18), "#F8F9FA", 5, outline="#495057", outline_width=0.03,
                                   layer=L)])])
    tracks.append(rot("Rotor", [(0, 0), (period, -720)], ease="linear"))
    housing = node("Housing", (0, 0), [
        shape("RoundedBox", (0.7, 1.2), "#ADB5BD", 3, corner=0.15, outline="#495057", outline_width=0.05, layer=L),
        {"type": "BoxCollider2D", "size": [0.7, 1.2]},
    ], [node("Grille", (0.3, 0), [shape("RoundedBox", (0.14, 1.0), "#495057", 4, corner=0.06, layer=L)]),
        node("Foot", (-0.1, -0.7), [shape("RoundedBox", (0.5, 0.2), "#495057", 4, corner=0.06, layer=L)])],
        layer="Obstacle")
    reach_area = node("Reach", (cx, 0), [shape("RoundedBox", (reach, width), rgba("#D0EBFF", 0.3), -1,
                                               corner=0.3, outline=rgba("#74C0FC", 0.5), outline_width=0.03,
                                               layer=L)])
    look = node("Stream", (0, 0), [
        {"type": "SkeletonAnimation", "sortingLayer": L, "sortingOrder": 0, "startAnimation": "blow",
         "animations": {"blow": clip(period, tracks)}},
    ], [reach_area] + streams + [rotor])
    return node("Fan", (0, 0), [
        # The stream: a trigger over the area the fan reaches. Strokes may be
        # drawn across it (Target).
        {"type": "BoxCollider2D", "size": [reach, width], "offset": [cx, 0], "isTrigger": True},
        {"type": "WindZone", "moveSpeed": 4.0},
        {"type": "Target"},
    ], [look, housing])


# --- the swinging rope -------------------------------------------------------------

def rope():
    """A log on a rope swinging from a pivot at the template's origin."""
    L = "Default"
    length = 2.3
    log = node("Log", (0, -length), [
        shape("RoundedBox", (1.5, 0.42), "#B9773D", 3, corner=0.2, outline="#6B3F18", outline_width=0.05, layer=L),
        {"type": "BoxCollider2D", "size": [1.5, 0.42]},
    ], [node("RingL", (-0.56, 0), [shape("Ellipse", (0.16, 0.36), "#D9A066", 4, outline="#6B3F18",
                                         outline_width=0.03, layer=L)]),
        node("Grain", (0.1, 0.05), [shape("Capsule", (0.8, 0.05), "#8E5A2B", 4, layer=L)]),
        node("Knot", (0.0, 0.22), [shape("Circle", (0.16, 0.16), "#7A5230", 4, outline="#4A2F14",
                                         outline_width=0.02, layer=L)])])
    swing = node("Swing", (0, 0), [
        {"type": "Rigidbody2D", "bodyType": "Kinematic"},
        # The rope itself; its collider is added by HangingRope, fitted to this look.
        shape("RoundedBox", (0.09, length), "#C8A165", 2, offset=(0, -length / 2), corner=0.04, outline="#7A5230",
              outline_width=0.025, layer=L),
    ], [log], id="swing", layer="Obstacle")
    pivot = node("Pivot", (0, 0), [shape("Circle", (0.26, 0.26), "#868E96", 5, outline="#343A40",
                                         outline_width=0.04, layer=L)])
    beam = node("Beam", (0, 0.12), [shape("RoundedBox", (1.2, 0.24), "#8E5A2B", 1, corner=0.08, outline="#5E3A1A",
                                          outline_width=0.04, layer=L)])
    return node("Rope", (0, 0), [{"type": "HangingRope", "rope": "@swing"}], [beam, swing, pivot])


# --- glass -----------------------------------------------------------------------

GLASS_SIZE = (2.2, 0.22)


def glass():
    L = "Default"
    w, h = GLASS_SIZE
    cracks = []
    for i, (x, a, ln) in enumerate([(-0.55, 35, 0.5), (-0.2, -50, 0.36), (0.15, 20, 0.55), (0.5, -30, 0.42),
                                    (0.8, 60, 0.3)]):
        cracks.append(node("Crack%d" % (i + 1), (x * w / 2.2, 0), [shape("Capsule", (ln, 0.03), "#1864AB", 3,
                                                                         layer=L)], rotation=a))
    cracked = node("Cracked", (0, 0), [shape("Box", (w, h), rgba("#D0EBFF", 0.75), 1, outline="#74C0FC",
                                             outline_width=0.03, layer=L)], cracks, id="cracked", active=False)
    shine = node("Shine", (0, 0), children=[
        node("Glint1", (-w * 0.3, 0), [shape("Capsule", (0.04, h * 0.8), rgba("#FFFFFF", 0.9), 2, layer=L)],
             rotation=-25),
        node("Glint2", (-w * 0.24, 0), [shape("Capsule", (0.025, h * 0.6), rgba("#FFFFFF", 0.8), 2, layer=L)],
             rotation=-25),
    ])
    return node("Glass", (0, 0), [
        shape("Box", (w, h), rgba("#A5D8FF", 0.7), 1, outline="#FFFFFF", outline_width=0.04, layer=L),
        {"type": "BoxCollider2D", "size": [w, h]},
        {"type": "Glass", "breakingSprite": "@cracked"},
    ], [shine, cracked], layer="Obstacle")


# --- loose things ------------------------------------------------------------------

def ball():
    """The ThroneBall: a heavy spiked stone ball; touching the dog hurts it."""
    L = "Default"
    r = 0.45
    return node("ThroneBall", (0, 0), [
        {"type": "Rigidbody2D", "bodyType": "Kinematic", "mass": 4.0},
        {"type": "CircleCollider2D", "radius": r},
        {"type": "BallController"},
    ], [
        node("Spikes", (0, 0), [shape("Polygon", (1, 1), "#CED4DA", 1, points=star_points(10, r + 0.14, r - 0.04),
                                      outline="#495057", outline_width=0.03, layer=L)]),
        node("Stone", (0, 0), [shape("Circle", (2 * r - 0.04, 2 * r - 0.04), "#6C757D", 2, outline="#343A40",
                                     outline_width=0.04, layer=L)]),
        node("Dent1", (-0.13, 0.12), [shape("Circle", (0.14, 0.14), "#868E96", 3, layer=L)]),
        node("Dent2", (0.15, -0.1), [shape("Circle", (0.1, 0.1), "#868E96", 3, layer=L)]),
        node("Dent3", (0.08, 0.2), [shape("Circle", (0.07, 0.07), "#868E96", 3, layer=L)]),
    ], tag="ThroneBall", layer="Obstacle")


def box():
    """A wooden crate, still until play starts."""
    L = "Default"
    s = 0.9
    wood, edge, dark = "#D9A066", "#7A4A1E", "#B07A3B"
    return node("Box", (0, 0), [
        {"type": "Rigidbody2D", "bodyType": "Kinematic", "mass": 1.5},
        {"type": "BoxCollider2D", "size": [s, s]},
        shape("RoundedBox", (s, s), wood, 1, corner=0.06, outline=edge, outline_width=0.05, layer=L),
    ], [
        node("PlankTop", (0, s * 0.36), [shape("Box", (s * 0.92, 0.1), dark, 2, layer=L)]),
        node("PlankBottom", (0, -s * 0.36), [shape("Box", (s * 0.92, 0.1), dark, 2, layer=L)]),
        node("Brace", (0, 0), [shape("Box", (s * 0.95, 0.11), dark, 2, layer=L)], rotation=45),
        node("NailTL", (-s * 0.38, s * 0.38), [shape("Circle", (0.06, 0.06), edge, 3, layer=L)]),
        node("NailTR", (s * 0.38, s * 0.38), [shape("Circle", (0.06, 0.06), edge, 3, layer=L)]),
        node("NailBL", (-s * 0.38, -s * 0.38), [shape("Circle", (0.06, 0.06), edge, 3, layer=L)]),
        node("NailBR", (s * 0.38, -s * 0.38), [shape("Circle", (0.06, 0.06), edge, 3, layer=L)]),
    ], layer="Obstacle")


def wheel():
    """A wooden cart wheel that rolls once play starts (listed among the boxes)."""
    L = "Default"
    r = 0.55
    spokes = [node("Spoke%d" % (i + 1), (0, 0), [shape("Box", (2 * r - 0.1, 0.07), "#8E5A2B", 2, layer=L)],
                   rotation=i * 45) for i in range(4)]
    return node("Wheel", (0, 0), [
        {"type": "Rigidbody2D", "bodyType": "Kinematic", "mass": 1.2},
        {"type": "CircleCollider2D", "radius": r},
        {"type": "Wheel"},
    ], [
        node("Tyre", (0, 0), [shape("Circle", (2 * r, 2 * r), "#5E3A1A", 0, outline="#3B230D", outline_width=0.04,
                                    layer=L)]),
        node("Rim", (0, 0), [shape("Circle", (2 * r - 0.16, 2 * r - 0.16), "#E8C48F", 1, layer=L)]),
    ] + spokes + [
        node("Hub", (0, 0), [shape("Circle", (0.24, 0.24), "#8E5A2B", 3, outline="#3B230D", outline_width=0.03,
                                   layer=L)]),
    ], layer="Obstacle")


def edge_block():
    """A wall just beyond a screen edge (right; set side -1 for the left)."""
    return node("EdgeBlock", (0, 0), [
        {"type": "BoxCollider2D", "size": [1.0, 24.0]},
        {"type": "SetPosition", "side": 1.0},
    ], layer="Obstacle")


# --- the guide ------------------------------------------------------------------
#
# What a level shows before its first line (see src/level/level_guide.h): a
# caption, and on the first level a hand that draws the line over the dog. The
# hand is a white cartoon glove with an ink outline and a blue cuff, like the
# pointers of the phone games players know; its origin is the fingertip, where
# the line comes out. Nothing of the guide is solid and nothing takes a touch.

GUIDE_INK = "#2B2D42"
GLOVE = "#FFFFFF"
GLOVE_SHADE = "#DCE2EC"
CUFF = "#3A8DFF"
CUFF_DARK = "#2468C9"
GUIDE_LAYER = "Effects"  # above the bees and the world, below every interface
GUIDE_HAND_ORDER = 30
GUIDE_HAND_SCALE = 1.2  # the glove below is drawn 1.3 units tall; on screen it is about a dog and a half high
GUIDE_CANVAS_ORDER = -1  # under the HUD's canvas (0): its fades and panels cover the caption
GUIDE_LINE = "#0000008C"  # the player's ink, faint: the line the hand draws
GUIDE_LINE_WIDTH = 0.18   # the player's line is this thick (Adjustment.lineThickness)
CAPTION_WIDTH = 940       # canvas units of 1080: the widest a caption runs
CAPTION_HEIGHT = 130      # two lines at most
CAPTION_SIZE = 50
GUIDE_TERM = "Guide/Draw"  # the template's own caption (a level names its own)


def guide_hand():
    """The pointing glove, index finger up, fingertip at the origin, leaning a
    little to the right as a right hand does."""
    # The glove's parts: (name, shape, size, centre, turn in degrees).
    parts = [
        ("Finger", "Capsule", (0.25, 0.66), (0.0, -0.24), 0.0),
        ("Fist", "RoundedBox", (0.56, 0.5), (0.16, -0.76), 0.0),
        ("Thumb", "Capsule", (0.19, 0.42), (-0.12, -0.8), -28.0),
        ("Cuff", "RoundedBox", (0.54, 0.2), (0.17, -1.08), 0.0),
    ]
    kids = []
    for name, kind, size, at, turn in parts:
        corner = 0.2 if name == "Fist" else 0.07
        extra = {"corner": corner} if kind == "RoundedBox" else {}
        color = CUFF if name == "Cuff" else GLOVE
        # An ink silhouette under every part, then the fills: one outline round the whole glove.
        kids.append(node(name + "Rim", at, [shape(kind, size, GUIDE_INK, GUIDE_HAND_ORDER, rotation=turn,
                                                   outline=GUIDE_INK, outline_width=0.05, layer=GUIDE_LAYER,
                                                   **extra)]))
        kids.append(node(name, at, [shape(kind, size, color, GUIDE_HAND_ORDER + 1, rotation=turn,
                                          layer=GUIDE_LAYER, **extra)]))
    # The three folded fingers across the fist, each with a fine crease round it.
    for i, (x, y, w) in enumerate([(0.27, -0.6, 0.34), (0.3, -0.75, 0.36), (0.28, -0.9, 0.32)]):
        kids.append(node("Folded%d" % (i + 1), (x, y), [shape("Capsule", (w, 0.17), GLOVE, GUIDE_HAND_ORDER + 2,
                                                              outline=GUIDE_INK, outline_width=0.03,
                                                              layer=GUIDE_LAYER)]))
    # Shade down the finger's right side, and the cuff's seam.
    kids.append(node("FingerShade", (0.055, -0.3), [shape("Capsule", (0.07, 0.46), GLOVE_SHADE, GUIDE_HAND_ORDER + 2,
                                                          layer=GUIDE_LAYER)]))
    kids.append(node("CuffSeam", (0.17, -1.02), [shape("Box", (0.5, 0.03), CUFF_DARK, GUIDE_HAND_ORDER + 2,
                                                       layer=GUIDE_LAYER)]))
    art = node("Art", (0, 0), children=kids, rotation=-14.0, scale=GUIDE_HAND_SCALE)
    # Authored hidden: the guide shows it when it has a gesture to draw (and
    # the level's picture in the level list never shows it).
    return node("Hand", (0, 0), children=[art], id="guideHand", active=False)


def guide_ripple():
    """The ring that spreads under the fingertip as the hand presses."""
    return node("Ripple", (0, 0), [
        shape("Circle", (0.5, 0.5), "#FFFFFF59", GUIDE_HAND_ORDER - 1, layer=GUIDE_LAYER),
        shape("Circle", (0.5, 0.5), "#FFFFFF00", GUIDE_HAND_ORDER - 1, outline="#FFFFFFE6", outline_width=0.05,
              layer=GUIDE_LAYER),
    ], id="guideRipple", active=False)


def guide_caption():
    """The caption: a pale bubble sized to its text, which the follower shows
    where the guide stands. Nothing of it catches the pointer."""
    label = widget("Label", rect((0.5, 0.5), (0, 0), (CAPTION_WIDTH, CAPTION_HEIGHT)),
                   localized(english(GUIDE_TERM), GUIDE_TERM, CAPTION_SIZE, color=GUIDE_INK, bestFit=True,
                             lineSpacing=0.95), oid="guideLabel")
    bubble = widget("Bubble", rect((0.5, 0.5), (0, 0), (CAPTION_WIDTH, CAPTION_HEIGHT)),
                    [image("#FFFFFFEB", "RoundedRect", 40, outlineWidth=5, outlineColor="#2B2D4233",
                           raycastTarget=False, shadowOffset=[0, 8], shadowColor="#00000026", shadowSoftness=12)],
                    oid="guideBubble")
    art = widget("Art", rect((0, 0), (0, 0), (CAPTION_WIDTH + 80, CAPTION_HEIGHT + 60)), [], [bubble, label],
                 oid="guideCaptionArt", active=False)
    return node("Caption", (0, 0), [{"type": "Canvas", "sortingOrder": GUIDE_CANVAS_ORDER},
                                     {"type": "UIWorldFollower", "_art": "@guideCaptionArt"}], [art],
                id="guideCaption")


def guide():
    line = node("Line", (0, 0), [{"type": "LineRenderer", "useWorldSpace": True, "startWidth": GUIDE_LINE_WIDTH,
                                  "endWidth": GUIDE_LINE_WIDTH, "startColor": GUIDE_LINE, "endColor": GUIDE_LINE,
                                  "sortingLayer": GUIDE_LAYER, "sortingOrder": GUIDE_HAND_ORDER - 2}],
                id="guideLine")
    return node("guide", (0, 0), [
        {"type": "LevelGuide", "hand": "@guideHand", "ripple": "@guideRipple", "trail": "@guideLine",
         "caption": "@guideCaption", "captionLabel": "@guideLabel", "captionBubble": "@guideBubble"},
    ], [line, guide_ripple(), guide_hand(), guide_caption()])


TEMPLATES = [("Bomb", bomb), ("Spider", spider), ("Balloon", balloon), ("BalloonPop", balloon_pop), ("Fan", fan),
             ("Rope", rope), ("Glass", glass), ("Ball", ball), ("Box", box), ("Wheel", wheel),
             ("EdgeBlock", edge_block), ("Guide", guide)]


def main(argv):
    out, _ = outdir.split_out(argv)
    root = os.path.join(out, "Prefabs")
    os.makedirs(root, exist_ok=True)
    for name, fn in TEMPLATES:
        with open(os.path.join(root, name + ".json"), "w") as f:
            json.dump(fn(), f, indent=1)
            f.write("\n")
    print("wrote %d templates" % len(TEMPLATES))


if __name__ == "__main__":
    main(sys.argv[1:])
