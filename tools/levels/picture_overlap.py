#!/usr/bin/env python3
"""How alike the level pictures look: the overlap of what stands out from
each world's backdrop, for every pair of levels.

    python3 tools/levels/picture_overlap.py --game build/inkshield [--levels 1-230]
                                            [--sheet OUT.png] [--limit 0.6] [--top 20]
    python3 tools/levels/picture_overlap.py --from-sheet SHEET.png [--levels 1-230] ...

The pictures are the level list's own (the game's contact sheet,
`inkshield --contact-sheet`, cut back into its tiles). A world's backdrop is
what its levels' pictures share: the middle colour (median) of each pixel over
all of them: sky, sun, clouds, the far and near layers, and the ground where
most of them have it. What stands out in a picture is every pixel that differs
from its world's backdrop by more than THRESHOLD in some colour channel: the
dogs, hives, props, terrain of its own. Two pictures overlap by the share of
their standing-out pixels that they have in common (shared over either:
intersection over union), so two levels built alike overlap by almost 1 even
in two worlds' colours, and two levels with nothing in the same place by 0.

Prints the pairs at or above --limit, the most alike pairs and each level's
closest other, and exits non-zero when a pair reaches --limit. Needs Pillow
and NumPy (Debian's python3-pil and python3-numpy).
"""

import argparse
import os
import subprocess
import sys
import tempfile

import numpy as np
from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import worlds  # noqa: E402

# The contact sheet's layout (meta/level_sheet.h): ten levels to a row, a picture
# and the strip with its number under it, a margin round the sheet and between tiles.
PER_ROW = 10
PICTURE_W, PICTURE_H = 216, 384
LABEL_H = 34
MARGIN = 12

THRESHOLD = 40   # of 255 in some channel: a difference a player sees at a glance
LIMIT = 0.6      # pictures that overlap this much look like one level


def parse_levels(text):
    out = []
    for part in text.split(","):
        a, _, b = part.partition("-")
        out.extend(range(int(a), int(b or a) + 1))
    return sorted(set(out))


def cut_tiles(sheet, levels):
    """The pictures of `levels` from a contact sheet of exactly those levels (LevelSheet::Arrange)."""
    rows = {}
    for n in levels:
        rows.setdefault((n - 1) // PER_ROW, None)
    row_of = {g: i for i, g in enumerate(sorted(rows))}
    first_col = min((n - 1) % PER_ROW for n in levels)
    tiles = {}
    for n in levels:
        col = (n - 1) % PER_ROW - first_col
        x = MARGIN + col * (PICTURE_W + MARGIN)
        y = MARGIN + row_of[(n - 1) // PER_ROW] * (PICTURE_H + LABEL_H + MARGIN)
        tiles[n] = sheet[y:y + PICTURE_H, x:x + PICTURE_W, :3].astype(np.int16)
    return tiles


def standing_out(tiles):
    """For each level, the mask of its pixels that differ from its world's backdrop."""
    by_world = {}
    for n in tiles:
        by_world.setdefault(worlds.world_of_level(n)["name"], []).append(n)
    masks = {}
    for name, members in by_world.items():
        backdrop = np.median(np.stack([tiles[n] for n in members]), axis=0)
        for n in members:
            masks[n] = (np.abs(tiles[n] - backdrop).max(axis=2) > THRESHOLD)
    return masks


def overlaps(masks):
    """(levels, matrix): the overlap of every pair of levels' masks, intersection over union."""
    levels = sorted(masks)
    m = np.stack([masks[n].reshape(-1) for n in levels]).astype(np.float32)
    inter = m @ m.T
    size = m.sum(axis=1)
    union = size[:, None] + size[None, :] - inter
    with np.errstate(divide="ignore", invalid="ignore"):
        share = np.where(union > 0, inter / union, 0.0)
    np.fill_diagonal(share, 0.0)
    return levels, share


def render_sheet(game, levels, out):
    level_list = ",".join(str(n) for n in levels)
    subprocess.run([game, "--contact-sheet", out, "--levels", level_list], check=True,
                   stdout=subprocess.DEVNULL)


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    src = ap.add_mutually_exclusive_group(required=True)
    src.add_argument("--game", help="the game binary that draws the contact sheet")
    src.add_argument("--from-sheet", help="a contact sheet of exactly --levels already drawn")
    ap.add_argument("--levels", default="1-230")
    ap.add_argument("--sheet", help="keep the drawn sheet here")
    ap.add_argument("--limit", type=float, default=LIMIT)
    ap.add_argument("--top", type=int, default=15, help="how many of the most alike pairs to list")
    a = ap.parse_args(argv)
    levels = parse_levels(a.levels)
    if a.from_sheet:
        path = a.from_sheet
    else:
        path = a.sheet or os.path.join(tempfile.mkdtemp(prefix="inkshield-overlap-"), "sheet.png")
        render_sheet(a.game, levels, path)
    sheet = np.asarray(Image.open(path).convert("RGB"))
    order, share = overlaps(standing_out(cut_tiles(sheet, levels)))
    pairs = []
    for i in range(len(order)):
        for j in range(i + 1, len(order)):
            pairs.append((float(share[i, j]), order[i], order[j]))
    pairs.sort(reverse=True)
    alike = [p for p in pairs if p[0] >= a.limit - 1e-9]
    print("pictures of %d levels, %d pairs; most alike:" % (len(order), len(pairs)))
    for s, x, y in pairs[:a.top]:
        print("  %3d and %3d overlap %.2f" % (x, y, s))
    closest = share.max(axis=1) if len(order) > 1 else np.zeros(len(order))
    print("mean overlap of each level with its closest other: %.3f; highest %.3f" % (
        float(closest.mean()) if len(order) else 0.0, float(closest.max()) if len(order) else 0.0))
    print("pairs overlapping %.2f or more: %d (levels: %s)" % (
        a.limit, len(alike), " ".join(str(n) for n in sorted({n for _, x, y in alike for n in (x, y)})) or "none"))
    return 1 if alike else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
