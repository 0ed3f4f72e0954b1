#!/usr/bin/env python3
"""Generates Inkshield's levels 21 to 230 (groups 2 to 22) and their first hints.

    python3 tools/levels/generate_levels.py              # every level 21-230
    python3 tools/levels/generate_levels.py 21-30 45     # some of them
    python3 tools/levels/generate_levels.py --check      # only the layout check
    python3 tools/levels/generate_levels.py --out DIR    # into another assets folder

--out writes DIR/Levels and DIR/Hint instead of the source tree's assets (a
hint already there is kept), and the layout check reads DIR/Levels.

Each level is drawn from its group's archetypes with a random generator
seeded by the level number and the level's variant. The curation
(tools/levels/curate_levels.py) plays every level, moves a level that cannot
be won reliably, or that a bare tap survives, to its next variant, and keeps
the chosen variant and the ink budget in tools/levels/curated.json, so this
script always writes the curated set again.

Groups, each adding something to what came before (hives grow in number
and hang lower as the groups go on, so that the bees come from more sides):
   2 (21-30)   ledges, gaps and steps
   3 (31-40)   two or three hives at different heights
   4 (41-50)   lava and water moats, islands
   5 (51-60)   spikes and narrow pits
   6 (61-70)   bombs
   7 (71-80)   spiders
   8 (81-90)   balloons
   9 (91-100)  fans
  10 (101-110) swinging ropes
  11 (111-120) glass
  12 (121-130) spiked balls
  13 (131-140) crates and wheels
  14 (141-150) screen-edge walls, bees from both sides
  15 (151-160) two dogs side by side
  16 (161-170) two dogs apart, over gaps, steps and moats
  17 (171-180) two dogs and a bomb
  18 (181-190) two dogs with spiders or a fan
  19 (191-200) two dogs and three hives
  20 (201-210) two dogs, a hazard and bees from the side
  21 (211-220) two dogs far apart, three hives
  22 (221-230) everything: two dogs far apart, three hives low and high, a hazard

The last levels of most groups turn the group's idea against the shelter a
player has learnt to draw (TURNED says which):
  - a perch: the dog waits on a post narrower than itself with hives hanging
    below it, so a dome standing on the post lets the bees in from under its
    feet; the line has to reach down past the post or wrap round it;
  - a hive between two dogs far apart: one roof over both would shut the bees
    in with them, so the line has to shelter each dog and join the two
    shelters under the hive.
"""

import json
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
import levelkit as lk  # noqa: E402
import levelkit_more as lm  # noqa: E402
import outdir  # noqa: E402
import worlds  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = outdir.SOURCE_ASSETS  # where the levels are written and read back (--out)
CURATED = os.path.join(HERE, "curated.json")
FIRST, LAST = 21, 230


# --- a level under construction ---------------------------------------------------------

class Build:
    def __init__(self, n, rng):
        self.n = n
        self.rng = rng
        self.kids = []
        self.dogs = []      # (id, x, surface)
        self.balls = []
        self.boxes = []
        self.bombs = []
        self.winds = []
        self.hives = []     # (x, y)
        self.spots = []     # (x0, x1, surface): where a dog may stand
        self.blocked = []   # (x0, y0, x1, y1): boxes other pieces keep clear of
        self.edges = False
        self.ids = 0
        self.hung = []      # x of every cord that holds a shelf or chute
        self.ropes = []     # (x, y) of every rope's pivot

    def add(self, *objs):
        self.kids.extend(objs)

    def oid(self, stem):
        self.ids += 1
        return "%s%d" % (stem, self.ids)

    def block(self, x0, y0, x1, y1):
        self.blocked.append((min(x0, x1), min(y0, y1), max(x0, x1), max(y0, y1)))

    def free(self, x0, y0, x1, y1, margin=0.0):
        for bx0, by0, bx1, by1 in self.blocked:
            if x0 < bx1 + margin and x1 > bx0 - margin and y0 < by1 + margin and y1 > by0 - margin:
                return False
        return True

    def dog(self, x, surface):
        did = "dog" if not self.dogs else "dog%d" % (len(self.dogs) + 1)
        self.dogs.append((did, x, surface))
        self.add(lk.dog(round(x, 2), round(surface + lm.DOG_UP, 3), did))
        self.block(x - 0.6, surface, x + 0.6, surface + 1.1)
        return did

    def hive(self, x, y):
        x, y = round(x, 2), round(y, 2)
        assert lm.hive_spot_ok(x, y), (self.n, x, y)
        self.hives.append((x, y))
        self.add(lk.hive(x, y, name="Hive%d" % (len(self.hives)) if self.hives else "Hive"))
        self.block(x - 0.6, y - 0.8, x + 0.6, y + 0.9)

    def caption_height(self):
        """Where a guide's caption can run across the screen clear of every
        piece: the free band nearest the middle of the sky."""
        h = lk.GUIDE_CAPTION_HALF_H
        for y in (1.5, 1.0, 2.0, 0.5, 2.5, 0.0, 3.0, -0.5, 3.5, -1.0, 4.0, -1.5, 4.5):
            if self.free(-lk.HALF_W, y - h, lk.HALF_W, y + h, margin=0.1):
                return y
        raise RuntimeError("level %d: no room for the guide's caption" % self.n)

    def dress(self):
        """What holds the hung pieces up: the cords of shelves and chutes, and
        the ropes' pivots, hang from a ceiling beam set into the screen edge.
        Looks only, added after everything is placed, so no layout moves."""
        kids = []
        for x, y in self.ropes:
            # The rope's own beam hangs on two cords from the ceiling beam.
            kids += [lm.hanger(x - 0.45, y + 0.24, name="RopeCord"), lm.hanger(x + 0.45, y + 0.24, name="RopeCord")]
            self.hung += [x - 0.45, x + 0.45]
        if self.hung:
            left = [x for x in self.hung if x < 0]
            right = [x for x in self.hung if x >= 0]
            # One beam from each edge when the cords are spread over both halves.
            spread = max(self.hung) - min(self.hung) > lk.HALF_W
            groups = [left, right] if spread and left and right else [self.hung]
            kids += [lm.ceiling_beam(g) for g in groups]
        self.add(*kids)

    def level(self, budget=90):
        self.dress()
        term = guide_term(self.n)
        if term:
            self.add(lk.guide(term, self.caption_height()))
        return lk.level(self.n, self.kids, [d[0] for d in self.dogs], budget=budget, balls=self.balls,
                        boxes=self.boxes, bombs=self.bombs, winds=self.winds)


