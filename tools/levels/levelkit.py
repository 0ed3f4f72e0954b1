"""Building blocks for Inkshield's level assets.

A level is a JSON object tree (see src/platform/assets.h) whose root carries
a `Level` component. This module turns short level descriptions into those
trees, with a consistent flat, bright look: grassy ground, wooden planks,
glowing lava, clear water and steel spikes.
"""

import json
import math
import os
import random

import outdir
import worlds

# World: the camera shows x in [-4.5, 4.5] and y in [-8, 8]; the HUD covers y > 6.2.
HALF_W = 4.5
HALF_H = 8.0

GROUND = "#8D5A3B"
GROUND_DARK = "#6B4029"
GRASS = "#7CCB4B"
GRASS_DARK = "#5AA83A"
PLANK = "#C98B4E"
PLANK_DARK = "#8E5A2B"
STONE = "#9AA5B1"
STONE_DARK = "#6E7A86"
LAVA = "#FF5A1F"
LAVA_GLOW = "#FFC23D"
WATER = "#3FA9F5"
WATER_LIGHT = "#9BD8FF"
SPIKE = "#D9DEE4"
SPIKE_DARK = "#7D8792"

# The palette of the world being drawn (see worlds.py); `use_world` switches it.
P = dict(worlds.WORLDS[0])


def use_world(w):
    """Draw what follows in world w's colours."""
    P.clear()
    P.update(w)


def sprite(shape, size, color, order=0, layer="Default", **kw):
    c = {"type": "SpriteRenderer", "shape": shape, "size": list(size), "color": color,
         "sortingLayer": layer, "sortingOrder": order}
    c.update(kw)
    return c


def box_collider(size, trigger=False, material=None, offset=None):
    c = {"type": "BoxCollider2D", "size": list(size)}
    if trigger:
        c["isTrigger"] = True
    if material:
        c["material"] = material
    if offset:
        c["offset"] = list(offset)
    return c


def obj(name, pos, components=(), children=(), tag=None, layer=None, rotation=0.0, oid=None, **extra):
    o = {"name": name, "position": [round(pos[0], 3), round(pos[1], 3)]}
    if oid:
        o["id"] = oid
    if tag:
        o["tag"] = tag
    if layer:
        o["layer"] = layer
    if rotation:
        o["rotation"] = rotation
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    o.update(extra)
    return o


GRASS_LIP = 0.04  # how far a grass cap overhangs a free edge of its earth
GRASS_UP = 0.04   # grass rises this much above the walkable top (the collider's)
GRASS_DEPTH = 0.32


def ground(x0, x1, top, bottom=-HALF_H - 1.0, name="Ground", lips=(True, True), pad=(0.0, 0.0), visual=True,
           shown_to=None):
    """Solid earth from x0 to x1 with a grass top at y = top.

    `lips`: whether the grass overhangs the left and right edges (only where
    nothing abuts them, or the caps overlap into a lump). `pad` widens the
    collider, not the picture, on the left and right (where it runs on
    hidden inside a neighbour). `visual=False` gives the collider alone, for
    earth drawn as one piece by `land`; `shown_to` ends the picture at that
    height (where it stands on other earth that hides the rest)."""
    w, h = x1 - x0, top - bottom
    cx, cy = (x0 + x1) / 2, (top + bottom) / 2
    cw = round(w + pad[0] + pad[1], 6) if pad != (0.0, 0.0) else w
    collider = box_collider((cw, h), material="GreenObstacle",
                            offset=((pad[1] - pad[0]) / 2, 0) if pad[0] != pad[1] else None)
    if not visual:
        return obj(name, (cx, cy), [collider], layer="Obstacle")
    gl = GRASS_LIP if lips[0] else 0.0
    gr = GRASS_LIP if lips[1] else 0.0
    sh, soff = h, {}
    if shown_to is not None and shown_to > bottom:
        sh = top - shown_to
        soff = {"offset": [0, round((h - sh) / 2, 4)]}
    return obj(name, (cx, cy), [
        sprite("RoundedBox", (w, sh), P["earth"], order=0, cornerRadius=0.18, outlineWidth=0.05, outlineColor=P["earth_dark"],
               **soff),
        collider,
    ], children=earth_layers(w, top, max(bottom, shown_to if shown_to is not None else bottom), cx, cy) + [
        obj("Grass", ((gr - gl) / 2 if gl != gr else 0, h / 2 - 0.12),
            [sprite("RoundedBox", (round(w + gl + gr, 3), GRASS_DEPTH), P["grass"], order=1,
                    cornerRadius=0.14 if gl and gr else 0.06, outlineWidth=0.04, outlineColor=P["grass_dark"])]),
    ], layer="Obstacle")


