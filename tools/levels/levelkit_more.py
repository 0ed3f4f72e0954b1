"""More building blocks for Inkshield's generated levels (21 and on).

Everything here builds on levelkit: floating ledges, stone pillars, slopes,
pits, islands in a moat, and the small placement rules every generated level
keeps (dogs stand on a surface, hives hang where the bees have room and the
HUD is out of the way).
"""

import math

import worlds
from levelkit import (HALF_W, ground, lava, plank, spikes, wall, water)

DOG_UP = 0.55      # dog centre above the surface it stands on
DOG_HALF_W = 0.52  # half the dog's body width
DOG_TOP = 0.51     # top of the dog's head above its centre
HIVE_MAX_Y = 3.6   # the hive's branch must stay under the star bar
CLOCK_HALF_W = 1.3  # the clock hangs at the top of the screen centre
CLOCK_LOW_Y = 2.3


def hive_spot_ok(x, y):
    """Whether a hive at (x, y) is on screen, under the HUD and clear of the clock."""
    if abs(x) > HALF_W - 0.6 or y > HIVE_MAX_Y:
        return False
    return not (abs(x) < CLOCK_HALF_W and y > CLOCK_LOW_Y)


def ledge(x0, x1, top, thick=0.36, name="Ledge", stone=False):
    """A floating ledge whose upper face is at y = top."""
    cx, w = (x0 + x1) / 2, x1 - x0
    if stone:
        return wall(cx, top - thick / 2, w, thick, name=name)
    return plank(cx, top - thick / 2, w, h=thick, name=name)


def pillar(x0, x1, top, name="Pillar", stands_on=None):
    """A column of earth from the bottom of the screen up to y = top, drawn
    down to the ground it stands on (`stands_on`, its top) when there is one."""
    return ground(x0, x1, top, name=name, shown_to=stands_on)


def slope(x0, y0, x1, y1, thick=0.3, name="Slope"):
    """A plank from (x0, y0) to (x1, y1), measured along its upper face."""
    length = math.hypot(x1 - x0, y1 - y0)
    ang = math.degrees(math.atan2(y1 - y0, x1 - x0))
    # Centre sits half a thickness below the upper face.
    nx, ny = -math.sin(math.radians(ang)), math.cos(math.radians(ang))
    cx = (x0 + x1) / 2 - nx * thick / 2
    cy = (y0 + y1) / 2 - ny * thick / 2
    return plank(cx, cy, length, h=thick, rotation=round(ang, 2), name=name)


def slope_top(x0, y0, x1, y1, x):
    """Height of a slope's upper face at x."""
    t = (x - x0) / (x1 - x0)
    return y0 + (y1 - y0) * t


def moat(x0, x1, top, kind="lava", name=None):
    """A pool of lava or water from x0 to x1 whose surface is at y = top."""
    if kind == "water":
        return water(x0, x1, top, name=name or "Water")
    return lava(x0, x1, top, name=name or "Lava")


def spike_row(x0, x1, base, up=True, name="Spikes"):
    return spikes(x0, x1, base, up=up, name=name)


def pit_floor(x0, x1, top, name="PitFloor", pad=0.0):
    """The floor of a pit between x0 and x1: its grass fits the pit (no lips
    poking into the walls); `pad` runs its collider on into the walls."""
    return ground(x0, x1, top, name=name, lips=(False, False), pad=(pad, pad))


def stone_block(cx, cy, w, h, name="Block"):
    return wall(cx, cy, w, h, name=name)


CEILING_Y = 4.9    # the beam the cords of shelves, chutes and ropes hang from (under the HUD)
BEAM_THICK = 0.3


def hanger(x, y, top=CEILING_Y, name="Hanger"):
    """A cord from the ceiling beam down to (x, y): a look only, nothing collides with it."""
    from levelkit import P, obj, sprite
    top -= BEAM_THICK / 2 - 0.02
    length = top - y
    return obj(name, (x, y + length / 2), [sprite("RoundedBox", (0.05, length), "#8C6A45", order=1,
                                                   cornerRadius=0.02)], children=[
        obj("Hook", (0, -length / 2 + 0.04), [sprite("Circle", (0.12, 0.12), P["bark_dark"], order=1)]),
        obj("Ring", (0, length / 2), [sprite("Circle", (0.14, 0.14), "#868E96", order=3, outlineWidth=0.025,
                                             outlineColor="#343A40")])])


def ceiling_beam(xs, y=CEILING_Y, name="CeilingBeam"):
    """A wooden beam set into the nearer screen edge, reaching just past the
    cords hung at xs; a brace under its end in the wall. A look only: it sits
    above where anything plays, and nothing collides with it."""
    from levelkit import P, obj, sprite
    mid = sum(xs) / len(xs)
    side = -1 if mid < 0 else 1
    edge = side * (HALF_W + 0.2)
    far = min(xs) if side > 0 else max(xs)
    far -= side * 0.3
    x0, x1 = sorted((edge, far))
    brace_w = 0.9
    bx = side * (HALF_W - brace_w / 2 + 0.05)
    brace = [[side * brace_w / 2, 0.0], [-side * brace_w / 2, 0.0], [side * brace_w / 2, -brace_w]]
    return obj(name, ((x0 + x1) / 2, y), [
        sprite("RoundedBox", (x1 - x0, BEAM_THICK), P["bark"], order=2, cornerRadius=0.08, outlineWidth=0.05,
               outlineColor=P["bark_dark"]),
    ], children=[
        obj("Grain", (0, 0.03), [sprite("Capsule", (max(0.2, (x1 - x0) * 0.6), 0.05), worlds.mix(P["bark"], "#000000", 0.15), order=3)]),
        obj("Brace", (bx - (x0 + x1) / 2, -BEAM_THICK / 2), [
            sprite("Polygon", (1, 1), P["bark"], order=2, points=brace, outlineWidth=0.05, outlineColor=P["bark_dark"])]),
    ])


# --- hint strokes ----------------------------------------------------------------

def shelter(cx, floor, half_w, height, step=0.12):
    """An upside-down U over (cx, floor): two legs and a rounded roof."""
    pts = []
    n = max(8, int(math.pi * (half_w + height) / 2 / step))
    for i in range(n + 1):
        a = math.pi - math.pi * i / n
        pts.append((cx + half_w * math.cos(a), floor + 0.12 + height * math.sin(a)))
    return pts


def box_lid(cx, floor, half_w, height, step=0.12):
    """A flat-roofed lid: down on the left, across, down on the right."""
    from levelkit import polyline
    f = floor + 0.12
    return polyline((cx - half_w, f), (cx - half_w, f + height), (cx + half_w, f + height), (cx + half_w, f),
                    step=step)