def u(rng, a, b, q=0.05):
    """A uniform draw rounded to q."""
    return round(rng.uniform(a, b) / q) * q


def side(rng):
    return -1 if rng.random() < 0.5 else 1


# --- terrains: each lays the ground and says where the dogs may stand ---------------------

def t_flat(b, floor=None):
    f = floor if floor is not None else u(b.rng, -4.8, -3.2)
    b.add(lk.ground(-5, 5, f))
    b.spots.append((-3.7, 3.7, f))
    b.block(-5, -9, 5, f)
    return f


def t_ledge(b, w=None, top=None, cx=None):
    rng = b.rng
    f = u(rng, -6.0, -5.0)
    b.add(lk.ground(-5, 5, f))
    b.block(-5, -9, 5, f)
    w = w if w is not None else u(rng, 1.7, 3.2)
    top = top if top is not None else u(rng, -2.6, 0.4)
    cx = cx if cx is not None else u(rng, -2.6 + w / 2 * 0.2, 2.6 - w / 2 * 0.2)
    cx = max(-4.5 + w / 2, min(4.5 - w / 2, cx))
    b.add(lm.ledge(cx - w / 2, cx + w / 2, top))
    b.block(cx - w / 2, top - 0.36, cx + w / 2, top)
    b.spots.append((cx - w / 2 + 0.55, cx + w / 2 - 0.55, top))
    return top


def t_gap(b):
    rng = b.rng
    top = u(rng, -4.4, -3.0)
    g0 = u(rng, -2.0, 1.0)
    g1 = g0 + u(rng, 1.1, 2.4)
    bottom = top - u(rng, 1.5, 3.0)
    b.add(lk.ground(-5, g0, top, name="GroundLeft"), lk.ground(g1, 5, top, name="GroundRight"),
          lm.pit_floor(g0, g1, bottom, pad=0.01), lk.pit_back(g0, g1, top, bottom))
    b.block(-5, -9, g0, top)
    b.block(g1, -9, 5, top)
    b.block(g0, -9, g1, bottom)
    b.spots.append((-3.7, g0 - 0.7, top))
    b.spots.append((g1 + 0.7, 3.7, top))
    return top


def t_step(b):
    rng = b.rng
    lo = u(rng, -5.0, -4.0)
    hi = lo + u(rng, 1.0, 2.4)
    sx = u(rng, -1.5, 1.5)
    s = side(rng)
    if s < 0:
        b.add(lk.ground(-5, sx, hi, name="High"), lk.ground(sx - 0.01, 5, lo, name="Low", lips=(False, True)))
        b.spots += [(-3.7, sx - 0.7, hi), (sx + 0.7, 3.7, lo)]
        b.block(-5, -9, sx, hi)
        b.block(sx, -9, 5, lo)
    else:
        b.add(lk.ground(-5, sx + 0.01, lo, name="Low", lips=(True, False)), lk.ground(sx, 5, hi, name="High"))
        b.spots += [(-3.7, sx - 0.7, lo), (sx + 0.7, 3.7, hi)]
        b.block(-5, -9, sx, lo)
        b.block(sx, -9, 5, hi)
    return lo


def t_island(b, kind=None, w=None):
    rng = b.rng
    kind = kind or rng.choice(["lava", "water"])
    surf = u(rng, -5.6, -4.6)
    w = w if w is not None else u(rng, 1.6, 3.0)
    cx = u(rng, -2.0, 2.0)
    top = surf + u(rng, 0.4, 2.6)
    b.add(lm.moat(-5, 5, surf, kind))
    b.add(lk.ground(cx - w / 2, cx + w / 2, top, bottom=surf - 2.5, name="Island"))
    b.block(-5, -9, 5, surf)
    b.block(cx - w / 2, surf - 2.5, cx + w / 2, top)
    b.spots.append((cx - w / 2 + 0.55, cx + w / 2 - 0.55, top))
    return top


def t_shore(b, kind=None):
    """Ground on one side, a pool on the other, the dog near the edge."""
    rng = b.rng
    kind = kind or rng.choice(["lava", "water"])
    top = u(rng, -4.5, -3.2)
    e = u(rng, -1.2, 1.2)
    s = side(rng)
    drop = u(rng, 0.3, 1.0)
    if s < 0:  # pool on the left
        b.add(lm.moat(-5, e, top - drop, kind), lk.ground(e, 5, top))
        b.spots.append((e + 0.6, min(3.7, e + 2.0), top))
        b.block(-5, -9, e, top - drop)
        b.block(e, -9, 5, top)
    else:
        b.add(lk.ground(-5, e, top), lm.moat(e, 5, top - drop, kind))
        b.spots.append((max(-3.7, e - 2.0), e - 0.6, top))
        b.block(-5, -9, e, top)
        b.block(e, -9, 5, top - drop)
    return top


