"""The worlds the levels travel through: six looks, each spanning whole
groups of levels, drawn in the flat vector style of the rest of the game.

A world is a palette (sky gradient, earth and grass, wood, stone, bark and
leaves) and a backdrop: a far layer, a near layer, a sun or a moon, clouds
or stars. The level generators draw every level's ground and props with its
world's palette and put the backdrop into the level asset itself, so the
level, its picture and the world map agree; `write_assets` writes
assets/Worlds/<Name>.json (what the game reads of a world, see
src/level/world_theme.h) and the list assets/Worlds/Worlds.json.

Nothing of a backdrop is solid, and none of it looks like something solid:
its layers are paler than the ground in front of them and have no outlines.
"""

import json
import math
import os
import random

HALF_W = 4.5
HALF_H = 8.0

# Levels of a group: 10 each; the worlds take whole groups.
WORLDS = [
    {
        "name": "Meadow", "title": "Sunny Meadow", "groups": (0, 3),
        "sky": ("#8FD3FF", "#D8F1FF"), "sun": "#FFF1A8", "cloud": "#FFFFFFCC",
        "far": ("hills", "#B9E4A0"), "near": ("bushes", "#9BD67E"),
        "earth": "#8D5A3B", "earth_dark": "#6B4029", "strata": "#7A4B30", "pebble": "#A0704E",
        "grass": "#7CCB4B", "grass_dark": "#5AA83A",
        "plank": "#C98B4E", "plank_dark": "#8E5A2B", "stone": "#9AA5B1", "stone_dark": "#6E7A86",
        "bark": "#8E5A2B", "bark_dark": "#5E3A1A", "leaf": "#6CC04A", "leaf_dark": "#4E8F2E",
        "accent": "#FFC23D",
    },
    {
        "name": "Beach", "title": "Seaside Sands", "groups": (4, 7),
        "sky": ("#5EC8F2", "#FFE9C2"), "sun": "#FFE27A", "cloud": "#FFFFFFD9",
        "far": ("dunes", "#F3D9A6"), "near": ("palms", "#8FCB9B"),
        "earth": "#D9A55F", "earth_dark": "#A8753A", "strata": "#C8914C", "pebble": "#F0C98A",
        "grass": "#F3D38C", "grass_dark": "#C9A05A",
        "plank": "#D9A066", "plank_dark": "#8E5A2B", "stone": "#C7B9A5", "stone_dark": "#8C7B64",
        "bark": "#A0703F", "bark_dark": "#6B4620", "leaf": "#5CBF6A", "leaf_dark": "#3E8A4B",
        "accent": "#FF8A3D",
    },
    {
        "name": "Autumn", "title": "Autumn Woods", "groups": (8, 11),
        "sky": ("#F5B56B", "#FDE7C4"), "sun": "#FFD98A", "cloud": "#FFF4E6CC",
        "far": ("hills", "#E3B07A"), "near": ("trees", "#D98B4F"),
        "earth": "#7A4A2E", "earth_dark": "#55301B", "strata": "#693D24", "pebble": "#93603F",
        "grass": "#C9A43B", "grass_dark": "#9C7C22",
        "plank": "#B87444", "plank_dark": "#7A4520", "stone": "#A39B92", "stone_dark": "#6F665D",
        "bark": "#6B4226", "bark_dark": "#452814", "leaf": "#E8772E", "leaf_dark": "#B5521A",
        "accent": "#E8772E",
    },
    {
        "name": "Desert", "title": "Dune Desert", "groups": (12, 15),
        "sky": ("#F2A65A", "#FFE2A8"), "sun": "#FFF4C2", "cloud": "#FFF7E0AA",
        "far": ("mesas", "#E8B98A"), "near": ("cacti", "#B9C98A"),
        "earth": "#C98A4B", "earth_dark": "#96602D", "strata": "#B5773D", "pebble": "#DDA468",
        "grass": "#E7B872", "grass_dark": "#B98843",
        "plank": "#B98752", "plank_dark": "#7D5430", "stone": "#C9A27E", "stone_dark": "#8E6A4B",
        "bark": "#8A6440", "bark_dark": "#5A3E22", "leaf": "#7FAE55", "leaf_dark": "#557D33",
        "accent": "#FF9F43",
    },
    {
        "name": "Snow", "title": "Snowy Peaks", "groups": (16, 19),
        "sky": ("#7FA8D9", "#E4F1FB"), "sun": "#FFFFFF", "cloud": "#F4F8FCDD",
        "far": ("mountains", "#C3D5EA"), "near": ("pines", "#9DB8C9"),
        "earth": "#6F6A78", "earth_dark": "#4C4756", "strata": "#625D6B", "pebble": "#8B8696",
        "grass": "#F7FBFF", "grass_dark": "#A9C4DD",
        "plank": "#B08A6A", "plank_dark": "#6E5239", "stone": "#B4C2D0", "stone_dark": "#7A8A9B",
        "bark": "#6E5239", "bark_dark": "#45321F", "leaf": "#3F7F5E", "leaf_dark": "#2A5A41",
        "accent": "#74C0FC",
    },
    {
        "name": "Night", "title": "Starry Night", "groups": (20, 22),
        "sky": ("#34477F", "#9583C6"), "sun": "#FFF6D6", "cloud": "#FFFFFF1F",
        "far": ("hills", "#6A5F9E"), "near": ("bushes", "#55608E"),
        "earth": "#5A4232", "earth_dark": "#3B2A1F", "strata": "#4E3829", "pebble": "#6E5442",
        "grass": "#4FA86A", "grass_dark": "#347A4A",
        "plank": "#A8754A", "plank_dark": "#6B4523", "stone": "#8A93A6", "stone_dark": "#5B6377",
        "bark": "#6B4A30", "bark_dark": "#3F2A19", "leaf": "#3E8A5A", "leaf_dark": "#28603D",
        "accent": "#B197FC", "night": True,
    },
]