def earth_layers(w, top, bottom, cx, cy):
    """What the earth of a block w wide shows below its grass: layers of the
    world's soil following the top, and a few stones, all inside the block
    (centred at cx, cy) and drawn over its fill, never beyond it."""
    kids = []
    rng = random.Random("earth-%.2f-%.2f-%.2f" % (cx, top, w))
    inner = w - 0.36
    if inner <= 0.2:
        return kids
    for i, depth in enumerate((0.75, 1.6, 2.7, 4.0)):
        y = top - depth
        if y - 0.12 < bottom + 0.15:
            break
        kids.append(obj("Layer%d" % (i + 1), (0, y - cy), [
            sprite("RoundedBox", (inner, 0.12 + 0.05 * i), P["strata"], order=0, cornerRadius=0.06)]))
    for i in range(max(1, int(w / 1.6))):
        x = rng.uniform(-inner / 2 + 0.15, inner / 2 - 0.15)
        y = top - rng.uniform(0.45, min(3.5, max(0.5, top - bottom - 0.3)))
        if y < bottom + 0.2:
            continue
        r = rng.uniform(0.1, 0.18)
        kids.append(obj("Stone%d" % (i + 1), (x, y - cy), [
            sprite("Ellipse", (r * 2.0, r * 1.3), P["pebble"], order=0)]))
    return kids


def land(profile, bottom=-HALF_H - 1.0, name="Land"):
    """The picture of earth whose top runs along `profile` (points left to right),
    in one piece with one grass strip, so joints between its colliders show no
    seam and no lump. Nothing of it is solid: the colliders come from
    `ground(..., visual=False)` and `hill(..., visual=False)`."""
    pts = [(x, y) for x, y in profile]
    earth = [[pts[0][0], bottom]] + [[x, y] for x, y in pts] + [[pts[-1][0], bottom]]
    top_edge = [[x, y + GRASS_UP] for x, y in pts]
    low_edge = [[x, y + GRASS_UP - GRASS_DEPTH] for x, y in reversed(pts)]
    top_edge[0][0] -= GRASS_LIP
    top_edge[-1][0] += GRASS_LIP
    low_edge[0][0] += GRASS_LIP
    low_edge[-1][0] -= GRASS_LIP
    r3 = lambda ps: [[round(x, 3), round(y, 3)] for x, y in ps]  # noqa: E731
    return obj(name, (0, 0), [
        sprite("Polygon", (1, 1), P["earth"], order=0, points=r3(earth), outlineWidth=0.05, outlineColor=P["earth_dark"]),
    ], children=[
        obj("Grass", (0, 0), [sprite("Polygon", (1, 1), P["grass"], order=1, points=r3(top_edge + low_edge),
                                     outlineWidth=0.04, outlineColor=P["grass_dark"])]),
    ])


