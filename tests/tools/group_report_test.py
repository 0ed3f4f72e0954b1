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


def repertoire(shares, defeated, winner_of=None, loose=None):
    """A repertoire report of 230 levels: group g's levels win `shares[g]` of
    their runs, the first `defeated[g]` of them defeat the repertoire and the
    others are won by the shape winner_of(level) (by default each by a shape
    of its own); every hint traced loosely wins loose.get(level, 0.9)."""
    loose = loose or {}
    levels = []
    for g in range(23):
        for i in range(10):
            n = 10 * g + i + 1
            won = [] if i < defeated[g] else [winner_of(n) if winner_of else "taught %d" % n]
            levels.append({"level": n, "winShare": shares[g], "defeatsRepertoire": not won,
                           "seeds": [{"seed": 400001, "wonBy": won}, {"seed": 400002, "wonBy": []}],
                           "looseHint": {"runs": 45, "wins": int(45 * loose.get(n, 0.9)),
                                         "share": loose.get(n, 0.9)}})
    return {"seeds": [400001, 400002], "levels": levels}


def run_check(rep, solver=None):
    with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False) as f:
        json.dump(rep, f)
    with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False) as g:
        json.dump(solver or report(GOOD, HALF), g)
    try:
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            code = group_report.main(["--check", g.name, "--repertoire", f.name])
        return code, out.getvalue()
    finally:
        os.unlink(f.name)
        os.unlink(g.name)


# Repertoire figures that meet every goal: falling shares (the last five groups the hardest) and, from
# group 5 on, seven of ten levels defeating the repertoire (91 of levels 101-230).
REP_GOOD = [0.6 - 0.02 * g for g in range(23)]
REP_DEFEATED = [0] * 5 + [7] * 18


class RepertoireChecks(unittest.TestCase):
    def test_cases(self):
        cases = [
            ("figures that meet the goals", REP_GOOD, REP_DEFEATED, None, None, 0, "every check holds"),
            ("a group with four of ten defeating", REP_GOOD, REP_DEFEATED[:8] + [4] + REP_DEFEATED[9:], None, None,
             1, "group 8: 4 of 10 levels defeat the repertoire"),
            ("too few of levels 101-230 defeating", REP_GOOD, [0] * 5 + [5] * 18, None, None, 1,
             "65 of levels 101-230 defeat the repertoire (at least 90 wanted)"),
            ("one shape winning four levels of a group", REP_GOOD, REP_DEFEATED[:6] + [6] + REP_DEFEATED[7:],
             lambda n: "legs", None, 1, "group 6: legs wins 4 of 10 levels"),
            ("one shape winning three levels is allowed", REP_GOOD, REP_DEFEATED, lambda n: "legs", None, 0,
             "every check holds"),
            ("a shape winning many early levels is allowed", REP_GOOD, REP_DEFEATED,
             lambda n: "dome" if n <= 50 else "taught %d" % n, None, 0, "every check holds"),
            ("a group 0.06 easier than the one before", REP_GOOD[:9] + [REP_GOOD[8] + 0.06] + REP_GOOD[10:],
             REP_DEFEATED, None, None, 1, "group 9 is easier for people than group 8"),
            ("a group 0.05 easier is allowed", REP_GOOD[:9] + [REP_GOOD[8] + 0.05] + REP_GOOD[10:], REP_DEFEATED,
             None, None, 0, "every check holds"),
            ("a last group no harder than an earlier one", REP_GOOD[:20] + [REP_GOOD[17]] + REP_GOOD[21:],
             REP_DEFEATED, None, None, 1, "the last 5 groups are not the hardest 5"),
            ("a hint that a loose finger loses", REP_GOOD, REP_DEFEATED, None, {92: 0.4}, 1,
             "level 92: its hint traced loosely wins 0.40 of its runs"),
            ("a hint won on 0.8 of loose tracings is allowed", REP_GOOD, REP_DEFEATED, None, {92: 0.8}, 0,
             "every check holds"),
        ]
        for name, shares, defeated, winner, loose, want, line in cases:
            with self.subTest(name):
                code, out = run_check(repertoire(shares, defeated, winner, loose))
                self.assertEqual(code, want, out)
                self.assertIn(line, out)

    def test_plain_checks_still_count(self):
        code, out = run_check(repertoire(REP_GOOD, REP_DEFEATED), report(GOOD[:18] + [0.16] * 5, HALF))
        self.assertEqual(code, 1, out)
        self.assertIn("the last groups are too easy", out)

    def test_a_missing_repertoire_report_fails_the_check(self):
        with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False) as g:
            json.dump(report(GOOD, HALF), g)
        try:
            out = io.StringIO()
            with contextlib.redirect_stdout(out):
                code = group_report.main(["--check", g.name, "--repertoire", g.name + ".missing"])
        finally:
            os.unlink(g.name)
        self.assertEqual(code, 1)
        self.assertIn("no repertoire report", out.getvalue())

    def test_without_check_only_the_plain_goals_count(self):
        code, out = run(report(GOOD, HALF))
        self.assertEqual(code, 0, out)
        self.assertNotIn("repertoire (", out)


if __name__ == "__main__":
    unittest.main()
