#!/usr/bin/env python3
"""Draws the home-screen icons of the browser build: the dog under the
player's ink line, with the bees above it, on the game's sky.

    python3 web/make_icons.py OUT_DIR

Writes icon-180.png (Apple touch icon), icon-192.png and icon-512.png. The
picture keeps to the middle 80% so a launcher may cut it to any shape (the
manifest marks the icons maskable). Standard library only; shapes are sampled
2 x 2 (512) or 4 x 4 (smaller) times per pixel for smooth edges.
"""

import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools", "art"))
from make_ui_icons import write_png  # noqa: E402

SKY_TOP = (0x9F, 0xDB, 0xF5)
SKY_BOTTOM = (0xE8, 0xF7, 0xFF)
GROUND = (0x6A, 0xB8, 0x4A)
DOG = (0xE3, 0xA2, 0x5B)
DOG_DARK = (0x8A, 0x55, 0x2B)
INK = (0x23, 0x26, 0x3A)
BEE = (0xFF, 0xC9, 0x2E)
WHITE = (0xFF, 0xFF, 0xFF)


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0


def arc_stroke(cx, cy, radius, a0, a1, width):
    """A thick arc from angle a0 to a1 (radians, y down, a0 < a1) with round ends."""
    ends = [circle(cx + radius * math.cos(a), cy + radius * math.sin(a), width) for a in (a0, a1)]

    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        if abs(d - radius) <= width:
            a = math.atan2(y - cy, x - cx) % (2 * math.pi)
            if a0 <= a <= a1 or a0 <= a + 2 * math.pi <= a1:
                return True
        return ends[0](x, y) or ends[1](x, y)

    return inside


def bee(cx, cy, s):
    body = ellipse(cx, cy, 0.05 * s, 0.036 * s)
    stripe = lambda x, y: body(x, y) and abs(x - cx) < 0.012 * s  # noqa: E731
    wing = ellipse(cx - 0.005 * s, cy - 0.045 * s, 0.026 * s, 0.02 * s)
    return [(wing, WHITE), (body, BEE), (stripe, INK)]


def scene():
    """Shapes back to front, in 0..1 coordinates (y down)."""
    shapes = [
        (lambda x, y: y > 0.78, GROUND),
        # The dog: ears, head, snout, eyes, nose.
        (ellipse(0.36, 0.56, 0.07, 0.12), DOG_DARK),
        (ellipse(0.64, 0.56, 0.07, 0.12), DOG_DARK),
        (circle(0.5, 0.63, 0.16), DOG),
        (ellipse(0.5, 0.7, 0.085, 0.06), (0xF6, 0xD9, 0xB0)),
        (circle(0.44, 0.6, 0.022), INK),
        (circle(0.56, 0.6, 0.022), INK),
        (ellipse(0.5, 0.675, 0.03, 0.022), INK),
        # The player's line, arched over the dog.
        (arc_stroke(0.5, 0.66, 0.3, math.radians(200), math.radians(340), 0.028), INK),
    ]
    for cx, cy in ((0.28, 0.2), (0.52, 0.14), (0.74, 0.24)):
        shapes += bee(cx, cy, 1.0)
    return shapes


def render(size, samples):
    shapes = scene()
    out = bytearray()
    n = samples * samples
    for py in range(size):
        for px in range(size):
            acc = [0, 0, 0]
            for sy in range(samples):
                for sx in range(samples):
                    x = (px + (sx + 0.5) / samples) / size
                    y = (py + (sy + 0.5) / samples) / size
                    t = y
                    color = tuple(round(SKY_TOP[i] + (SKY_BOTTOM[i] - SKY_TOP[i]) * t) for i in range(3))
                    # The picture keeps to the middle 80% (the safe zone of a
                    # maskable icon).
                    ix, iy = (x - 0.1) / 0.8, (y - 0.1) / 0.8
                    for inside, c in shapes:
                        if inside(ix, iy):
                            color = c
                    for i in range(3):
                        acc[i] += color[i]
            out.extend((round(acc[0] / n), round(acc[1] / n), round(acc[2] / n), 255))
    return out


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for size, samples in ((180, 3), (192, 3), (512, 2)):
        write_png(os.path.join(out, f"icon-{size}.png"), size, size, render(size, samples))


if __name__ == "__main__":
    main()