def pit_back(x0, x1, top, bottom, name="PitBack"):
    """The far wall of a pit or gap between x0 and x1, from its floor (bottom)
    up to the ground's top: earth seen in the distance, darker and without an
    outline so it never reads as something solid."""
    w, h = x1 - x0, top - bottom
    return obj(name, ((x0 + x1) / 2, (top + bottom) / 2), [
        sprite("Box", (w, h), worlds.mix(P["earth_dark"], "#000000", 0.2), order=-1),
    ], children=[
        obj("Strata", (0, h * 0.5 - 0.35 - 0.45 * i), [sprite("Box", (w, 0.06), worlds.mix(P["earth_dark"], "#000000", 0.35), order=-1)])
        for i in range(max(0, int((h - 0.5) / 0.45)))
    ])


def plank(cx, cy, w, h=0.36, rotation=0.0, name="Plank"):
    return obj(name, (cx, cy), [
        sprite("RoundedBox", (w, h), P["plank"], order=2, cornerRadius=0.1, outlineWidth=0.05, outlineColor=P["plank_dark"]),
        box_collider((w, h), material="YellowObstacle"),
    ], rotation=rotation, layer="Obstacle")


def wall(cx, cy, w, h, name="Wall"):
    return obj(name, (cx, cy), [
        sprite("RoundedBox", (w, h), P["stone"], order=2, cornerRadius=0.12, outlineWidth=0.05, outlineColor=P["stone_dark"]),
        box_collider((w, h), material="GreenObstacle"),
    ], layer="Obstacle")


def lava(x0, x1, top, bottom=-HALF_H - 1.0, name="Lava"):
    w, h = x1 - x0, top - bottom
    cx, cy = (x0 + x1) / 2, (top + bottom) / 2
    bubbles = []
    n = max(2, int(w / 0.7))
    for i in range(n):
        bx = -w / 2 + (i + 0.5) * w / n
        r = 0.12 + 0.06 * ((i * 7) % 3)
        bubbles.append(obj("Bubble", (bx, h / 2 - 0.25 - 0.1 * (i % 2)),
                           [sprite("Circle", (r * 2, r * 2), LAVA_GLOW, order=4)]))
    return obj(name, (cx, cy), [
        sprite("RoundedBox", (w, h), LAVA, order=3, cornerRadius=0.1),
        box_collider((w, h)),
    ], children=bubbles, tag="Lava", layer="Obstacle")


def water(x0, x1, top, bottom=-HALF_H - 1.0, name="Water"):
    w, h = x1 - x0, top - bottom
    cx, cy = (x0 + x1) / 2, (top + bottom) / 2
    waves = []
    n = max(2, int(w / 0.6))
    for i in range(n):
        bx = -w / 2 + (i + 0.5) * w / n
        waves.append(obj("Wave", (bx, h / 2 - 0.06), [sprite("Ellipse", (w / n * 0.9, 0.16), WATER_LIGHT, order=4)]))
    return obj(name, (cx, cy), [
        sprite("RoundedBox", (w, h), WATER + "E6", order=3, cornerRadius=0.1),
        box_collider((w, h)),
    ], children=waves, tag="Water", layer="Obstacle")


def spikes(x0, x1, base, up=True, name="Spikes"):
    """A row of steel spikes standing on y = base (or hanging from it)."""
    w = x1 - x0
    n = max(1, int(round(w / 0.4)))
    tw = w / n
    hgt = 0.45
    sgn = 1 if up else -1
    kids = []
    for i in range(n):
        px = -w / 2 + (i + 0.5) * tw
        pts = [[px - tw / 2, 0], [px + tw / 2, 0], [px, sgn * hgt]]
        if not up:
            pts = [pts[1], pts[0], pts[2]]
        kids.append(obj("Spike", (0, 0), [sprite("Polygon", (1, 1), SPIKE, order=3, points=pts,
                                                 outlineWidth=0.03, outlineColor=SPIKE_DARK)]))
    return obj(name, ((x0 + x1) / 2, base), [box_collider((w, hgt * 0.8), offset=(0, sgn * hgt * 0.4))],
               children=kids, tag="Spike", layer="Obstacle")


def dog(x, y, oid):
    return {"prefab": "Prefabs/Dog", "id": oid, "name": "Dog", "position": [x, y]}


