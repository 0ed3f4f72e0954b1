#!/usr/bin/env python3
"""The picture-overlap measure on small made-up contact sheets: a world's
backdrop is taken away, the same layout in two worlds' colours overlaps
fully, layouts apart do not, and the sheet is cut where the game tiles it."""

import os
import sys
import unittest

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "levels"))
import picture_overlap as po  # noqa: E402

H, W = po.PICTURE_H, po.PICTURE_W


def picture(sky, things, seed):
    """A picture of a sky gradient with a little noise (as backdrops differ level to level) and boxes
    (x, y, w, h, colour) standing out in front of it."""
    rng = np.random.default_rng(seed)
    img = np.zeros((H, W, 3), dtype=np.int16)
    for y in range(H):
        img[y, :, :] = np.array(sky) + y // 24
    img += rng.integers(-6, 7, size=img.shape, dtype=np.int16)
    for x, y, w, h, col in things:
        img[y:y + h, x:x + w, :] = col
    return img


def world_of(n):
    return po.worlds.world_of_level(n)["name"]


class Measure(unittest.TestCase):
    def setUp(self):
        # Level 1-9 in the first world, 41-49 in the second, each with a dog-sized box somewhere of its own.
        self.tiles = {}
        for i, n in enumerate(list(range(1, 10)) + list(range(41, 50))):
            sky = (140, 200, 240) if n < 41 else (90, 200, 230)
            col = (200, 120, 60) if n < 41 else (240, 200, 120)
            x, y = 10 + (i % 9) * 20, 20 + (i % 9) * 38
            self.tiles[n] = picture(sky, [(x, y, 30, 30, col)], n)
        self.assertNotEqual(world_of(1), world_of(41))

    def test_the_backdrop_does_not_stand_out(self):
        masks = po.standing_out(self.tiles)
        for n, m in masks.items():
            self.assertEqual(int(m.sum()), 30 * 30, n)

    def test_cases(self):
        second = (90, 200, 230), (240, 200, 120)  # the second world's sky and ground
        cases = [
            # name, a new picture of level 41 (or none), the pair, its overlap
            ("the same layout in two worlds' colours", [(10, 20, 30, 30, second[1])], 1, 41, 1.0),
            ("the same layout moved by half its width", [(25, 20, 30, 30, second[1])], 1, 41, 15 / 45),
            ("boxes apart", None, 1, 2, 0.0),
        ]
        for name, things, a, b, want in cases:
            with self.subTest(name):
                tiles = dict(self.tiles)
                if things is not None:
                    tiles[41] = picture(second[0], things, 99)
                levels, share = po.overlaps(po.standing_out(tiles))
                self.assertAlmostEqual(float(share[levels.index(a), levels.index(b)]), want, places=3)

    def test_tiles_are_cut_where_the_sheet_puts_them(self):
        levels = [3, 4, 13]  # two rows, columns 3 and 4 of the groups
        height = po.MARGIN + 2 * (H + po.LABEL_H + po.MARGIN)
        width = po.MARGIN + 2 * (W + po.MARGIN)
        sheet = np.zeros((height, width, 3), dtype=np.uint8)
        marks = {3: (0, 0), 4: (0, 1), 13: (1, 0)}
        for n, (row, col) in marks.items():
            y = po.MARGIN + row * (H + po.LABEL_H + po.MARGIN)
            x = po.MARGIN + col * (W + po.MARGIN)
            sheet[y:y + H, x:x + W, :] = n
        tiles = po.cut_tiles(sheet, levels)
        for n in levels:
            self.assertEqual(tiles[n].shape, (H, W, 3))
            self.assertTrue((tiles[n] == n).all(), n)

    def test_parses_level_lists(self):
        self.assertEqual(po.parse_levels("1-3,7,5-6"), [1, 2, 3, 5, 6, 7])


if __name__ == "__main__":
    unittest.main()
