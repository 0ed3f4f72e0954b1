#!/usr/bin/env python3
"""Draws the small white interface icons of the level and home screens as PNG files
(assets/UI/Icons/*.png). White on transparent, so an Image tints them.

    python3 tools/art/make_ui_icons.py

Shapes are tested point by point with 4 x 4 samples per pixel for smooth
edges; only the standard library is used.
"""

import math
import os
import struct
import zlib

SAMPLES = 4


def write_png(path, width, height, rgba):
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        raw.extend(rgba[y * width * 4:(y + 1) * width * 4])

    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def render(size, inside):
    """inside(x, y) -> bool for x, y in 0..1 (y down). White with coverage as alpha."""
    out = bytearray()
    step = 1.0 / (size * SAMPLES)
    for py in range(size):
        for px in range(size):
            hits = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px * SAMPLES + sx + 0.5) * step
                    y = (py * SAMPLES + sy + 0.5) * step
                    if inside(x, y):
                        hits += 1
            a = round(255 * hits / (SAMPLES * SAMPLES))
            out.extend((255, 255, 255, a))
    return out


def in_triangle(x, y, a, b, c):
    def side(p, q):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])
    d1, d2, d3 = side(a, b), side(b, c), side(c, a)
    neg = d1 < 0 or d2 < 0 or d3 < 0
    pos = d1 > 0 or d2 > 0 or d3 > 0
    return not (neg and pos)


def near_segment(x, y, a, b, r):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    cx, cy = ax + dx * t, ay + dy * t
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def rounded_triangle(a, b, c, r):
    """A triangle with its corners rounded by r (the triangle shrunk by r, grown back)."""
    cx = (a[0] + b[0] + c[0]) / 3
    cy = (a[1] + b[1] + c[1]) / 3

    def shrink(p):
        dx, dy = p[0] - cx, p[1] - cy
        d = math.hypot(dx, dy)
        k = (d - 2 * r) / d
        return (cx + dx * k, cy + dy * k)

    sa, sb, sc = shrink(a), shrink(b), shrink(c)

    def inside(x, y):
        return (in_triangle(x, y, sa, sb, sc) or near_segment(x, y, sa, sb, r) or near_segment(x, y, sb, sc, r)
                or near_segment(x, y, sc, sa, r))
    return inside


def retry_icon():
    """A circular arrow turning clockwise: a thick arc from a round tail at the
    right, down round the bottom and over the top, ending in an arrowhead that
    points right into the gap at the upper right."""
    cx, cy, radius, half = 0.5, 0.53, 0.29, 0.075
    start, end = math.radians(-10), math.radians(275)  # y down: angles grow clockwise on screen
    sx, sy = cx + radius * math.cos(start), cy + radius * math.sin(start)
    tx, ty = cx + radius * math.cos(end), cy + radius * math.sin(end)
    nx, ny = math.cos(end), math.sin(end)  # outward
    fx, fy = -math.sin(end), math.cos(end)  # clockwise tangent
    head_len, head_half = 0.21, 0.18
    base = (tx - fx * 0.02, ty - fy * 0.02)
    p1 = (base[0] + nx * head_half, base[1] + ny * head_half)
    p2 = (base[0] - nx * head_half, base[1] - ny * head_half)
    p3 = (base[0] + fx * head_len, base[1] + fy * head_len)
    head = rounded_triangle(p1, p2, p3, 0.018)

    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        a = math.atan2(y - cy, x - cx)
        rel = (a - start) % (2 * math.pi)
        span = (end - start) % (2 * math.pi)
        on_arc = abs(d - radius) <= half and rel <= span
        tail = (x - sx) ** 2 + (y - sy) ** 2 <= half * half
        return on_arc or tail or head(x, y)
    return inside


def play_icon():
    """A round-cornered play triangle, optically centred."""
    return rounded_triangle((0.3, 0.2), (0.3, 0.8), (0.82, 0.5), 0.06)