def hive(x, y, name="Hive"):
    return {"prefab": "Prefabs/Hive", "name": name, "position": [x, y],
            "set": {"Branch/SpriteRenderer": {"color": P["bark"], "outlineColor": P["bark_dark"]}}}


def level(n, children, dogs, budget=90, balls=(), boxes=(), bombs=(), winds=()):
    """Level n's asset: its world's backdrop behind the given pieces (drawn
    in that world's colours: call `use_world(worlds.world_of_level(n))` first)."""
    w = worlds.world_of_level(n)
    return {
        "name": "Level%d" % n,
        "position": [0, 0],
        "components": [{
            "type": "Level", "numberPointStar": budget,
            "dogList": ["@" + d for d in dogs],
            "Bombs": ["@" + b for b in bombs],
            "Balls": ["@" + b for b in balls],
            "Boxs": ["@" + b for b in boxes],
            "WindZones": ["@" + w for w in winds],
        }, {"type": "LevelWorld", "path": worlds.path_of(w)}],
        "children": [worlds.backdrop(w, n)] + list(children),
    }


def hint(n, stroke):
    return {
        "name": "Hint%d" % n,
        "position": [0, 0],
        "components": [{"type": "HintDrawing", "stroke": [[round(x, 3), round(y, 3)] for x, y in stroke]}],
    }


# --- stroke shapes for hints ---

def arc(cx, cy, r, a0, a1, step=0.12):
    """Points on a circle from angle a0 to a1 (degrees), spaced about `step` apart."""
    length = abs(math.radians(a1 - a0)) * r
    n = max(2, int(length / step) + 1)
    return [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * i / (n - 1))),
             cy + r * math.sin(math.radians(a0 + (a1 - a0) * i / (n - 1)))) for i in range(n)]


def segment(p0, p1, step=0.12):
    length = math.dist(p0, p1)
    n = max(2, int(length / step) + 1)
    return [(p0[0] + (p1[0] - p0[0]) * i / (n - 1), p0[1] + (p1[1] - p0[1]) * i / (n - 1)) for i in range(n)]


def polyline(*pts, step=0.12):
    out = []
    for a, b in zip(pts, pts[1:]):
        seg = segment(a, b, step)
        out.extend(seg if not out else seg[1:])
    return out


def dome(cx, floor, r, lift=0.12, spread=8.0):
    """An arch over (cx, floor) whose feet stand just above the floor."""
    # Feet a little above the floor so the stroke never cuts into it.
    a0 = 180 - spread
    a1 = spread
    pts = arc(cx, floor + lift - r * math.sin(math.radians(spread)), r, a0, a1)
    return pts


# --- hazards and props (templates written by tools/levels/make_props.py) ---

def _placed(prefab, name, x, y, oid=None, rotation=0.0, sets=None, **extra):
    o = {"prefab": prefab, "name": name, "position": [round(x, 3), round(y, 3)]}
    if oid:
        o["id"] = oid
    if rotation:
        o["rotation"] = rotation
    if sets:
        o["set"] = sets
    o.update(extra)
    return o


def bomb(x, y, oid, fuse=5.0):
    """A bomb; list its id in the level's bombs. Blows up when its fuse ends
    (dogs within 2 units go) or at once in lava, water or on spikes (10)."""
    sets = {"BombController": {"_duration": fuse}} if fuse != 5.0 else None
    return _placed("Prefabs/Bomb", "Bomb", x, y, oid, sets=sets)


SPIDER_THREAD_UP = 0.2  # where the template's thread starts above the spider


def spider(x, y, oid, limit=-4.5, hangs_from=None):
    """A spider on its thread; list its id among the balls. It drops at play
    start down to `limit` or to the first thing it touches. `hangs_from`: the
    height of the underside of what its thread is tied to (a branch), so the
    level's picture draws the thread up to it too."""
    sets = {"Spider": {"limitY": limit}}
    if hangs_from is not None:
        sets["Thread/HangingThread"] = {"length": round(hangs_from - y - SPIDER_THREAD_UP, 3)}
    return _placed("Prefabs/Spider", "Spider", x, y, oid, sets=sets)