def world_of_level(n):
    g = (n - 1) // 10
    for w in WORLDS:
        if w["groups"][0] <= g <= w["groups"][1]:
            return w
    raise ValueError("level %d is in no world" % n)


def path_of(w):
    return "Worlds/" + w["name"]


# --- colours ----------------------------------------------------------------------

def _rgb(h):
    h = h.lstrip("#")
    return [int(h[i:i + 2], 16) for i in (0, 2, 4)]


def mix(a, b, t):
    ra, rb = _rgb(a), _rgb(b)
    return "#%02X%02X%02X" % tuple(round(x + (y - x) * t) for x, y in zip(ra, rb))


# --- the backdrop -----------------------------------------------------------------

LAYER = "Background"
SKY_BANDS = 14
WIDE = 14.0  # wider than any phone's view at this height


def _spr(shape, size, color, order, **kw):
    c = {"type": "SpriteRenderer", "shape": shape, "size": [round(size[0], 3), round(size[1], 3)], "color": color,
         "sortingLayer": LAYER, "sortingOrder": order}
    c.update(kw)
    return c


def _o(name, pos, comps=(), kids=()):
    o = {"name": name, "position": [round(pos[0], 3), round(pos[1], 3)]}
    if comps:
        o["components"] = list(comps)
    if kids:
        o["children"] = list(kids)
    return o


def _poly(name, pts, color, order):
    return _o(name, (0, 0), [_spr("Polygon", (1, 1), color, order,
                                  points=[[round(x, 3), round(y, 3)] for x, y in pts])])


def _sky(w):
    top, bottom = w["sky"]
    y0, y1 = -HALF_H - 1.0, HALF_H + 0.5
    h = (y1 - y0) / SKY_BANDS
    bands = []
    for i in range(SKY_BANDS):
        t = i / (SKY_BANDS - 1)
        bands.append(_o("Band%d" % (i + 1), (0, y1 - h * (i + 0.5)),
                        [_spr("Box", (WIDE, h + 0.02), mix(top, bottom, t), 0)]))
    return _o("Sky", (0, 0), kids=bands)


def _sun(w, rng):
    kids = []
    if w.get("night"):
        kids.append(_o("Moon", (-2.9, 5.2), [_spr("Circle", (1.3, 1.3), w["sun"], 1)],
                       [_o("Shade", (0.32, 0.18), [_spr("Circle", (1.1, 1.1), mix(w["sky"][0], w["sky"][1], 0.2), 1)])]))
        for i in range(26):
            x, y = rng.uniform(-4.4, 4.4), rng.uniform(-1.0, 7.8)
            r = rng.choice([0.05, 0.07, 0.09])
            kids.append(_o("Star%d" % (i + 1), (x, y), [_spr("Circle", (r, r), "#FFF6D6CC", 1)]))
    else:
        kids.append(_o("Sun", (-2.9, 5.2), [_spr("Circle", (1.6, 1.6), w["sun"], 1)],
                       [_o("Glow", (0, 0), [_spr("Circle", (2.3, 2.3), w["sun"] + "40", 1)])]))
        for i, (x, y, cw) in enumerate([(2.4, 5.6, 2.4), (-1.2, 2.6, 1.8), (3.4, 0.8, 1.4), (-3.6, -0.6, 1.6)]):
            kids.append(_o("Cloud%d" % (i + 1), (x, y), [_spr("Capsule", (cw, cw * 0.36), w["cloud"], 2)],
                           [_o("Puff", (-cw * 0.12, cw * 0.14), [_spr("Circle", (cw * 0.4, cw * 0.4), w["cloud"], 2)])]))
    return _o("Lights", (0, 0), kids=kids)


