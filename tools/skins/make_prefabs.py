#!/usr/bin/env python3
"""Writes the templates of the level's living things: assets/Prefabs/Bee.json,
Hive.json, Dog.json and DeathFx.json.

    python3 tools/skins/make_prefabs.py
"""

import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from shapes import clip, move, node, rgba, scale, shape  # noqa: E402

INK = "#2B2118"

# --- the bee: drawn facing its local up, stinger at local down ---
BEE_LOOK_SCALE = 1.2  # the drawing below is about 0.35 units long before this
BEE_RADIUS = 0.15
# Under the steering force of 10 a bee of mass 0.5 with drag 5 cruises at
# about 10 / (0.5 x 5) = 4 units per second, a little slower than its charge
# (5), and turns within a fifth of a second: a swarm that swirls but keeps up.
BEE_MASS = 0.5
BEE_DRAG = 5.0


def bee():
    L = "Foreground"
    body = [
        node("Stinger", (0, 0), [shape("Polygon", (1, 1), INK, 1, points=[(-0.032, -0.125), (0.032, -0.125),
                                                                            (0, -0.215)], layer=L)]),
        node("BeeBody", (0, 0), [shape("Ellipse", (0.22, 0.3), "#FFD23F", 2, outline=INK, outline_width=0.022,
                                       layer=L)]),
        node("StripeUpper", (0, -0.025), [shape("RoundedBox", (0.2, 0.045), INK, 3, corner=0.02, layer=L)]),
        node("StripeLower", (0, -0.095), [shape("RoundedBox", (0.14, 0.04), INK, 3, corner=0.02, layer=L)]),
        node("BeeHead", (0, 0.15), [shape("Circle", (0.13, 0.13), INK, 4, layer=L)],
             [node("EyeLeft", (-0.03, 0.02), [shape("Circle", (0.036, 0.036), "#FFFFFF", 5, layer=L)]),
              node("EyeRight", (0.03, 0.02), [shape("Circle", (0.036, 0.036), "#FFFFFF", 5, layer=L)])]),
        node("AntennaLeft", (-0.035, 0.235), [shape("Capsule", (0.018, 0.08), INK, 3, layer=L)], rotation=22),
        node("AntennaRight", (0.035, 0.235), [shape("Capsule", (0.018, 0.08), INK, 3, layer=L)], rotation=-22),
        node("WingLeft", (-0.1, 0.05), [shape("Ellipse", (0.17, 0.11), rgba("#FFFFFF", 0.85), 6, outline="#9CC9E8",
                                              outline_width=0.016, layer=L)], rotation=28),
        node("WingRight", (0.1, 0.05), [shape("Ellipse", (0.17, 0.11), rgba("#FFFFFF", 0.85), 6, outline="#9CC9E8",
                                               outline_width=0.016, layer=L)], rotation=-28),
    ]
    return node("Bee", (0, 0), [
        {"type": "Rigidbody2D", "bodyType": "Dynamic", "mass": BEE_MASS, "gravityScale": 0.0, "drag": BEE_DRAG,
         "angularDrag": 5.0, "freezeRotation": True},
        {"type": "CircleCollider2D", "radius": BEE_RADIUS},
        {"type": "AudioSource", "clip": "bee_buzz", "loop": True, "playOnAwake": True, "volume": 1.0,
         "shared": True, "gain": 0.5},
        {"type": "BeeController", "deathVfx": "Prefabs/DeathFx"},
    ], [node("Look", (0, 0), children=body, scale=BEE_LOOK_SCALE)], tag="Bee", layer="Bee")


# --- the hive: stacked rings of honey comb with a dark entrance ---

def hive():
    L = "Default"
    honey, honey2, edge = "#F4B942", "#E9A62F", "#A8691C"
    rings = [(0.5, 0.26, 0.56), (0.82, 0.3, 0.32), (1.02, 0.32, 0.04), (0.92, 0.3, -0.24), (0.62, 0.26, -0.48)]
    kids = [
        node("Branch", (0.05, 0.8), [shape("RoundedBox", (1.3, 0.11), "#8E5A2B", 1, corner=0.05, outline="#5E3A1A",
                                           outline_width=0.022, layer=L)],
             [node("Leaf", (0.5, 0.08), [shape("Ellipse", (0.26, 0.12), "#7CCB4B", 2, outline="#4E8F2E",
                                               outline_width=0.018, layer=L)], rotation=25)]),
        node("Stem", (0, 0.71), [shape("RoundedBox", (0.08, 0.14), "#8E5A2B", 2, corner=0.03, layer=L)]),
    ]
    # Lower rings are drawn over the ones above them, like stacked straw.
    for i, (w, h, y) in enumerate(rings):
        kids.append(node("Ring%d" % (i + 1), (0, y), [shape("RoundedBox", (w, h), honey if i % 2 == 0 else honey2,
                                                            3 + i, corner=h / 2, outline=edge, outline_width=0.03,
                                                            layer=L)],
                         [node("Shine%d" % (i + 1), (-w * 0.22, h * 0.16),
                               [shape("Ellipse", (w * 0.3, h * 0.28), rgba("#FFFFFF", 0.3), 3 + i, layer=L)])]))
    kids.append(node("Entrance", (0.02, -0.12), [shape("Ellipse", (0.28, 0.2), "#3B230D", 9, outline=edge,
                                                       outline_width=0.025, layer=L)]))
    kids.append(node("Drip", (0.3, -0.58), [shape("Ellipse", (0.08, 0.12), "#FFB21E", 9, outline=edge,
                                                  outline_width=0.018, layer=L)]))
    return node("Hive", (0, 0), [{"type": "BeeCellular", "beePrefabs": "Prefabs/Bee"}], kids)