def t_moats(b, kind=None):
    """Two pools with a strip of ground between them."""
    rng = b.rng
    kind = kind or rng.choice(["lava", "water"])
    top = u(rng, -4.4, -3.0)
    w = u(rng, 1.5, 2.6)
    cx = u(rng, -1.5, 1.5)
    x0, x1 = cx - w / 2, cx + w / 2
    drop = u(rng, 0.3, 1.2)
    l0 = x0 - u(rng, 1.0, 2.0)
    r1 = x1 + u(rng, 1.0, 2.0)
    b.add(lk.ground(-5, l0, top, name="GroundLeft"), lm.moat(l0, x0, top - drop, kind, name="PoolLeft"),
          lk.ground(x0, x1, top, name="Middle"), lm.moat(x1, r1, top - drop, kind, name="PoolRight"),
          lk.ground(r1, 5, top, name="GroundRight"))
    b.block(-5, -9, 5, top)
    b.spots.append((x0 + 0.55, x1 - 0.55, top))
    if l0 > -3.0:
        b.spots.append((-3.7, l0 - 0.7, top))
    if r1 < 3.0:
        b.spots.append((r1 + 0.7, 3.7, top))
    return top


def t_pit(b, spiked=False):
    """A narrow pit; the dog waits at its bottom."""
    rng = b.rng
    top = u(rng, -3.0, -1.6)
    w = u(rng, 1.5, 2.3)
    cx = u(rng, -2.2, 2.2)
    depth = u(rng, 0.8, 1.8)
    x0, x1 = cx - w / 2, cx + w / 2
    bottom = top - depth
    b.add(lk.ground(-5, x0, top, name="GroundLeft"), lk.ground(x1, 5, top, name="GroundRight"),
          lm.pit_floor(x0, x1, bottom, pad=0.01), lk.pit_back(x0, x1, top, bottom))
    b.block(-5, -9, 5, top)
    b.spots.append((cx - max(0, w / 2 - 0.6), cx + max(0, w / 2 - 0.6), bottom))
    if spiked:
        for sx0, sx1 in ((-4.5, x0 - 0.25), (x1 + 0.25, 4.5)):
            if sx1 - sx0 > 0.8:
                a0 = u(rng, sx0, sx1 - 0.8)
                a1 = min(sx1, a0 + u(rng, 0.8, 2.0))
                b.add(lm.spike_row(a0, a1, top))
                b.block(a0, top, a1, top + 0.45)
    return bottom


def t_twin_ledges(b):
    """Two ledges at different heights, one for each dog."""
    rng = b.rng
    f = u(rng, -6.0, -5.2)
    b.add(lk.ground(-5, 5, f))
    b.block(-5, -9, 5, f)
    wl, wr = u(rng, 1.7, 2.6), u(rng, 1.7, 2.6)
    cl, cr = u(rng, -3.2, -1.6), u(rng, 1.6, 3.2)
    cl = max(-4.5 + wl / 2, cl)
    cr = min(4.5 - wr / 2, cr)
    tl, tr = u(rng, -3.5, 0.0), u(rng, -3.5, 0.0)
    b.add(lm.ledge(cl - wl / 2, cl + wl / 2, tl, name="LedgeLeft"),
          lm.ledge(cr - wr / 2, cr + wr / 2, tr, name="LedgeRight"))
    b.block(cl - wl / 2, tl - 0.36, cl + wl / 2, tl)
    b.block(cr - wr / 2, tr - 0.36, cr + wr / 2, tr)
    b.spots.append((cl - wl / 2 + 0.55, cl + wl / 2 - 0.55, tl))
    b.spots.append((cr - wr / 2 + 0.55, cr + wr / 2 - 0.55, tr))
    return min(tl, tr)


def t_perch(b):
    """A post narrower than the dog, high over the ground, for the dog to wait on."""
    rng = b.rng
    return t_ledge(b, w=u(rng, 0.9, 1.05), top=u(rng, -1.6, 0.2))


TERRAINS_ONE = [t_flat, t_ledge, t_gap, t_step, t_island, t_shore, t_moats, t_pit]


# --- dogs and hives ---------------------------------------------------------------------------

def place_dog(b, spot=None):
    spot = spot if spot is not None else b.rng.choice(b.spots)
    x0, x1, s = spot
    x = u(b.rng, x0, x1) if x1 > x0 else (x0 + x1) / 2
    b.dog(x, s)
    return x, s


def place_two_dogs(b, apart=2.4):
    """Two dogs: on two spots when there are several, else apart on one."""
    rng = b.rng
    if len(b.spots) >= 2:
        sp = rng.sample(b.spots, 2)
        sp.sort(key=lambda s: s[0])
        return [place_dog(b, sp[0]), place_dog(b, sp[1])]
    x0, x1, s = b.spots[0]
    if x1 - x0 < apart:
        raise Retry("no room for two dogs")
    xa = u(rng, x0, x1 - apart)
    xb = u(rng, xa + apart, x1)
    b.dog(xa, s)
    b.dog(xb, s)
    return [(xa, s), (xb, s)]


class Retry(Exception):
    pass


def place_hive(b, near_x, low=False, high=False, s=None, tries=60):
    rng = b.rng
    for _ in range(tries):
        sd = s if s is not None else side(rng)
        if high:
            x = u(rng, -3.6, 3.6)
            y = u(rng, 2.2, lm.HIVE_MAX_Y)
            if s is not None:
                x = sd * u(rng, 1.6, 3.7)
        else:
            x = sd * u(rng, 1.6, 3.8) if s is not None else u(rng, -3.8, 3.8)
            y = u(rng, -2.5, 1.5) if low else u(rng, 1.0, lm.HIVE_MAX_Y)
        if abs(x - near_x) < 1.4 and y < 1.5:
            continue
        if not lm.hive_spot_ok(x, y) or not b.free(x - 0.6, y - 0.8, x + 0.6, y + 0.9, margin=0.3):
            continue
        if any(math.dist((x, y), h) < 1.8 for h in b.hives):
            continue
        b.hive(x, y)
        return x, y
    raise Retry("no room for a hive")


# --- hazards ----------------------------------------------------------------------------------

def hang(b, x, y):
    """A cord holding a shelf or chute from above; hives keep clear of it."""
    b.block(x - 0.15, y, x + 0.15, 4.9)
    b.hung.append(x)
    return lm.hanger(x, y)


