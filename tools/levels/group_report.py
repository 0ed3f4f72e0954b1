#!/usr/bin/env python3
"""Per-group averages of the solver's numbers for the levels, and the star total.

    python3 tools/levels/group_report.py [assets/Levels/solver_report.json] [--markdown]

For every group of ten levels: the mean wins of the shipped hint over the final seeds,
the mean tap losses, the mean share of candidate strokes that win, the mean
fewest points of a winning stroke, the mean hint points and the mean ink
budget (numberPointStar); the fewest fresh seeds (of 100) any hint of the
group won and how many hints are sturdier shapes; how many levels no stroke
of the plain families wins; and whether each level's hint earns three stars
under its budget.

Then the difficulty curve against its goals, exiting non-zero when one is
missed: from group 5 on, at least half the levels beat every plain family
(the shapes that a new player draws first: domes, arches, roofs, bars,
walls); no group's mean win share is more than 0.05 above the group before
it; the last five groups' mean win share is at most 0.15. Groups whose
fewest points do not rise are listed as notes.

    python3 tools/levels/group_report.py --check [SOLVER_REPORT] [--repertoire REPERTOIRE_REPORT]

prints the repertoire's figures too (assets/Levels/repertoire_report.json,
written by `inkshield_solver --repertoire`: the shapes a player has learnt
before each level, played under the report seeds, and the level's hint traced
by a loose finger) and exits non-zero when any goal of either is missed:

- from group 5 on, at least half of every group's levels, and at least 90 of
  levels 101-230, defeat the whole repertoire taught before them (no stroke of
  it wins under any report seed);
- from group 5 on, no single repertoire shape wins more than a third of a
  group's levels (a shape wins a level when one of its strokes wins under one
  of the seeds);
- a curve for people: measured by the repertoire's mean win share, no group
  from 5 on is more than 0.05 easier than the group before it, and the last
  five groups are the hardest five (each of them below every earlier group);
- fair precision: on every level the hint traced loosely (moved 0.15 units in
  any direction, scaled by 5 %) wins at least 80 % of its runs.
"""

import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.join(HERE, "..", "..", "assets")


# The shapes a new player draws first. A level "beats" them when none of the
# solver's candidates of these families wins it.
PLAIN_FAMILIES = ("dome", "arch", "roof", "bar", "wall")
FIRST_HARD_GROUP = 5      # from here on, at least half the levels beat the plain families
MAX_SHARE_RISE = 0.05     # the most a group's mean win share may lie above the group before it
LAST_GROUPS = 5           # the last groups, whose mean win share is at most
LAST_GROUPS_SHARE = 0.15

# The repertoire's goals.
REPERTOIRE_FROM_GROUP = 5       # from here on every group needs half its levels to defeat the repertoire
LATE_LEVELS = (101, 230)        # and of these levels at least
LATE_LEVELS_DEFEATING = 90
MAX_SHAPE_SHARE = 1.0 / 3.0     # of a group's levels one repertoire shape may win
LOOSE_HINT_MIN_SHARE = 0.8      # of the runs of a loosely traced hint that must win


def beats_plain(entry):
    """Whether no candidate of a plain family won the level in the solver's screen."""
    return not any(f.get("won", 0) > 0 for f in entry.get("families", []) if f.get("family") in PLAIN_FAMILIES)


def stars(points, budget):
    """Stars the HUD shows for a line of `points` points under `budget`."""
    fill = 1.0 - (points - 2) / float(max(1, budget))
    p = int(fill * 100.0 + 0.5) if fill >= 0 else -int(-fill * 100.0 + 0.5)
    meter = max(0, int(p / 33)) if p >= 0 else 0
    return 1 + (meter > 0) + (meter > 1)


def budget_of(n):
    with open(os.path.join(ASSETS, "Levels", "Level%d.json" % n)) as f:
        lvl = json.load(f)
    for c in lvl.get("components", []):
        if c.get("type") == "Level":
            return c.get("numberPointStar", 90)
    return 90


def mean(xs):
    xs = [x for x in xs if x is not None]
    return sum(xs) / len(xs) if xs else float("nan")


def shapes_that_won(entry):
    """The repertoire shapes with a stroke that won the level under some report seed."""
    return sorted({name for seed in entry.get("seeds", []) for name in seed.get("wonBy", [])})


