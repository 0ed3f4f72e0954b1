#!/usr/bin/env python3
"""Draws the two icons of the game's reminder notifications as PNG files
(assets/Notifications/icon_small.png and icon_large.png).

    python3 tools/art/make_notification_icons.py

icon_small is a white silhouette on transparent (notification areas tint it):
a shield with the stroke of ink across it. icon_large is the game's badge in
colour: the shield on a sky disc with a bee buzzing at its edge.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from make_ui_icons import SAMPLES, near_segment, render, write_png  # noqa: E402


def in_shield(x, y, cx=0.5, top=0.14, half=0.32, bottom=0.88):
    """A heater shield: straight top with rounded shoulders, sides curving to a point."""
    if y < top or y > bottom:
        return False
    shoulder = top + 0.06
    if y < shoulder:
        # rounded top corners
        for sx in (cx - half + 0.06, cx + half - 0.06):
            if abs(x - sx) <= 0.06 and (x - sx) ** 2 + (y - shoulder) ** 2 > 0.06 ** 2 and \
                    ((x < cx and x < sx) or (x > cx and x > sx)):
                return False
        return abs(x - cx) <= half
    mid = top + (bottom - top) * 0.45
    if y <= mid:
        return abs(x - cx) <= half
    # from the middle down the half-width shrinks along a quarter ellipse to the point
    t = (y - mid) / (bottom - mid)
    return abs(x - cx) <= half * math.sqrt(max(0.0, 1.0 - t * t))


def ink_stroke(x, y, width):
    """A gentle arc of ink over the shield, drawn as short segments."""
    pts = [(0.22 + 0.56 * i / 12, 0.5 - 0.16 * math.sin(math.pi * i / 12)) for i in range(13)]
    return any(near_segment(x, y, pts[i], pts[i + 1], width) for i in range(12))


def small_icon():
    def inside(x, y):
        return in_shield(x, y) and not ink_stroke(x, y, 0.05)
    return inside


def render_colour(size, paint):
    """paint(x, y) -> (r, g, b, a) or None for x, y in 0..1 (y down), averaged over the samples."""
    out = bytearray()
    step = 1.0 / (size * SAMPLES)
    for py in range(size):
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = paint((px * SAMPLES + sx + 0.5) * step, (py * SAMPLES + sy + 0.5) * step)
                    if c:
                        a = c[3] / 255.0
                        acc[0] += c[0] * a
                        acc[1] += c[1] * a
                        acc[2] += c[2] * a
                        acc[3] += a
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            if alpha > 0:
                out.extend((round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]),
                            round(255 * alpha)))
            else:
                out.extend((0, 0, 0, 0))
    return out


SKY = (91, 192, 235, 255)
SKY_EDGE = (52, 140, 196, 255)
SHIELD = (255, 214, 64, 255)
SHIELD_EDGE = (214, 150, 20, 255)
INK = (43, 45, 66, 255)
WHITE = (255, 255, 255, 255)


def large_icon():
    bee_c = (0.78, 0.24)

    def bee(x, y):
        dx, dy = x - bee_c[0], y - bee_c[1]
        wing = ((x - 0.75) ** 2 / 0.05 ** 2 + (y - 0.16) ** 2 / 0.035 ** 2 <= 1 or
                (x - 0.82) ** 2 / 0.045 ** 2 + (y - 0.155) ** 2 / 0.03 ** 2 <= 1)
        body = dx * dx / 0.075 ** 2 + dy * dy / 0.05 ** 2 <= 1
        if body:
            stripe = int((dx + 0.075) / 0.03) % 2 == 1
            return INK if stripe else SHIELD
        if wing:
            return (235, 248, 255, 230)
        return None

    def paint(x, y):
        b = bee(x, y)
        if b:
            return b
        d = math.hypot(x - 0.5, y - 0.5)
        if ink_stroke(x, y, 0.04) and in_shield(x, y, top=0.18, half=0.27, bottom=0.84):
            return INK
        if in_shield(x, y, top=0.18, half=0.27, bottom=0.84):
            return SHIELD
        if in_shield(x, y, top=0.15, half=0.30, bottom=0.88):
            return SHIELD_EDGE
        if d <= 0.47:
            return SKY
        if d <= 0.5:
            return SKY_EDGE
        return None
    return paint


def main():
    root = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "Notifications")
    os.makedirs(root, exist_ok=True)
    write_png(os.path.join(root, "icon_small.png"), 64, 64, render(64, small_icon()))
    write_png(os.path.join(root, "icon_large.png"), 256, 256, render_colour(256, large_icon()))
    print("wrote Notifications/icon_small.png and icon_large.png")


if __name__ == "__main__":
    main()