def _far(w, rng):
    kind, col = w["far"]
    kids = []
    dark = mix(col, w["sky"][1], -0.0)
    if kind == "hills":
        for i, (x, wd) in enumerate([(-3.6, 6.5), (0.6, 7.5), (4.2, 6.0)]):
            c = col if i % 2 == 0 else mix(col, w["sky"][1], 0.25)
            kids.append(_o("Hill%d" % (i + 1), (x, -4.6), [_spr("Ellipse", (wd, wd * 0.62), c, 3)]))
    elif kind == "dunes":
        # Pale sand dunes, one behind the other (no sea: water in a level is always something that matters).
        # Even the nearest is hazed toward the sky and sits low, so that its top never reads as a sand
        # step of the same colour as the ground just above a level's floor.
        for i, (x, wd, y) in enumerate([(-3.0, 7.0, -4.2), (2.8, 6.5, -4.5), (0.0, 8.0, -5.7)]):
            c = mix(col, w["sky"][1], 0.5 if i < 2 else 0.3)
            kids.append(_o("Dune%d" % (i + 1), (x, y), [_spr("Ellipse", (wd, wd * 0.42), c, 3)]))
    elif kind == "mesas":
        for i, (x, wd, ht) in enumerate([(-3.2, 2.6, 2.4), (0.9, 1.8, 3.2), (3.8, 2.4, 2.0)]):
            kids.append(_poly("Mesa%d" % (i + 1), [(x - wd / 2 - 0.4, -5.0), (x + wd / 2 + 0.4, -5.0),
                                                   (x + wd / 2, -5.0 + ht), (x - wd / 2, -5.0 + ht)],
                              col if i != 1 else mix(col, w["sky"][1], 0.3), 3))
        for i, (x, wd) in enumerate([(-1.5, 6.5), (3.0, 6.0)]):
            kids.append(_o("Dune%d" % (i + 1), (x, -4.9), [_spr("Ellipse", (wd, wd * 0.35), mix(col, "#F6D7A0", 0.5), 4)]))
    elif kind == "mountains":
        for i, (x, wd, ht) in enumerate([(-3.0, 5.0, 4.6), (1.2, 6.0, 5.6), (4.6, 4.4, 3.8)]):
            base = -5.0
            c = col if i != 1 else mix(col, w["sky"][1], 0.35)
            kids.append(_poly("Peak%d" % (i + 1), [(x - wd / 2, base), (x + wd / 2, base), (x, base + ht)], c, 3))
            f = 0.28  # snow cap: the top share of the peak
            kids.append(_poly("Cap%d" % (i + 1), [(x - wd / 2 * f, base + ht * (1 - f)), (x + wd / 2 * f, base + ht * (1 - f)),
                                                  (x, base + ht)], "#F7FBFF", 3))
    return _o("Far", (0, 0), kids=kids)