def repertoire_checks(rep):
    """Prints the repertoire's figures per group and returns the goals it misses."""
    by_level = {e["level"]: e for e in rep.get("levels", [])}
    bad = []
    print("repertoire (the shapes learnt before each level, seeds %s):" % ", ".join(
        str(s) for s in rep.get("seeds", [])))
    print("%5s %6s %10s %9s %-28s %11s %10s" % ("group", "levels", "win share", "defeated", "most winning shape",
                                               "loose min", "loose <0.8"))
    shares = {}
    for g in range(0, 23):
        lv = [by_level[n] for n in range(10 * g + 1, 10 * g + 11) if n in by_level]
        if not lv:
            continue
        share = mean([e.get("winShare") for e in lv])
        shares[g] = share
        defeated = sum(1 for e in lv if e.get("defeatsRepertoire"))
        counts = {}
        for e in lv:
            for name in shapes_that_won(e):
                counts[name] = counts.get(name, 0) + 1
        top = max(sorted(counts.items()), key=lambda kv: kv[1], default=None)
        loose = [(e.get("looseHint") or {}).get("share") for e in lv]
        loose_known = [x for x in loose if x is not None]
        low = [e["level"] for e, x in zip(lv, loose) if x is None or x < LOOSE_HINT_MIN_SHARE - 1e-9]
        print("%5d %6d %10.3f %9d %-28s %11s %10d" % (
            g, len(lv), share, defeated, "-" if top is None else "%s (%d)" % top,
            "%.2f" % min(loose_known) if loose_known else "-", len(low)))
        if g >= REPERTOIRE_FROM_GROUP:
            if 2 * defeated < len(lv):
                bad.append("group %d: %d of %d levels defeat the repertoire (at least half wanted)" % (
                    g, defeated, len(lv)))
            for name, n in sorted(counts.items()):
                if n > MAX_SHAPE_SHARE * len(lv) + 1e-9:
                    bad.append("group %d: %s wins %d of %d levels (at most a third wanted)" % (g, name, n, len(lv)))
        for n in low:
            x = (by_level[n].get("looseHint") or {}).get("share")
            bad.append("level %d: its hint traced loosely wins %s of its runs (at least %.2f wanted)" % (
                n, "no record" if x is None else "%.2f" % x, LOOSE_HINT_MIN_SHARE))
    late = [by_level[n] for n in range(LATE_LEVELS[0], LATE_LEVELS[1] + 1) if n in by_level]
    late_defeating = sum(1 for e in late if e.get("defeatsRepertoire"))
    print("levels %d-%d that defeat the repertoire: %d of %d (at least %d wanted)" % (
        LATE_LEVELS[0], LATE_LEVELS[1], late_defeating, len(late), LATE_LEVELS_DEFEATING))
    if late_defeating < LATE_LEVELS_DEFEATING:
        bad.append("%d of levels %d-%d defeat the repertoire (at least %d wanted)" % (
            late_defeating, LATE_LEVELS[0], LATE_LEVELS[1], LATE_LEVELS_DEFEATING))
    groups = sorted(shares)
    for a, b in zip(groups, groups[1:]):
        if b >= REPERTOIRE_FROM_GROUP and shares[b] > shares[a] + MAX_SHARE_RISE + 1e-9:
            bad.append("group %d is easier for people than group %d: repertoire win share %.3f after %.3f" % (
                b, a, shares[b], shares[a]))
    if len(groups) > LAST_GROUPS:
        last, earlier = groups[-LAST_GROUPS:], groups[:-LAST_GROUPS]
        hardest_last = max(shares[g] for g in last)
        easiest_earlier = min(shares[g] for g in earlier)
        print("last %d groups' highest repertoire win share %.3f, lowest of the groups before %.3f" % (
            LAST_GROUPS, hardest_last, easiest_earlier))
        if hardest_last >= easiest_earlier:
            bad.append("the last %d groups are not the hardest %d: group %d's repertoire win share %.3f is not below "
                       "group %d's %.3f" % (LAST_GROUPS, LAST_GROUPS,
                                            max(last, key=lambda g: shares[g]), hardest_last,
                                            min(earlier, key=lambda g: shares[g]), easiest_earlier))
    return bad


