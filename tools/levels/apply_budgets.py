#!/usr/bin/env python3
"""Gives every level the ink budget the solver's report asks for its hint.

    python3 tools/levels/apply_budgets.py [assets/Levels/solver_report.json] [--dry-run]

The report's "shippedHint" entry of each level names the budget that follows
the level's shortest robust stroke (suggestedNumberPointStar, written by
`inkshield_solver --sturdy-hints`). Levels 21-230 keep their budgets in
tools/levels/curated.json, levels 1-20 in tools/levels/make_levels.py; both
are brought in line (a curated level's hintPoints then names the points of
the stroke its budget follows) and the changed levels are written again by
their generator, so the assets and the generators never disagree.
"""

import json
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import curate_levels  # noqa: E402
import generate_levels as gen  # noqa: E402

MAKE_LEVELS = os.path.join(HERE, "make_levels.py")
CURATED = os.path.join(HERE, "curated.json")


def wanted_budgets(report):
    """{level: (budget, points of the stroke the budget follows)}."""
    out = {}
    for entry in report["levels"]:
        hint = entry.get("shippedHint", {})
        if "suggestedNumberPointStar" in hint:
            out[entry["level"]] = (hint["suggestedNumberPointStar"], hint.get("budgetPoints", hint["points"]))
    return out


def hand_made_budgets(text):
    """{level: budget} of the levels make_levels.py writes."""
    return {int(m.group(1)): int(m.group(2))
            for m in re.finditer(r"level\((\d+), kids, [^\n]*?budget=(\d+)", text)}


def set_hand_made_budget(text, n, budget):
    pattern = re.compile(r"(level\(%d, kids, [^\n]*?budget=)(\d+)" % n)
    new, count = pattern.subn(lambda m: m.group(1) + str(budget), text)
    if count != 1:
        raise SystemExit("make_levels.py: level %d's budget not found once" % n)
    return new


def main(argv):
    dry = "--dry-run" in argv
    args = [a for a in argv if not a.startswith("--")]
    path = args[0] if args else os.path.join(HERE, "..", "..", "assets", "Levels", "solver_report.json")
    with open(path) as f:
        wanted = wanted_budgets(json.load(f))
    with open(MAKE_LEVELS) as f:
        make_text = f.read()
    hand = hand_made_budgets(make_text)
    with open(CURATED) as f:
        curated = json.load(f)

    changed_hand, changed_gen = [], []
    for n, (budget, points) in sorted(wanted.items()):
        if n in hand:
            if hand[n] != budget:
                print("level %d: budget %d -> %d" % (n, hand[n], budget))
                make_text = set_hand_made_budget(make_text, n, budget)
                changed_hand.append(n)
        elif str(n) in curated:
            c = curated[str(n)]
            if c.get("budget") != budget:
                print("level %d: budget %s -> %d" % (n, c.get("budget"), budget))
                c["budget"] = budget
                c["hintPoints"] = points  # the stroke the budget now follows
                changed_gen.append(n)
        else:
            raise SystemExit("level %d: neither hand-made nor curated" % n)
    if dry:
        return 0
    if changed_hand:
        with open(MAKE_LEVELS, "w") as f:
            f.write(make_text)
        subprocess.run([sys.executable, MAKE_LEVELS] + [str(n) for n in changed_hand], check=True)
    if changed_gen:
        curate_levels.save_json(CURATED, curated)
        for n in changed_gen:
            c = curated[str(n)]
            gen.write_level(n, c.get("variant", 0), c["budget"])
    print("%d budgets changed" % (len(changed_hand) + len(changed_gen)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