def balloon(x, y, oid=None, points=()):
    """A balloon; bees and spikes burst it, and `points` (ids) go with it.
    Listed among the balls it floats up once play starts."""
    sets = {"BalloonController": {"points": ["@" + p for p in points]}} if points else None
    return _placed("Prefabs/Balloon", "Balloon", x, y, oid, sets=sets)


def fan(x, y, oid, rotation=0.0, speed=4.0):
    """A fan blowing along its local +x (rotation turns it); list its id in
    the level's wind zones."""
    sets = {"WindZone": {"moveSpeed": speed}} if speed != 4.0 else None
    return _placed("Prefabs/Fan", "Fan", x, y, oid, rotation=rotation, sets=sets)


def rope(x, y, name="Rope", counter=False):
    """A log on a rope swinging from the pivot (x, y), 40 degrees each way."""
    sets = {"HangingRope": {"counterRotate": True}} if counter else {}
    sets["Beam/SpriteRenderer"] = {"color": P["bark"], "outlineColor": P["bark_dark"]}
    return _placed("Prefabs/Rope", name, x, y, sets=sets)


def glass(x, y, rotation=0.0, name="Glass", oid=None, stretch=1.0):
    """A 2.2 x 0.22 glass pane (`stretch` times as long); the dog, a bee or the
    line touching it breaks it in 2 s."""
    extra = {"scale": [stretch, 1.0]} if stretch != 1.0 else {}
    return _placed("Prefabs/Glass", name, x, y, oid, rotation=rotation, **extra)


def throne_ball(x, y, oid):
    """A heavy spiked ball that hurts the dog; list its id among the balls."""
    return _placed("Prefabs/Ball", "ThroneBall", x, y, oid)


def crate(x, y, oid, rotation=0.0):
    """A 0.9 wooden crate; list its id among the boxes."""
    return _placed("Prefabs/Box", "Box", x, y, oid, rotation=rotation)


def cart_wheel(x, y, oid):
    """A wooden wheel (radius 0.55) that rolls; list its id among the boxes."""
    return _placed("Prefabs/Wheel", "Wheel", x, y, oid)


def edge_block(side):
    """A wall just beyond the left (-1) or right (1) screen edge."""
    return _placed("Prefabs/EdgeBlock", "EdgeLeft" if side < 0 else "EdgeRight", 0, 0,
                   sets={"SetPosition": {"side": float(side)}})




def english(term):
    """The English text of a phrase (assets/Localization/English.json), which a
    caption keeps on its label as scene data does."""
    with open(os.path.join(outdir.SOURCE_ASSETS, "Localization", "English.json"), encoding="utf-8") as f:
        return json.load(f)[term]


GUIDE_CAPTION_HALF_H = 0.55  # world units: half the height a guide's caption takes on screen


def guide(term, at_y, gesture=None):
    """The level's guide (template Prefabs/Guide, see tools/levels/make_props.py):
    the caption of phrase `term` (assets/Localization) shown across the screen at
    height `at_y`, and with `gesture` (world points) a hand that draws that line
    over and over. The HUD hides it when play starts; it has no collider and
    takes no touch. Add it last, after every piece of the level."""
    sets = {"Caption/Art/Label/Text": {"text": english(term)}, "Caption/Art/Label/UILocalizedText": {"Term": term}}
    if gesture:
        sets["LevelGuide"] = {"gesture": [[round(x, 3), round(y, 3)] for x, y in gesture]}
    return _placed("Prefabs/Guide", "guide", 0.0, at_y, sets=sets)


BRANCH_THICK = 0.26


def branch_underside(y):
    """Height of the underside of a `tree_branch` at height y."""
    return y - BRANCH_THICK / 2