def main(argv):
    md = "--markdown" in argv
    check = "--check" in argv
    rep_path = os.path.join(ASSETS, "Levels", "repertoire_report.json")
    args = []
    it = iter(argv)
    for a in it:
        if a == "--repertoire":
            rep_path = next(it, rep_path)
        elif not a.startswith("--"):
            args.append(a)
    path = args[0] if args else os.path.join(ASSETS, "Levels", "solver_report.json")
    with open(path) as f:
        report = json.load(f)
    by_level = {e["level"]: e for e in report["levels"]}
    rows = []
    three_total = 0
    for g in range(0, 23):
        lv = [by_level[n] for n in range(10 * g + 1, 10 * g + 11) if n in by_level]
        if not lv:
            continue
        # The shipped hint as the report played it; older reports only know the solver's own stroke.
        shipped = [e.get("shippedHint") or {} for e in lv]
        hint_pts = [h.get("points", (e.get("chosen") or {}).get("points")) for h, e in zip(shipped, lv)]
        budgets = [budget_of(e["level"]) for e in lv]
        three = sum(1 for p, b in zip(hint_pts, budgets) if p is not None and stars(p, b) == 3)
        three_total += 3 * three
        rows.append({
            "group": g, "levels": len(lv),
            "robust": sum(1 for e in lv if e.get("robust")),
            "wins": mean([h.get("wins", e.get("chosenWins")) for h, e in zip(shipped, lv)]),
            "taps": mean([h.get("tapLosses", e.get("tapLosses")) for h, e in zip(shipped, lv)]),
            "share": mean([e.get("screenWinShare") for e in lv]),
            "fewest": mean([e.get("fewestPointsWon") if (e.get("fewestPointsWon") or -1) > 0 else None for e in lv]),
            "hint": mean(hint_pts),
            "budget": mean(budgets),
            "three": three,
            "fresh": min((h.get("freshWins") for h in shipped if "freshWins" in h), default=None),
            "sturdier": sum(1 for h in shipped if h.get("sturdier")),
            "plain": sum(1 for e in lv if beats_plain(e)),
        })
    head = ("group", "levels", "robust", "hint wins/20", "tap losses/20", "win share", "fewest points",
            "hint points", "budget", "3-star hints", "fresh min", "sturdier", "beat plain")
    if md:
        print("| " + " | ".join(head) + " |")
        print("|" + "---|" * len(head))
    else:
        print("%5s %6s %6s %12s %13s %9s %13s %11s %7s %12s %9s %8s %10s" % head)
    for r in rows:
        vals = (r["group"], r["levels"], r["robust"], "%.1f" % r["wins"], "%.1f" % r["taps"], "%.2f" % r["share"],
                "%.1f" % r["fewest"], "%.1f" % r["hint"], "%.0f" % r["budget"], r["three"],
                "-" if r["fresh"] is None else r["fresh"], r["sturdier"], r["plain"])
        if md:
            print("| " + " | ".join(str(v) for v in vals) + " |")
        else:
            print("%5s %6s %6s %12s %13s %9s %13s %11s %7s %12s %9s %8s %10s" % vals)
    print("three stars reachable with the hints: %d of %d" % (three_total, 3 * sum(r["levels"] for r in rows)))
    bad = []
    hard = [r for r in rows if r["group"] >= FIRST_HARD_GROUP]
    beaten, hard_levels = sum(r["plain"] for r in hard), sum(r["levels"] for r in hard)
    print("levels of groups %d on that beat every plain family (%s): %d of %d (at least %d wanted)" % (
        FIRST_HARD_GROUP, ", ".join(PLAIN_FAMILIES), beaten, hard_levels, (hard_levels + 1) // 2))
    if 2 * beaten < hard_levels:
        bad.append("too few levels beat the plain families")
    last = rows[-LAST_GROUPS:]
    last_share = mean([r["share"] for r in last])
    print("mean win share of the last %d groups: %.3f (at most %.2f wanted)" % (len(last), last_share,
                                                                                  LAST_GROUPS_SHARE))
    if last_share > LAST_GROUPS_SHARE + 1e-9:
        bad.append("the last groups are too easy")
    for a, b in zip(rows, rows[1:]):
        if b["share"] > a["share"] + MAX_SHARE_RISE + 1e-9:
            bad.append("group %d is easier than group %d: win share %.2f after %.2f" % (
                b["group"], a["group"], b["share"], a["share"]))
    gen = [r for r in rows if r["group"] >= 2]
    for a, b in zip(gen, gen[1:]):
        if b["fewest"] <= a["fewest"]:
            print("note: fewest points do not rise from group %d to %d" % (a["group"], b["group"]))
    if check:
        if os.path.exists(rep_path):
            with open(rep_path) as f:
                bad += repertoire_checks(json.load(f))
        else:
            bad.append("no repertoire report at %s" % rep_path)
    for line in bad:
        print(line)
    if check:
        print("checks missed: %d" % len(bad) if bad else "every check holds")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
