#!/usr/bin/env python3
"""Draws the flag of every language the game ships (the pictures of the
language chooser and the settings panel) as PNG files:

    assets/UI/Flags/<language name>.png     120 x 80, rounded corners

    python3 tools/art/make_flags.py

Each flag is a function colour(x, y) for x in 0..1.5, y in 0..1 (y down),
sampled 4 x 4 per pixel, with a faint rim; only the standard library is used. The flags are
drawn plain, as small icons: no coats of arms or fine lettering.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from make_ui_icons import write_png  # noqa: E402

W, H = 120, 80
ASPECT = W / H
SAMPLES = 4
CORNER = 0.12  # corner radius, in flag heights

WHITE = (255, 255, 255)
RED = (218, 37, 29)


def hexc(s):
    return tuple(int(s[i:i + 2], 16) for i in (0, 2, 4))


def star(x, y, cx, cy, r, turn=0.0):
    """Inside a five-pointed star of outer radius r centred at (cx, cy), one point up (turned by `turn`)."""
    dx, dy = x - cx, y - cy
    d = math.hypot(dx, dy)
    if d > r:
        return False
    a = (math.atan2(dx, -dy) - turn) % (2 * math.pi / 5)
    a = abs(a - math.pi / 5)
    inner = r * math.cos(2 * math.pi / 5) / math.cos(math.pi / 5)
    # Distance from the centre to the star's edge along angle a (between an inner and an outer corner).
    px, py = inner * math.sin(math.pi / 5), inner * math.cos(math.pi / 5)
    qx, qy = 0.0, r
    ex, ey = d * math.sin(math.pi / 5 - a), d * math.cos(math.pi / 5 - a)
    # Same side of the edge outer->inner as the centre?
    cross = (px - qx) * (ey - qy) - (py - qy) * (ex - qx)
    cross0 = (px - qx) * (0 - qy) - (py - qy) * (0 - qx)
    return cross * cross0 >= 0


def bands(colors, vertical=False, weights=None):
    weights = weights or [1] * len(colors)
    total = float(sum(weights))

    def f(x, y):
        t = x / ASPECT if vertical else y
        acc = 0.0
        for c, w in zip(colors, weights):
            acc += w / total
            if t < acc:
                return c
        return colors[-1]
    return f


def england(x, y):
    # The Union Flag, drawn at 2:1 squeezed into the icon: blue field, white and red saltires, white and red cross.
    u, v = x / ASPECT, y
    blue, red = hexc("012169"), hexc("C8102E")
    diag = min(abs(v - u), abs(v - (1 - u)))
    col = blue
    if diag < 0.1:
        col = WHITE
    if diag < 0.035:
        col = red
    if abs(u - 0.5) < 0.1 or abs(v - 0.5) < 0.16:
        col = WHITE
    if abs(u - 0.5) < 0.055 or abs(v - 0.5) < 0.09:
        col = red
    return col


def brazil(x, y):
    green, yellow, blue = hexc("009C3B"), hexc("FFDF00"), hexc("002776")
    cx, cy = ASPECT / 2, 0.5
    if math.hypot(x - cx, y - cy) < 0.26:
        # The band across the globe.
        d = math.hypot(x - cx + 0.12, y - cy - 0.55)
        return WHITE if 0.52 < d < 0.58 else blue
    if abs(x - cx) / (ASPECT / 2 - 0.08) + abs(y - cy) / 0.42 < 1:
        return yellow
    return green


def turkey(x, y):
    if math.hypot(x - 0.55, y - 0.5) < 0.25 and math.hypot(x - 0.61, y - 0.5) >= 0.2:
        return WHITE
    if star(x, y, 0.9, 0.5, 0.12, turn=-math.pi / 2):
        return WHITE
    return hexc("E30A17")


def japan(x, y):
    return hexc("BC002D") if math.hypot(x - ASPECT / 2, y - 0.5) < 0.3 else WHITE


def korea(x, y):
    red, blue, black = hexc("CD2E3A"), hexc("0047A0"), (0, 0, 0)
    cx, cy, r = ASPECT / 2, 0.5, 0.25
    dx, dy = x - cx, y - cy
    if math.hypot(dx, dy) < r:
        # The taegeuk: red above, blue below, with the two small circles of the S-curve (turned like the flag).
        a = math.radians(33.7)
        u = dx * math.cos(a) + dy * math.sin(a)
        v = -dx * math.sin(a) + dy * math.cos(a)
        if math.hypot(u - r / 2, v) < r / 2:
            return blue
        if math.hypot(u + r / 2, v) < r / 2:
            return red
        return red if v < 0 else blue
    # The four trigrams as short black bars in the corners.
    for sx, sy in ((-1, -1), (1, 1), (1, -1), (-1, 1)):
        px, py = cx + sx * 0.47, cy + sy * 0.3
        tx, ty = x - px, y - py
        a = math.atan2(sy, sx * 1.0)
        along = tx * math.cos(a) + ty * math.sin(a)
        across = -tx * math.sin(a) + ty * math.cos(a)
        if abs(across) < 0.09 and abs(along) < 0.075:
            k = (along + 0.075) / 0.15
            if (k * 5) % 2 < 1.2:
                return black
    return WHITE


def china(x, y):
    yellow = hexc("FFDE00")
    if star(x, y, 0.25, 0.25, 0.15):
        return yellow
    for sx, sy in ((0.5, 0.1), (0.6, 0.2), (0.6, 0.35), (0.5, 0.45)):
        turn = math.atan2(0.25 - sy, sx - 0.25) + math.pi / 2
        if star(x, y, sx, sy, 0.05, turn=-turn):
            return yellow
    return hexc("DE2910")


FLAGS = {
    "English": england,
    "Spanish": bands([hexc("AA151B"), hexc("F1BF00"), hexc("AA151B")], weights=[1, 2, 1]),
    "Portuguese (Brazil)": brazil,
    "French": bands([hexc("002395"), WHITE, hexc("ED2939")], vertical=True),
    "German": bands([(0, 0, 0), hexc("DD0000"), hexc("FFCE00")]),
    "Italian": bands([hexc("009246"), WHITE, hexc("CE2B37")], vertical=True),
    "Russian": bands([WHITE, hexc("0039A6"), hexc("D52B1E")]),
    "Turkish": turkey,
    "Indonesian": bands([hexc("FF0000"), WHITE]),
    "Japanese": japan,
    "Korean": korea,
    "Chinese (Simplified)": china,
}


def inside_rounded(x, y, inset=0.0):
    r = CORNER - inset
    cx = min(max(x, CORNER), ASPECT - CORNER)
    cy = min(max(y, CORNER), 1 - CORNER)
    return math.hypot(x - cx, y - cy) <= r


RIM = 0.03  # a faint dark rim, so white flags stand out on light panels


def render(fn):
    out = bytearray()
    for py in range(H):
        for px in range(W):
            acc = [0, 0, 0]
            hits = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) / SAMPLES) / H
                    y = (py + (sy + 0.5) / SAMPLES) / H
                    if not inside_rounded(x, y):
                        continue
                    c = fn(x, y)
                    if not inside_rounded(x, y, RIM):
                        c = tuple(v * 0.8 for v in c)
                    hits += 1
                    for i in range(3):
                        acc[i] += c[i]
            if hits:
                out.extend((round(acc[0] / hits), round(acc[1] / hits), round(acc[2] / hits),
                            round(255 * hits / (SAMPLES * SAMPLES))))
            else:
                out.extend((0, 0, 0, 0))
    return out


def main():
    root = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "UI", "Flags")
    os.makedirs(root, exist_ok=True)
    for name, fn in FLAGS.items():
        write_png(os.path.join(root, name + ".png"), W, H, render(fn))
        print("wrote UI/Flags/%s.png" % name)


if __name__ == "__main__":
    main()