def h_bomb(b, dog, where=None):
    """A bomb that will end up beside the dog unless the line keeps it away."""
    rng = b.rng
    dx, ds = dog
    where = where or rng.choice(["ground", "ledge", "slope"])
    s = side(rng)
    fuse = rng.choice([4.0, 5.0, 6.0, 7.0])
    bid = b.oid("bomb")
    if where == "ground":
        # Just out of reach of the blast: the bees or a careless line push it closer.
        x = dx + s * u(rng, 2.2, 2.9)
        if not b.free(x - 0.4, ds, x + 0.4, ds + 0.8) or abs(x) > 4.0:
            raise Retry("bomb")
        b.add(lk.bomb(round(x, 2), round(ds + 0.41, 3), bid, fuse=fuse))
        b.block(x - 0.45, ds, x + 0.45, ds + 0.85)
    elif where == "ledge":
        x = dx + s * u(rng, 0.6, 1.4)
        y = ds + u(rng, 2.2, 3.4)
        if abs(x) > 3.8 or y > 2.8 or not b.free(x - 0.9, y - 0.4, x + 0.9, y + 0.9, margin=0.2):
            raise Retry("bomb")
        # A short shelf that tips the bomb off toward the dog.
        b.add(lm.slope(x + s * 0.6, y + 0.35, x - s * 0.6, y - 0.05, name="Shelf"))
        b.add(hang(b, x + s * 0.5, y + 0.3), hang(b, x - s * 0.5, y - 0.02))
        b.add(lk.bomb(round(x + s * 0.3, 2), round(y + 0.62, 3), bid, fuse=fuse))
        b.block(x - 0.8, y - 0.3, x + 0.8, y + 1.1)
    else:
        x0 = dx + s * u(rng, 2.4, 3.2)
        x1 = dx + s * u(rng, 1.1, 1.5)
        y0 = ds + u(rng, 1.2, 2.2)
        y1 = ds + u(rng, 0.4, 0.7)
        if abs(x0) > lk.HALF_W - 0.1 or not b.free(min(x0, x1), ds + 0.2, max(x0, x1), y0 + 0.9, margin=0.1):
            raise Retry("bomb")
        b.add(lm.slope(x0, y0, x1, y1, name="Chute"))
        b.add(hang(b, x0 - s * 0.1, lm.slope_top(x0, y0, x1, y1, x0 - s * 0.1) - 0.05),
              hang(b, x1 + s * 0.1, lm.slope_top(x0, y0, x1, y1, x1 + s * 0.1) - 0.05))
        bx = x0 - s * 0.45
        by = lm.slope_top(x0, y0, x1, y1, bx) + 0.45
        b.add(lk.bomb(round(bx, 2), round(by, 3), bid, fuse=fuse))
        b.block(min(x0, x1), min(y0, y1) - 0.3, max(x0, x1), y0 + 0.9)
    b.bombs.append(bid)


def h_spider(b, dog, offset=None):
    rng = b.rng
    dx, ds = dog
    off = offset if offset is not None else u(rng, -0.35, 0.35)
    x = dx + off
    y = ds + u(rng, 3.0, 5.5)
    y = min(y, 3.4)
    if y < ds + 2.4 or not b.free(x - 0.35, y - 0.35, x + 0.35, y + 1.0):
        raise Retry("spider")
    sid = b.oid("spider")
    b.add(lk.spider(round(x, 2), round(y, 2), sid))
    b.balls.append(sid)
    b.block(x - 0.35, y - 0.35, x + 0.35, y + 1.0)


def h_balloon(b, dog):
    rng = b.rng
    dx, ds = dog
    for _ in range(20):
        x = dx + u(rng, -1.3, 1.3)
        y = ds + u(rng, 1.6, 2.6)
        if abs(x) < 4.0 and b.free(x - 0.5, y - 1.8, x + 0.5, y + 0.55, margin=0.1):
            bid = b.oid("balloon")
            b.add(lk.balloon(round(x, 2), round(y, 2), bid))
            b.balls.append(bid)
            b.block(x - 0.5, y - 1.8, x + 0.5, y + 0.55)
            return
    raise Retry("balloon")


def h_fan(b, dog):
    """A fan at the side whose stream crosses the space above the dog."""
    rng = b.rng
    dx, ds = dog
    s = -1 if dx > 0 else 1  # the fan stands on the far side of the dog's half
    if rng.random() < 0.3:
        s = -s
    x = -s * 4.05
    if abs(dx - x) > 4.0 or abs(dx - x) < 1.5:
        raise Retry("fan")
    y = ds + u(rng, 1.5, 2.6)
    fid = b.oid("fan")
    b.add(lk.fan(round(x, 2), round(y, 2), fid, rotation=0.0 if s > 0 else 180.0))
    b.winds.append(fid)
    b.block(x - 0.4, y - 0.8, x + 0.4, y + 0.6)
    b.block(x, y - 1.1, x + s * 4.6, y + 1.1)  # the stream: no hive inside it


def h_rope(b, dog):
    rng = b.rng
    dx, ds = dog
    x = dx + u(rng, -0.8, 0.8)
    # The log sweeps a little above the top of a shelter over the dog.
    y = min(lm.HIVE_MAX_Y, ds + u(rng, 4.3, 4.9))
    if y < ds + 4.1 or abs(x) > 3.7 or not b.free(x - 0.6, y - 0.2, x + 0.6, y + 0.3):
        raise Retry("rope")
    b.add(lk.rope(round(x, 2), round(y, 2), counter=rng.random() < 0.5))
    b.ropes.append((round(x, 2), round(y, 2)))
    b.block(x - 2.0, y - 2.8, x + 2.0, y + 0.3)