def tree_branch(side, y, tip_x, floor, name="Tree"):
    """A tree at the left (-1) or right (1) screen edge standing on `floor`,
    with a branch at height y reaching out to x = tip_x (what a spider hangs from)."""
    tx = side * (HALF_W - 0.3)
    trunk_h = y + 0.6 - floor
    branch_w = abs(tip_x - tx) + 0.2
    bx = (tx + tip_x) / 2
    leaves = []
    for i, (dx, dy, r) in enumerate([(-0.35, 0.15, 0.55), (0.3, 0.25, 0.6), (0.0, 0.6, 0.6), (-side * 0.7, 0.1, 0.45)]):
        leaves.append(obj("Leaves%d" % (i + 1), (tx + dx, y + 0.7 + dy),
                          [sprite("Circle", (2 * r, 2 * r), P["leaf"], order=6, outlineWidth=0.05, outlineColor=P["leaf_dark"])]))
    # The trunk's picture runs on below the grass, behind the earth, so the
    # tree grows out of the ground instead of standing on a rounded foot;
    # its collider starts at the floor as before.
    sunk = 0.5
    trunk = obj("Trunk", (tx, floor + trunk_h / 2), [
        sprite("RoundedBox", (0.55, trunk_h + sunk), P["bark"], order=-1, cornerRadius=0.12, outlineWidth=0.05,
               outlineColor=P["bark_dark"], offset=[0, -sunk / 2]),
        box_collider((0.55, trunk_h)),
    ], children=[
        obj("Root", (side * -0.3, -trunk_h / 2 + 0.05), [
            sprite("Polygon", (1, 1), P["bark"], order=-1, outlineWidth=0.05, outlineColor=P["bark_dark"],
                   points=[[side * 0.32, 0.35], [side * 0.32, -0.2], [side * -0.18, -0.2]])]),
    ], layer="Obstacle")
    branch = obj("Branch", (bx, y), [
        sprite("RoundedBox", (branch_w, BRANCH_THICK), P["bark"], order=2, cornerRadius=0.12, outlineWidth=0.05,
               outlineColor=P["bark_dark"]),
        box_collider((branch_w, BRANCH_THICK)),
    ], children=[obj("Leaf", ((tip_x - bx) * 0.8, 0.18), [sprite("Ellipse", (0.34, 0.16), P["leaf"], order=3,
                                                                  outlineWidth=0.03, outlineColor=P["leaf_dark"])],
                     rotation=20 * side)], layer="Obstacle")
    return obj(name, (0, 0), children=[trunk, branch] + leaves)


def hill(x0, y0, x1, y1, bottom=-HALF_H - 1.0, name="Hill", visual=True):
    """Earth whose grassy top slopes from (x0, y0) to (x1, y1), down to `bottom`
    (`visual=False`: the collider alone, the picture drawn by `land`)."""
    pts = [[x0, bottom], [x1, bottom], [x1, y1], [x0, y0]]
    cx = (x0 + x1) / 2
    local = [[round(px - cx, 3), round(py, 3)] for px, py in pts]
    ang = math.degrees(math.atan2(y1 - y0, x1 - x0))
    length = math.hypot(x1 - x0, y1 - y0)
    if not visual:
        return obj(name, (cx, 0), [{"type": "PolygonCollider2D", "points": local, "material": "GreenObstacle"}],
                   layer="Obstacle")
    return obj(name, (cx, 0), [
        sprite("Polygon", (1, 1), P["earth"], order=0, points=local, outlineWidth=0.05, outlineColor=P["earth_dark"]),
        {"type": "PolygonCollider2D", "points": local, "material": "GreenObstacle"},
    ], children=[
        obj("Grass", (0, (y0 + y1) / 2 - 0.1), [sprite("RoundedBox", (length + 0.06, 0.3), P["grass"], order=1,
                                                         cornerRadius=0.14, outlineWidth=0.04,
                                                         outlineColor=P["grass_dark"])], rotation=ang),
    ], layer="Obstacle")