# --- the dog: body and colliders; the look is the worn skin, added at play ---

def dog():
    return node("Dog", (0, 0), [
        # Still until play starts; the level controller makes it dynamic.
        {"type": "Rigidbody2D", "bodyType": "Kinematic", "mass": 2.0, "freezeRotation": True},
        # Trunk and legs (the feet rest 0.55 below the dog's centre) and the head.
        {"type": "BoxCollider2D", "size": [1.0, 0.72], "offset": [-0.02, -0.19]},
        {"type": "CircleCollider2D", "radius": 0.27, "offset": [0.3, 0.24]},
        {"type": "DogController", "deathVfx": "Prefabs/DeathFx"},
    ], tag="Dog", layer="Character")


# --- the death effect: a poof of puffs flying apart ---

def death_fx():
    L = "Effects"
    puffs, tracks = [], []
    d = 0.7
    n = 7
    for i in range(n):
        a = math.radians(90 + i * 360 / n)
        dist = 0.3 + 0.06 * (i % 2)
        start = (0.06 * math.cos(a), 0.06 * math.sin(a))
        end = ((dist - 0.06) * math.cos(a), (dist - 0.06) * math.sin(a))
        size = 0.36 if i % 2 == 0 else 0.3
        name = "Puff%d" % (i + 1)
        puffs.append(node(name, start, [shape("Circle", (size, size), "#FFF4DE", 2, outline="#E3CFA8",
                                              outline_width=0.025, layer=L)], scale=0.5))
        tracks.append(move(name, [(0, (0, 0)), (d * 0.6, end), (d, (end[0] * 1.1, end[1] * 1.1))], ease="outQuad"))
        tracks.append(scale(name, [(0, (1, 1)), (d * 0.3, (2.0, 2.0)), (d * 0.7, (1.5, 1.5)), (d, (0.05, 0.05))]))
    drops = []
    for i in range(5):
        a = math.radians(20 + i * 35)
        name = "Drop%d" % (i + 1)
        drops.append(node(name, (0, 0), [shape("Circle", (0.08, 0.08), "#8FD0FF", 3, outline="#3C9AD6",
                                               outline_width=0.016, layer=L)], scale=0.6))
        end = (0.7 * math.cos(a), 0.55 * math.sin(a))
        tracks.append(move(name, [(0, (0, 0)), (d * 0.5, end), (d, (end[0] * 1.2, end[1] * 0.6))], ease="outQuad"))
        tracks.append(scale(name, [(0, (1, 1)), (d * 0.5, (1.2, 1.2)), (d, (0.05, 0.05))]))
    core = node("Flash", (0, 0), [shape("Circle", (0.5, 0.5), rgba("#FFFFFF", 0.9), 4, layer=L)], scale=0.3)
    tracks.append(scale("Flash", [(0, (1, 1)), (d * 0.2, (3.0, 3.0)), (d * 0.45, (0.05, 0.05)), (d, (0.05, 0.05))]))
    return node("DeathFx", (0, 0), [
        {"type": "FxHandler", "_duration": d + 0.05},
        {"type": "SkeletonAnimation", "sortingLayer": L, "sortingOrder": 0, "startAnimation": "poof",
         "animations": {"poof": clip(d, tracks, loop=False)}},
    ], puffs + drops + [core])


def main():
    root = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "Prefabs")
    os.makedirs(root, exist_ok=True)
    for name, fn in [("Bee", bee), ("Hive", hive), ("Dog", dog), ("DeathFx", death_fx)]:
        with open(os.path.join(root, name + ".json"), "w") as f:
            json.dump(fn(), f, indent=1)
            f.write("\n")
    print("wrote 4 templates")


if __name__ == "__main__":
    main()