def h_glass_floor(b, dog_x=None, floor=None):
    """A glass pane bridges the gap between two columns; the dog waits on it and
    the pane gives way under it."""
    rng = b.rng
    x = dog_x if dog_x is not None else u(rng, -2.0, 2.0)
    y = u(rng, -2.8, -1.2)
    x, y = round(x, 2), round(y, 2)
    b.add(lk.glass(x, y))
    wl, wr = u(rng, 0.8, 1.6), u(rng, 0.8, 1.6)
    b.add(lm.pillar(max(-5.0, x - 0.95 - wl), x - 0.95, y - 0.11, name="ColumnLeft", stands_on=floor),
          lm.pillar(x + 0.95, min(5.0, x + 0.95 + wr), y - 0.11, name="ColumnRight", stands_on=floor),
          lk.pit_back(x - 0.95, x + 0.95, y - 0.11, floor if floor is not None else -lk.HALF_H - 1.0))
    b.block(x - 0.95 - wl, -9, x + 0.95 + wr, y + 0.11)
    return x, y + 0.11


def h_ball(b, dog):
    """A spiked ball up a slope that rolls down toward the dog."""
    rng = b.rng
    dx, ds = dog
    s = side(rng)
    x0 = dx + s * u(rng, 2.6, 3.6)
    x1 = dx + s * u(rng, 1.2, 1.6)
    if abs(x0) > lk.HALF_W - 0.1:
        s = -s
        x0 = dx + s * u(rng, 2.6, 3.6)
        x1 = dx + s * u(rng, 1.2, 1.6)
        if abs(x0) > lk.HALF_W - 0.1:
            raise Retry("ball")
    y0 = ds + u(rng, 1.4, 2.4)
    y1 = ds + u(rng, 0.5, 0.8)
    if not b.free(min(x0, x1), ds + 0.3, max(x0, x1), y0 + 1.0, margin=0.1):
        raise Retry("ball")
    b.add(lm.slope(x0, y0, x1, y1, name="Chute"))
    b.add(hang(b, x0 - s * 0.1, lm.slope_top(x0, y0, x1, y1, x0 - s * 0.1) - 0.05),
          hang(b, x1 + s * 0.1, lm.slope_top(x0, y0, x1, y1, x1 + s * 0.1) - 0.05))
    bx = x0 - s * 0.5
    by = lm.slope_top(x0, y0, x1, y1, bx) + 0.5
    bid = b.oid("ball")
    b.add(lk.throne_ball(round(bx, 2), round(by, 3), bid))
    b.balls.append(bid)
    b.block(min(x0, x1), min(y0, y1) - 0.3, max(x0, x1), y0 + 1.0)


def h_crates(b, dog):
    """Crates stacked on a shelf over the dog, or a wheel coming down a slope."""
    rng = b.rng
    dx, ds = dog
    if rng.random() < 0.5:
        x = dx + u(rng, -0.9, 0.9)
        y = ds + u(rng, 2.3, 3.2)
        if y > 2.6 or not b.free(x - 0.8, y - 0.4, x + 0.8, y + 1.9):
            raise Retry("crates")
        tilt = side(rng) * 0.25
        b.add(lm.slope(x - 0.7, y, x + 0.7, y + tilt, name="Shelf"))
        b.add(hang(b, x - 0.6, y - 0.05 + tilt * 0.07), hang(b, x + 0.6, y - 0.05 + tilt * 0.93))
        for i in range(rng.choice([1, 2])):
            cid = b.oid("box")
            b.add(lk.crate(round(x + u(rng, -0.15, 0.15), 2), round(y + 0.8 + i * 0.92, 3), cid))
            b.boxes.append(cid)
        b.block(x - 0.8, y - 0.4, x + 0.8, y + 1.9)
    else:
        s = side(rng)
        x0 = dx + s * u(rng, 2.6, 3.4)
        x1 = dx + s * u(rng, 1.2, 1.6)
        if abs(x0) > lk.HALF_W - 0.1:
            raise Retry("wheel")
        y0 = ds + u(rng, 1.4, 2.3)
        y1 = ds + u(rng, 0.5, 0.8)
        if not b.free(min(x0, x1), ds + 0.3, max(x0, x1), y0 + 1.1, margin=0.1):
            raise Retry("wheel")
        b.add(lm.slope(x0, y0, x1, y1, name="Chute"))
        b.add(hang(b, x0 - s * 0.1, lm.slope_top(x0, y0, x1, y1, x0 - s * 0.1) - 0.05),
              hang(b, x1 + s * 0.1, lm.slope_top(x0, y0, x1, y1, x1 + s * 0.1) - 0.05))
        wx = x0 - s * 0.6
        wid = b.oid("wheel")
        b.add(lk.cart_wheel(round(wx, 2), round(lm.slope_top(x0, y0, x1, y1, wx) + 0.6, 3), wid))
        b.boxes.append(wid)
        b.block(min(x0, x1), min(y0, y1) - 0.3, max(x0, x1), y0 + 1.1)


def h_edges(b):
    b.add(lk.edge_block(-1), lk.edge_block(1))
    b.edges = True


HAZARDS = {"bomb": h_bomb, "spider": h_spider, "balloon": h_balloon, "fan": h_fan, "rope": h_rope,
           "ball": h_ball, "crates": h_crates}


# --- the groups -------------------------------------------------------------------------------

def hives_below(b, dog, top):
    """A hive on each side of a perch, hung lower than its top: the bees come up from under it."""
    rng = b.rng
    for s in (-1, 1):
        for _ in range(60):
            x = dog[0] + s * u(rng, 1.5, 2.8)
            y = top - u(rng, 0.4, 1.6)
            if lm.hive_spot_ok(x, y) and b.free(x - 0.6, y - 0.8, x + 0.6, y + 0.9, margin=0.2):
                b.hive(x, y)
                break
        else:
            raise Retry("no room for a hive under the perch")