def home_icon():
    """A little house: a round-cornered roof over a body with a door cut out."""
    roof = rounded_triangle((0.14, 0.5), (0.86, 0.5), (0.5, 0.16), 0.035)

    def inside(x, y):
        body = 0.25 <= x <= 0.75 and 0.46 <= y <= 0.84
        door = 0.43 <= x <= 0.57 and 0.62 <= y <= 0.84
        chimney = 0.64 <= x <= 0.74 and 0.2 <= y <= 0.4
        return roof(x, y) or chimney or (body and not door)
    return inside


def bulb_icon():
    """A light bulb: a round glass over a two-ring base."""
    def inside(x, y):
        glass = (x - 0.5) ** 2 + (y - 0.4) ** 2 <= 0.25 ** 2
        neck = 0.37 <= x <= 0.63 and 0.52 <= y <= 0.7 and abs(x - 0.5) <= 0.13 + (0.7 - y) * 0.25
        ring1 = 0.38 <= x <= 0.62 and 0.72 <= y <= 0.78
        ring2 = 0.41 <= x <= 0.59 and 0.8 <= y <= 0.86
        shine = (x - 0.42) ** 2 + (y - 0.33) ** 2 <= 0.06 ** 2
        return (glass or neck or ring1 or ring2) and not shine
    return inside


def map_icon():
    """A folded map: three panels, the middle one set lower, with a round pin hole."""
    def inside(x, y):
        panels = [(0.14, 0.36, 0.22), (0.38, 0.62, 0.3), (0.64, 0.86, 0.22)]
        for x0, x1, top in panels:
            # Each panel leans: its top and bottom edges slope with the fold.
            lean = 0.06 if x0 != 0.38 else -0.06
            t = (x - x0) / (x1 - x0) if x1 > x0 else 0
            if x0 <= x <= x1 and top + lean * t <= y <= top + 0.56 + lean * t:
                return not ((x - 0.5) ** 2 + (y - 0.52) ** 2 <= 0.06 ** 2)
        return False
    return inside


def paw_icon():
    """A dog's paw: a round pad under four toes."""
    toes = [(0.27, 0.42, 0.085), (0.4, 0.27, 0.09), (0.6, 0.27, 0.09), (0.73, 0.42, 0.085)]

    def inside(x, y):
        pad = ((x - 0.5) / 0.22) ** 2 + ((y - 0.66) / 0.18) ** 2 <= 1.0
        return pad or any((x - cx) ** 2 + (y - cy) ** 2 <= r * r for cx, cy, r in toes)
    return inside


def gear_icon():
    """A cog: eight square teeth round a ring with a hole."""
    def inside(x, y):
        dx, dy = x - 0.5, y - 0.5
        d = math.hypot(dx, dy)
        a = math.atan2(dy, dx)
        tooth = abs(((a / (2 * math.pi / 8)) % 1.0) - 0.5) < 0.26
        outer = 0.4 if tooth else 0.31
        return 0.13 <= d <= outer
    return inside


def close_icon():
    """A cross of two round-ended bars."""
    def inside(x, y):
        return near_segment(x, y, (0.24, 0.24), (0.76, 0.76), 0.085) or near_segment(x, y, (0.76, 0.24), (0.24, 0.76),
                                                                                      0.085)
    return inside


def main():
    root = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "UI", "Icons")
    os.makedirs(root, exist_ok=True)
    for name, shape, size in [("Retry", retry_icon(), 128), ("Play", play_icon(), 96), ("Home", home_icon(), 128),
                              ("Bulb", bulb_icon(), 128), ("Map", map_icon(), 128), ("Paw", paw_icon(), 128),
                              ("Gear", gear_icon(), 128), ("Close", close_icon(), 96)]:
        write_png(os.path.join(root, name + ".png"), size, size, render(size, shape))
        print("wrote UI/Icons/%s.png" % name)


if __name__ == "__main__":
    main()
