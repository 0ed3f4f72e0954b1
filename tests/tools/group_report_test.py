#!/usr/bin/env python3
"""The group report's difficulty checks, on small made-up solver reports."""

import contextlib
import io
import json
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "levels"))
import group_report  # noqa: E402


def report(shares, plain_won):
    """A report of 230 levels: group g's levels win `shares[g]` of their
    candidates, and the first `plain_won[g]` of them are won by a dome."""
    levels = []
    for g in range(23):
        for i in range(10):
            n = 10 * g + i + 1
            levels.append({"level": n, "robust": True, "screenWinShare": shares[g], "fewestPointsWon": 10 + g,
                           "families": [{"family": "dome", "tried": 10, "won": 3 if i < plain_won[g] else 0},
                                        {"family": "cup", "tried": 10, "won": 2}]})
    return {"levels": levels}


def run(rep):
    with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False) as f:
        json.dump(rep, f)
    try:
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            code = group_report.main([f.name])
        return code, out.getvalue()
    finally:
        os.unlink(f.name)


# A curve that meets every goal: falling shares, half the levels from group 5 on beating the plain shapes.
GOOD = [0.7 - 0.03 * g for g in range(23)]
HALF = [10] * 5 + [5] * 18


class DifficultyChecks(unittest.TestCase):
    def test_cases(self):
        cases = [
            ("a curve that meets the goals", GOOD, HALF, 0, None),
            ("a group 0.06 above the one before", GOOD[:10] + [GOOD[9] + 0.06] + GOOD[11:], HALF, 1,
             "group 10 is easier than group 9"),
            ("a group 0.05 above the one before is allowed", GOOD[:10] + [GOOD[9] + 0.05] + GOOD[11:], HALF, 0,
             None),
            ("last five groups too easy", GOOD[:18] + [0.16] * 5, HALF, 1, "the last groups are too easy"),
            ("one level short of half beating the plain shapes", GOOD, HALF[:5] + [6] + HALF[6:], 1,
             "too few levels beat the plain families"),
        ]
        for name, shares, plain, want, line in cases:
            with self.subTest(name):
                code, out = run(report(shares, plain))
                self.assertEqual(code, want, out)
                if line:
                    self.assertIn(line, out)

    def test_counts_levels_beating_the_plain_shapes(self):
        _, out = run(report(GOOD, HALF))
        self.assertIn("beat every plain family (dome, arch, roof, bar, wall): 90 of 180", out)

    def test_only_plain_families_count(self):
        self.assertTrue(group_report.beats_plain({"families": [{"family": "cup", "won": 4},
                                                               {"family": "dome", "won": 0}]}))
        self.assertFalse(group_report.beats_plain({"families": [{"family": "wall", "won": 1}]}))


if __name__ == "__main__":
    unittest.main()