def hive_between(b, dogs):
    """A hive hung low between two dogs far apart (see the module's notes)."""
    rng = b.rng
    (xa, sa), (xb, sb) = sorted(dogs)
    if xb - xa < 3.7:
        raise Retry("dogs too close for a hive between them")
    x = (xa + xb) / 2 + u(rng, -0.2, 0.2)
    y = max(sa, sb) + u(rng, 1.0, 1.5)
    if not lm.hive_spot_ok(x, y) or not b.free(x - 0.55, y - 0.6, x + 0.55, y + 0.9, margin=0.1):
        raise Retry("no room for a hive between the dogs")
    b.hive(x, y)


# The turned levels of each group: k (0..9) of the levels that put the dog on
# a perch (one-dog groups) or hang a hive between the dogs (two-dog groups).
# They are mostly a group's last, its hardest: the share of the solver's
# candidate strokes that win falls from about half on a plain level to a few
# hundredths on these, and the sets are chosen so that no group is easier
# than the one before. Two-dog levels with a fan stay plain: the fan blows a
# line long enough to join two shelters off the dogs, and no such level could
# be won reliably.
TURNED = {2: {8, 9}, 3: {9}, 4: {9}, 6: {8, 9}, 7: {8, 9}, 8: {6, 7, 8, 9}, 10: {3, 4, 5, 6, 7, 8, 9},
          11: {5, 6, 7, 8, 9}, 12: {4, 5, 6, 7, 8, 9}, 13: {4, 5, 6, 7, 8, 9}, 14: {3, 4, 5, 6, 7, 8, 9},
          15: {3, 4, 5, 6, 7, 8, 9}, 16: {3, 4, 5, 6, 8, 9}, 17: {2, 3, 4, 5, 6, 7, 8, 9}, 18: {0, 2, 4, 6, 8},
          19: {2, 3, 4, 5, 6, 7, 8, 9}, 20: {0, 1, 3, 4, 6, 7, 8}, 21: {2, 3, 4, 5, 6, 7, 8, 9},
          22: {1, 4, 5, 6, 7, 9}}


FIRST_TWO_DOG_GROUP = 15  # the groups from here on hold two dogs


def first_turned(two_dogs):
    """The first turned level of the one-dog groups (a perch) or of the two-dog
    groups (a hive between the dogs)."""
    return min(10 * g + k + 1 for g, ks in TURNED.items() for k in ks if (g >= FIRST_TWO_DOG_GROUP) == two_dogs)


def guide_term(n):
    """The phrase of the guide that opens level n, when it is the first level
    of a new idea: it names what to watch for there."""
    if n == first_turned(False):
        return "Guide/Perch"
    if n == first_turned(True):
        return "Guide/HiveBetween"
    return None


def turned(g, k):
    """Whether level k (0..9) of group g is one of its turned levels."""
    return k in TURNED.get(g, ())


def is_turned(n):
    """Whether level n is a turned level."""
    g = group_of(n)
    return turned(g, n - 1 - 10 * g)


def perch_level(b, g, k, hazard=None):
    """A one-dog level on a perch, with the group's hazard when it has one."""
    top = t_perch(b)
    d = place_dog(b)
    if hazard:
        HAZARDS[hazard](b, d)
    hives_below(b, d, top)
    if k % 2 or g >= 10:
        place_hive(b, d[0], high=True)
    return d


def hives_for(b, dogs, count, low_sides=0):
    """`count` hives; the first `low_sides` of them hang low, one on each side
    of the dogs, so that the bees come in from the sides as well as above."""
    xs = sum(d[0] for d in dogs) / len(dogs)
    away = -1 if xs > 0 else 1
    for i in range(count):
        if i < low_sides:
            place_hive(b, xs, low=True, s=away if i == 0 else -away)
        elif i == 0:
            place_hive(b, xs, s=away)
        else:
            place_hive(b, xs, high=b.rng.random() < 0.5)


def single_hives(b, d, g, k):
    """Hives for a one-dog level of group g: more of them, and lower, as the groups go on."""
    rng = b.rng
    if g <= 5:
        hives_for(b, [d], 1 + (k % 2))
    elif g <= 7:
        hives_for(b, [d], 2, low_sides=1 + (rng.random() < 0.35))
    else:
        hives_for(b, [d], 2 + (k % 2), low_sides=2 if rng.random() < 0.6 else 1)


def g2(b, k):
    if turned(2, k):
        perch_level(b, 2, k)
        return
    [t_ledge, t_gap, t_step][k % 3](b)
    d = place_dog(b)
    place_hive(b, d[0], high=True)


def g3(b, k):
    if turned(3, k):
        perch_level(b, 3, k)
        return
    [t_flat, t_ledge, t_step, t_gap][k % 4](b)
    d = place_dog(b)
    n = 3 if k % 3 == 2 else 2
    place_hive(b, d[0], low=True)
    for _ in range(n - 1):
        place_hive(b, d[0], high=b.rng.random() < 0.6)


def g4(b, k):
    if turned(4, k):
        perch_level(b, 4, k)
        return
    [t_island, t_shore, t_moats][k % 3](b)
    d = place_dog(b)
    hives_for(b, [d], 2, low_sides=k % 2)


def g5(b, k):
    rng = b.rng
    if k % 2 == 0:
        t_pit(b, spiked=True)
        d = place_dog(b)
    else:
        f = t_flat(b)
        d = place_dog(b)
        # Spikes right beside the dog, on one or both sides.
        for sd in ([-1, 1] if rng.random() < 0.6 else [side(rng)]):
            a = d[0] + sd * u(rng, 0.9, 1.3)
            e = a + sd * u(rng, 0.8, 1.8)
            a0, a1 = sorted((a, e))
            a0, a1 = max(-4.5, a0), min(4.5, a1)
            if a1 - a0 > 0.6:
                b.add(lm.spike_row(a0, a1, f))
                b.block(a0, f, a1, f + 0.45)
    hives_for(b, [d], 2, low_sides=1)


def one_hazard(b, g, k, name, terrains):
    terrains[k % len(terrains)](b)
    d = place_dog(b)
    HAZARDS[name](b, d)
    single_hives(b, d, g, k)
    return d