def _near(w, rng):
    kind, col = w["near"]
    kids = []
    spots = [-3.9, -2.1, 0.2, 2.4, 4.0]
    for i, x in enumerate(spots):
        x += rng.uniform(-0.4, 0.4)
        base = -4.9 + rng.uniform(-0.3, 0.3)
        c = col if i % 2 == 0 else mix(col, w["sky"][1], 0.2)
        name = "%s%d" % (kind.capitalize(), i + 1)
        if kind == "bushes":
            r = rng.uniform(0.9, 1.4)
            kids.append(_o(name, (x, base), [_spr("Ellipse", (r * 2.2, r * 1.3), c, 5)],
                           [_o("Top", (r * 0.4, r * 0.4), [_spr("Circle", (r * 1.2, r * 1.2), c, 5)])]))
        elif kind == "trees":
            h = rng.uniform(1.6, 2.4)
            kids.append(_o(name, (x, base), [_spr("Box", (0.22, h), mix(w["bark"], w["sky"][1], 0.4), 5,
                                                  offset=[0, h / 2])],
                           [_o("Crown", (0, h), [_spr("Circle", (1.5, 1.5), c, 5)]),
                            _o("Crown2", (0.45, h - 0.35), [_spr("Circle", (1.0, 1.0), mix(c, "#C0392B", 0.2), 5)])]))
        elif kind == "palms":
            h = rng.uniform(2.2, 3.0)
            lean = rng.choice([-12, 12])
            fronds = [_o("Frond%d" % (k + 1), (0, h), [_spr("Ellipse", (1.3, 0.3), c, 5, offset=[0.55, 0])],
                         ) for k in range(5)]
            for k, f in enumerate(fronds):
                f["rotation"] = -20 + k * 55
            trunk = _o(name, (x, base), [_spr("Capsule", (0.2, h), mix("#B58A5A", w["sky"][1], 0.3), 5,
                                              offset=[0, h / 2])], fronds)
            trunk["rotation"] = lean
            kids.append(trunk)
        elif kind == "cacti":
            h = rng.uniform(1.2, 2.0)
            kids.append(_o(name, (x, base), [_spr("Capsule", (0.36, h), c, 5, offset=[0, h / 2])],
                           [_o("ArmL", (-0.3, h * 0.55), [_spr("Capsule", (0.22, 0.6), c, 5)]),
                            _o("ArmR", (0.3, h * 0.7), [_spr("Capsule", (0.22, 0.5), c, 5)])]))
        elif kind == "pines":
            h = rng.uniform(2.0, 2.8)
            tiers = []
            for k in range(3):
                y = h * (0.25 + 0.28 * k)
                wd = 1.3 - 0.3 * k
                tiers.append(_poly("Tier%d" % (k + 1), [(-wd / 2, y), (wd / 2, y), (0, y + h * 0.4)], c, 5))
                tiers.append(_poly("Snow%d" % (k + 1), [(-wd * 0.18, y + h * 0.29), (wd * 0.18, y + h * 0.29),
                                                        (0, y + h * 0.4)], "#F7FBFFCC", 5))
            kids.append(_o(name, (x, base), [_spr("Box", (0.16, h * 0.4), mix(w["bark"], w["sky"][1], 0.4), 5,
                                                  offset=[0, h * 0.2])], tiers))
    if w["name"] == "Snow":
        for i in range(30):
            kids.append(_o("Flake%d" % (i + 1), (rng.uniform(-4.4, 4.4), rng.uniform(-4.0, 7.5)),
                           [_spr("Circle", (0.08, 0.08), "#FFFFFFB3", 6)]))
    return _o("Near", (0, 0), kids=kids)


def backdrop(w, n):
    """The level's backdrop in world w: sky, sun or moon, far and near layers.
    Seeded by the level number, so each level's backdrop differs a little."""
    rng = random.Random("backdrop-%d" % n)
    return _o("Backdrop", (0, 0), kids=[_sky(w), _sun(w, rng), _far(w, rng), _near(w, rng)])


# --- the game's view of a world ------------------------------------------------------

def world_asset(w):
    g0, g1 = w["groups"]
    return {"title": w["title"], "skyTop": w["sky"][0], "skyBottom": w["sky"][1], "ground": w["earth"],
            "grass": w["grass"], "accent": w["accent"], "firstLevel": g0 * 10 + 1, "lastLevel": g1 * 10 + 10,
            "palette": palette_asset(w)}


def palette_asset(w):
    """The colours a level of world w is drawn in, for the pieces the game
    builds itself (levels that players make and share): the same earth,
    wood, stone and bark as the generated levels, and the hazards' colours,
    which are the same in every world."""
    from levelkit import LAVA, LAVA_GLOW, WATER, WATER_LIGHT, SPIKE, SPIKE_DARK
    keys = ("earth", "earth_dark", "strata", "grass", "grass_dark", "plank", "plank_dark", "stone", "stone_dark",
            "bark", "bark_dark", "leaf", "leaf_dark")
    out = {k: w[k] for k in keys}
    out.update({"lava": LAVA, "lava_glow": LAVA_GLOW, "water": WATER, "water_light": WATER_LIGHT, "spike": SPIKE,
                "spike_dark": SPIKE_DARK})
    return out


def write_assets(root):
    d = os.path.join(root, "Worlds")
    os.makedirs(d, exist_ok=True)
    for w in WORLDS:
        with open(os.path.join(d, w["name"] + ".json"), "w") as f:
            json.dump(world_asset(w), f, indent=1)
            f.write("\n")
    with open(os.path.join(d, "Worlds.json"), "w") as f:
        json.dump({"worlds": [path_of(w) for w in WORLDS]}, f, indent=1)
        f.write("\n")