def g6(b, k):
    if turned(6, k):
        perch_level(b, 6, k, "bomb")
        return
    one_hazard(b, 6, k, "bomb", [t_flat, t_ledge, t_flat, t_step])


def g7(b, k):
    if turned(7, k):
        perch_level(b, 7, k, "spider")
        return
    d = one_hazard(b, 7, k, "spider", [t_flat, t_ledge, t_island, t_gap])
    if k % 3 == 2:
        h_spider(b, (d[0] + side(b.rng) * u(b.rng, 1.2, 2.0), d[1]), offset=0)


def g8(b, k):
    if turned(8, k):
        perch_level(b, 8, k, "balloon")
        return
    d = one_hazard(b, 8, k, "balloon", [t_flat, t_ledge, t_shore, t_step])
    if k % 2 == 1:
        h_balloon(b, d)


def g9(b, k):
    one_hazard(b, 9, k, "fan", [t_flat, t_shore, t_ledge, t_moats])


def g10(b, k):
    if turned(10, k):
        perch_level(b, 10, k, "rope")
        return
    one_hazard(b, 10, k, "rope", [t_flat, t_ledge, t_island, t_step])


def g11(b, k):
    if turned(11, k):
        perch_level(b, 11, k)
        return
    rng = b.rng
    if k % 2 == 0:
        f = t_flat(b, floor=u(rng, -5.2, -4.4))
        gx, gy = h_glass_floor(b, floor=f)
        b.dog(gx + u(rng, -0.4, 0.4), gy)
        d = (gx, gy)
    else:
        f = t_flat(b)
        d = place_dog(b)
        # Glass walls standing beside the dog.
        for sd in ([-1, 1] if rng.random() < 0.5 else [side(rng)]):
            gx = d[0] + sd * u(rng, 0.9, 1.3)
            if abs(gx) < 4.3:
                b.add(lk.glass(round(gx, 2), round(f + 1.1, 2), rotation=90.0))
                b.block(gx - 0.12, f, gx + 0.12, f + 2.2)
    single_hives(b, d, 11, k)


def g12(b, k):
    if turned(12, k):
        perch_level(b, 12, k, "ball")
        return
    one_hazard(b, 12, k, "ball", [t_flat, t_ledge, t_step, t_flat])


def g13(b, k):
    if turned(13, k):
        perch_level(b, 13, k, "crates")
        return
    one_hazard(b, 13, k, "crates", [t_flat, t_ledge, t_island, t_flat])


def g14(b, k):
    if turned(14, k):
        h_edges(b)
        perch_level(b, 14, k)
        return
    rng = b.rng
    t_flat(b) if k % 2 == 0 else t_shore(b)
    h_edges(b)
    # The dog waits close to a screen edge.
    x0, x1, s = b.spots[0]
    sd = -1 if abs(x0) > abs(x1) else 1
    x = sd * u(rng, 2.4, 3.4)
    if not (x0 - 0.01 <= x <= x1 + 0.01):
        x = x0 if sd < 0 else x1
    b.dog(x, s)
    place_hive(b, x, s=-sd)
    place_hive(b, x, low=True, s=-sd)
    place_hive(b, x, high=True)


def two_dog_hives(b, g, k, dogs, count, low_sides=0):
    """`count` hives for two dogs, the first of them between the dogs on a turned level."""
    if turned(g, k):
        hive_between(b, dogs)
        count -= 1
        low_sides = min(low_sides, count)
    hives_for(b, dogs, count, low_sides)


def apart(g, k, usual):
    """How far apart two dogs stand at least: room for a hive between them on a turned level."""
    return 3.8 if turned(g, k) else usual


def g15(b, k):
    """Two dogs side by side: one roof can cover both; then two dogs apart with a hive between them."""
    if turned(15, k):
        [t_flat, t_gap, t_moats, t_flat, t_twin_ledges][k % 5](b)
        dogs = place_two_dogs(b, apart=apart(15, k, 0))
        two_dog_hives(b, 15, k, dogs, 1 + (k % 2))
        return
    [t_flat, t_ledge, t_flat, t_island, t_step][k % 5](b)
    x0, x1, s = max(b.spots, key=lambda sp: sp[1] - sp[0])
    gap = u(b.rng, 1.3, 2.0)
    if x1 - x0 < gap:
        raise Retry("narrow")
    xa = u(b.rng, x0, x1 - gap)
    b.dog(xa, s)
    b.dog(xa + gap, s)
    hives_for(b, [(xa, s), (xa + gap, s)], 1 + (k % 2))


def g16(b, k):
    [t_flat, t_gap, t_step, t_moats, t_flat][k % 5](b)
    dogs = place_two_dogs(b, apart=apart(16, k, 2.2))
    two_dog_hives(b, 16, k, dogs, 1 + (k % 2))


def g17(b, k):
    [t_flat, t_twin_ledges, t_gap, t_flat][k % 4](b)
    dogs = place_two_dogs(b, apart=apart(17, k, 2.6))
    h_bomb(b, dogs[k % 2], where=["ground", "ledge"][k % 2])
    two_dog_hives(b, 17, k, dogs, 1 + (k % 2))


def g18(b, k):
    [t_flat, t_twin_ledges, t_step, t_gap][k % 4](b)
    dogs = place_two_dogs(b, apart=apart(18, k, 2.6))
    if k % 2 == 0:
        h_spider(b, dogs[0])
        h_spider(b, dogs[1])
    else:
        h_fan(b, dogs[b.rng.randrange(2)])
    two_dog_hives(b, 18, k, dogs, 2)


def g19(b, k):
    [t_moats, t_twin_ledges, t_step, t_gap, t_moats][k % 5](b)
    dogs = place_two_dogs(b, apart=apart(19, k, 2.6))
    two_dog_hives(b, 19, k, dogs, 3)


def g20(b, k):
    haz = ["spider", "ball", "fan", "rope", "crates", "bomb", "spider", "balloon", "ball", "bomb"][k % 10]
    [t_flat, t_twin_ledges, t_gap, t_step][k % 4](b)
    dogs = place_two_dogs(b, apart=apart(20, k, 2.8))
    HAZARDS[haz](b, dogs[k % 2])
    two_dog_hives(b, 20, k, dogs, 2, low_sides=1)


def g21(b, k):
    [t_twin_ledges, t_gap, t_flat, t_moats, t_twin_ledges][k % 5](b)
    dogs = place_two_dogs(b, apart=apart(21, k, 3.2))
    two_dog_hives(b, 21, k, dogs, 3, low_sides=1)


def g22(b, k):
    [t_twin_ledges, t_gap, t_flat, t_step, t_twin_ledges][k % 5](b)
    dogs = place_two_dogs(b, apart=apart(22, k, 3.4))
    haz = ["spider", "balloon", "fan", "ball", "rope", "spider", "crates", "balloon", "fan", "ball"][k % 10]
    HAZARDS[haz](b, dogs[k % 2])
    if k % 3 == 0:
        h_edges(b)
    two_dog_hives(b, 22, k, dogs, 3, low_sides=1)


GROUPS = {2: g2, 3: g3, 4: g4, 5: g5, 6: g6, 7: g7, 8: g8, 9: g9, 10: g10, 11: g11, 12: g12, 13: g13, 14: g14,
          15: g15, 16: g16, 17: g17, 18: g18, 19: g19, 20: g20, 21: g21, 22: g22}


def group_of(n):
    return (n - 1) // 10


def designer_hint(b):
    """A first hint: a shelter over every dog, joined when there are two."""
    strokes = []
    for _, x, s in sorted(b.dogs, key=lambda d: d[1]):
        # A dog near a screen edge gets its shelter moved in, so that the whole line can be drawn.
        reach = lk.HALF_W - 0.15 - 1.05
        strokes.append(lm.shelter(max(-reach, min(reach, x)), s, 1.05, 1.45))
    out = strokes[0]
    for st in strokes[1:]:
        out = out + lk.segment(out[-1], st[0])[1:-1] + st
    return out


def build(n, variant):
    """Level n from its group's archetype; `variant` picks another draw of the same group."""
    g = group_of(n)
    k = n - (10 * g + 1)  # 0..9 within the group
    lk.use_world(worlds.world_of_level(n))
    for attempt in range(200):
        rng = random.Random("inkshield-%d-%d-%d" % (n, variant, attempt))
        b = Build(n, rng)
        try:
            GROUPS[g](b, k)
        except Retry:
            continue
        return b
    raise RuntimeError("level %d variant %d: no layout fits" % (n, variant))


# --- layout signatures: no two levels alike -----------------------------------------------------

def _pieces(o, ox=0.0, oy=0.0, out=None):
    out = [] if out is None else out
    px, py = o.get("position", [0, 0])[:2]
    x, y = ox + px, oy + py
    kind = o.get("prefab") or o.get("name", "")
    size = None
    for c in o.get("components", []):
        if c.get("type") == "BoxCollider2D":
            size = c.get("size")
    if o.get("prefab") or size is not None:
        out.append((kind, round(x * 2) / 2, round(y * 2) / 2,
                    tuple(round(v * 2) / 2 for v in size) if size else (), round(o.get("rotation", 0) / 15)))
    for ch in o.get("children", []):
        if not o.get("prefab"):
            _pieces(ch, x, y, out)
    return out


def signature(level_json):
    """The level's pieces: kind, position and size rounded to half units, sorted."""
    return tuple(sorted(_pieces(level_json)))


def check_unique(levels):
    """levels: {n: level json}. Returns the list of (a, b) pairs that share a layout."""
    seen = {}
    dups = []
    for n in sorted(levels):
        sig = signature(levels[n])
        if sig in seen:
            dups.append((seen[sig], n))
        else:
            seen[sig] = n
    return dups


# --- writing ------------------------------------------------------------------------------------

def load_curated():
    if os.path.exists(CURATED):
        with open(CURATED) as f:
            return {int(k): v for k, v in json.load(f).items()}
    return {}


def write_json(path, data):
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def write_level(n, variant, budget=90, with_hint=False):
    b = build(n, variant)
    lvl = b.level(budget)
    for kind in ("Levels", "Hint"):
        os.makedirs(os.path.join(ASSETS, kind), exist_ok=True)
    write_json(os.path.join(ASSETS, "Levels", "Level%d.json" % n), lvl)
    hint_path = os.path.join(ASSETS, "Hint", "Level%d.json" % n)
    if with_hint or not os.path.exists(hint_path):
        write_json(hint_path, lk.hint(n, designer_hint(b)))
    return lvl


def parse_levels(args):
    out = []
    for a in args:
        if "-" in a:
            lo, hi = a.split("-")
            out.extend(range(int(lo), int(hi) + 1))
        else:
            out.append(int(a))
    return out


def all_shipped_levels():
    levels = {}
    d = os.path.join(ASSETS, "Levels")
    for name in os.listdir(d):
        if name.startswith("Level") and name.endswith(".json"):
            with open(os.path.join(d, name)) as f:
                levels[int(name[5:-5])] = json.load(f)
    return levels


def main(argv):
    global ASSETS
    ASSETS, argv = outdir.split_out(argv)
    check_only = "--check" in argv
    args = [a for a in argv if not a.startswith("--")]
    if not check_only:
        curated = load_curated()
        todo = parse_levels(args) if args else range(FIRST, LAST + 1)
        for n in todo:
            c = curated.get(n, {})
            write_level(n, c.get("variant", 0), c.get("budget", 90))
        print("wrote %d levels" % len(todo))
    dups = check_unique(all_shipped_levels())
    if dups:
        for a, b in dups:
            print("levels %d and %d share a layout" % (a, b))
        return 1
    print("layouts: every level differs")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
