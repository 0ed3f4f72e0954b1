#!/usr/bin/env python3
"""Plays the generated levels with the level solver and keeps only good ones.

    python3 tools/levels/curate_levels.py 21-30 [--max-variants 12] [--build DIR] [--solver PATH] [--game PATH]
                                          [--out ASSETS] [--fresh] [--lenient] [--recheck] [--harder]

The solver and the game are taken from the build folder DIR (default: build/
of this source tree; DIR/tools/solver/inkshield_solver and DIR/inkshield), or
given one by one with --solver and --game. A Release build is much faster:
    cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DINK_TESTS=OFF && cmake --build build-release
    python3 tools/levels/curate_levels.py 21-30 --build build-release
--out curates the levels of another assets folder (a whole copy of assets/:
the level scene and the templates are read from it too) instead of the
source tree's.

--fresh forgets what was curated before; --recheck plays the kept levels
again under the test seeds and holds them to the group windows, moving on the
ones that fail; --lenient skips the group windows; --harder looks for a
variant of each kept level that needs at least two more points and lets no
more candidates win, and keeps the old one when none of the next variants is.

The turned levels (generate_levels.TURNED: a perch, a hive between the dogs)
are held to their own rule instead of the group windows: a variant that some
stroke of the plain families (domes, arches, roofs, bars, walls: see
group_report.py) wins is refused.

For every level asked for, the current variant of tools/levels/generate_levels.py
is written and handed to inkshield_solver, which searches strokes, verifies the
best under 20 seeds, checks that a bare tap loses and writes the hint. A level
is kept when a stroke wins at least 18 of 20 seeds and a tap loses at least 19
of 20; it then gets the ink budget the solver suggests (numberPointStar), so
that a careful line earns three stars. A level that fails moves on to its next
variant and is played again. Every try is logged in tools/levels/curation_log.json
with the solver that judged it (its source commit and build type);
the chosen variants and budgets go to tools/levels/curated.json, from which
generate_levels.py writes the same levels again.
"""

import json
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(__file__))
import generate_levels as gen  # noqa: E402
import group_report  # noqa: E402
import outdir  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
LOG = os.path.join(HERE, "curation_log.json")
SOURCE_ROOT = os.path.dirname(outdir.SOURCE_ASSETS)
DEFAULT_BUILD = os.path.join(SOURCE_ROOT, "build")
MIN_WINS = 18
MIN_TAP_LOSSES = 19
# The game's own level tests play every hint and a tap under these seeds and
# want every one of them won (hint) and lost (tap), within 20 s of game time.
TEST_SEEDS = (1, 11, 23, 37, 51, 73)

# How hard a level of each group must be, as the solver measures it: the
# fewest points of any winning stroke lies in the group's window, and the share
# of the candidates that win stays under the group's ceiling. The windows climb
# with the groups, so that every group asks a little more than the one before.
POINTS = {2: (0, 15), 3: (13, 21), 4: (13, 23), 5: (13, 23), 6: (14, 24), 7: (14, 26), 8: (14, 26), 9: (14, 26),
          10: (14, 28), 11: (14, 28), 12: (15, 28), 13: (15, 28), 14: (15, 30), 15: (20, 34), 16: (30, 56),
          17: (32, 60), 18: (34, 66), 19: (36, 66), 20: (38, 70), 21: (40, 70), 22: (42, 80)}
MAX_SHARE = {2: 1.0, 3: 0.85, 4: 0.8, 5: 0.8, 6: 0.78, 7: 0.76, 8: 0.74, 9: 0.72, 10: 0.7, 11: 0.7, 12: 0.68,
             13: 0.68, 14: 0.66, 15: 0.7, 16: 0.65, 17: 0.62, 18: 0.6, 19: 0.58, 20: 0.55, 21: 0.55, 22: 0.5}


def load_json(path, default):
    if os.path.exists(path):
        with open(path) as f:
            return json.load(f)
    return default


def save_json(path, data):
    tmp = path + ".tmp"
    with open(tmp, "w") as f:
        json.dump(data, f, indent=1, sort_keys=True)
        f.write("\n")
    os.replace(tmp, path)


def binaries(build):
    """The solver and the game of a build folder."""
    return os.path.join(build, "tools", "solver", "inkshield_solver"), os.path.join(build, "inkshield")


def cmake_cache(path):
    """{name: value} of the CMake cache of the build folder that holds `path`, or {}."""
    d = os.path.dirname(os.path.abspath(path))
    while True:
        cache = os.path.join(d, "CMakeCache.txt")
        if os.path.exists(cache):
            out = {}
            with open(cache) as f:
                for line in f:
                    name, sep, value = line.rstrip("\n").partition("=")
                    if sep and not line.startswith(("#", "//")):
                        out[name.split(":")[0]] = value
            return out
        parent = os.path.dirname(d)
        if parent == d:
            return {}
        d = parent


def solver_identity(solver):
    """What the curation log records of the solver: the commit of the source
    tree it was built from ("+changes" when that tree had uncommitted edits)
    and its build type."""
    cache = cmake_cache(solver)
    source = cache.get("CMAKE_HOME_DIRECTORY", "")
    commit = "unknown"
    if source:
        try:
            commit = subprocess.run(["git", "-C", source, "rev-parse", "HEAD"], stdout=subprocess.PIPE,
                                    stderr=subprocess.DEVNULL, text=True, check=True).stdout.strip()
            changes = subprocess.run(["git", "-C", source, "status", "--porcelain", "--untracked-files=no"],
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout.strip()
            if changes:
                commit += "+changes"
        except (OSError, subprocess.CalledProcessError):
            pass
    return {"commit": commit, "buildType": cache.get("CMAKE_BUILD_TYPE") or "unknown"}


def run_solver(solver, levels, extra=()):
    fd, report = tempfile.mkstemp(suffix=".json", prefix="curate_")
    os.close(fd)
    wanted = ",".join(str(n) for n in levels)
    cmd = [solver, "--levels", wanted, "--seeds", "20", "--write-hints", "--report", report]
    if os.path.abspath(gen.ASSETS) != outdir.SOURCE_ASSETS:
        cmd += ["--assets", gen.ASSETS]
    cmd += list(extra)
    t0 = time.time()
    proc = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if proc.returncode not in (0, 1):
        sys.stderr.write(proc.stderr[-3000:])
        raise SystemExit("solver failed (%d)" % proc.returncode)
    with open(report) as f:
        data = json.load(f)
    os.unlink(report)
    print("  solver: %d levels in %.0f s" % (len(levels), time.time() - t0), flush=True)
    fresh_min = data.get("options", {}).get("freshMinWins")
    entries = {e["level"]: e for e in data["levels"]}
    for e in entries.values():
        e["freshMinWins"] = fresh_min  # the report's rule for the hint under fresh seeds, beside each level
    return entries


def play(game, n, seed, how):
    with tempfile.TemporaryDirectory(prefix="curate_store_") as store:
        cmd = [game, "--headless", "--data-dir", store, "--seed", str(seed), "--level", str(n), "--seconds", "20"]
        if os.path.abspath(gen.ASSETS) != outdir.SOURCE_ASSETS:
            cmd += ["--assets", gen.ASSETS]
        cmd += ["--draw", "hint"] if how == "hint" else ["--tap"]
        out = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout
    try:
        res = json.loads(out.strip().splitlines()[-1])["results"]
        return res[0]["result"] if res else "none"
    except (ValueError, IndexError, KeyError):
        return "error"


def test_seeds_problem(game, levels):
    """Plays the hint and a tap of each level under the test seeds; returns {n: problem or ""}."""
    from concurrent.futures import ThreadPoolExecutor
    jobs = [(n, s, how) for n in levels for s in TEST_SEEDS for how in ("hint", "tap")]
    with ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as ex:
        outs = list(ex.map(lambda j: play(game, *j), jobs))
    problems = {n: "" for n in levels}
    for (n, s, how), r in zip(jobs, outs):
        if how == "hint" and r != "won" and not problems[n]:
            problems[n] = "the hint does not win seed %d within 20 s (%s)" % (s, r)
        if how == "tap" and r != "lost" and not problems[n]:
            problems[n] = "a tap survives seed %d (%s)" % (s, r)
    return problems


def difficulty_problem(n, fewest, share):
    g = (n - 1) // 10
    lo, hi = POINTS.get(g, (0, 1000))
    if fewest is None or fewest < lo:
        return "too easy for group %d: won with %s points (at least %d wanted)" % (g, fewest, lo)
    if fewest > hi:
        return "too hard for group %d: won with %d points at the fewest (at most %d wanted)" % (g, fewest, hi)
    if share is not None and share > MAX_SHARE.get(g, 1.0):
        return "too easy for group %d: %.2f of the candidates win (at most %.2f wanted)" % (g, share, MAX_SHARE[g])
    return ""


def verdict(entry):
    if not entry.get("robust"):
        return "no stroke wins %d of 20 (%s)" % (MIN_WINS, entry.get("problem", "?"))
    if entry.get("chosenWins", 0) < MIN_WINS:
        return "best stroke wins only %d of 20" % entry.get("chosenWins", 0)
    if entry.get("tapLosses", 0) < MIN_TAP_LOSSES:
        return "a bare tap survives %d of 20" % (20 - entry.get("tapLosses", 0))
    # The hint written for the level, played under the fresh seeds no search of the solver uses.
    hint, fresh_min = entry.get("shippedHint") or {}, entry.get("freshMinWins")
    if fresh_min is not None and "freshWins" in hint and hint["freshWins"] < fresh_min:
        return "the hint wins only %d of %d fresh seeds (%d wanted)" % (hint["freshWins"], hint.get("freshSeeds", 0),
                                                                       fresh_min)
    return ""


def summary(entry):
    ch = entry.get("chosen") or {}
    return {
        "winShare": entry.get("screenWinShare"),
        "fewestPoints": entry.get("fewestPointsWon"),
        "hintPoints": ch.get("points"),
        "hintFamily": ch.get("family"),
        "wins": entry.get("chosenWins"),
        "tapLosses": entry.get("tapLosses"),
        "candidates": entry.get("familyCandidates"),
        "budget": entry.get("suggestedNumberPointStar"),
    }


def harder_problem(old, fewest, share):
    """Why a new variant is not harder than the kept one `old`, or ""."""
    if fewest is None or fewest < old["fewestPoints"] + 2:
        return "not harder: won with %s points (at least %d wanted)" % (fewest, old["fewestPoints"] + 2)
    if share is not None and share > old["winShare"] + 1e-9:
        return "not harder: %.2f of the candidates win (the kept variant: %.2f)" % (share, old["winShare"])
    return ""


def read_files(n):
    out = {}
    for kind in ("Levels", "Hint"):
        with open(os.path.join(gen.ASSETS, kind, "Level%d.json" % n)) as f:
            out[kind] = f.read()
    return out


def write_files(n, files):
    for kind, text in files.items():
        with open(os.path.join(gen.ASSETS, kind, "Level%d.json" % n), "w") as f:
            f.write(text)


def plain_problem(entry):
    """Why the level does not beat the plain families, or ""."""
    won = ["%s %d of %d" % (f["family"], f["won"], f["tried"]) for f in entry.get("families", [])
           if f.get("family") in group_report.PLAIN_FAMILIES and f.get("won", 0) > 0]
    return "plain shapes win it: " + ", ".join(won) if won else ""


def curate(levels, solver, game, max_variants, fresh, strict=True, recheck=False, harder=False):
    curated = {int(k): v for k, v in load_json(gen.CURATED, {}).items()}
    log = load_json(LOG, {})
    judge = solver_identity(solver)
    todo = []
    # --harder: the kept variants, their files, and what a replacement must beat.
    replaced = {}
    if harder:
        for n in levels:
            if n in curated:
                replaced[n] = (curated.pop(n), read_files(n))
                todo.append(n)
    for n in levels:
        if (n in curated and not fresh) or n in replaced:
            continue
        if fresh:
            curated.pop(n, None)
        todo.append(n)
    if recheck:
        kept = [n for n in levels if n in curated and n not in todo]
        played = test_seeds_problem(game, kept)
        for n in kept:
            c = curated[n]
            why = played[n] or (difficulty_problem(n, c.get("fewestPoints"), c.get("winShare"))
                                if strict and not gen.is_turned(n) else "")
            if why:
                print("  %d: variant %d dropped: %s" % (n, c["variant"], why), flush=True)
                log.setdefault(str(n), []).append({"variant": c["variant"], "kept": False, "why": why, "solver": judge})
                del curated[n]
                todo.append(n)
    variant = {n: (log.get(str(n), [{}])[-1].get("variant", -1) + 1 if not fresh and str(n) in log else 0)
               for n in todo}
    while todo:
        print("playing %s" % " ".join("%d/v%d" % (n, variant[n]) for n in todo), flush=True)
        for n in todo:
            gen.write_level(n, variant[n], 90, with_hint=True)
        results = run_solver(solver, todo)
        played = test_seeds_problem(game, [n for n in todo if not verdict(results.get(n, {}))])
        left = []
        for n in todo:
            e = results.get(n, {"robust": False, "problem": "not in the report"})
            if gen.is_turned(n):
                why = verdict(e) or played.get(n, "") or plain_problem(e)
            else:
                why = verdict(e) or played.get(n, "") or (
                    difficulty_problem(n, e.get("fewestPointsWon"), e.get("screenWinShare")) if strict else "")
            if not why and n in replaced:
                why = harder_problem(replaced[n][0], e.get("fewestPointsWon"), e.get("screenWinShare"))
            rec = {"variant": variant[n], "kept": not why, "why": why}
            rec.update(summary(e))
            rec["solver"] = judge
            log.setdefault(str(n), []).append(rec)
            if not why:
                budget = e["suggestedNumberPointStar"]
                gen.write_level(n, variant[n], budget)
                curated[n] = dict(rec, budget=budget)
                del curated[n]["kept"], curated[n]["why"], curated[n]["solver"]
                print("  %d: kept variant %d, %s %d points, share %.2f, budget %d" % (
                    n, variant[n], rec["hintFamily"], rec["hintPoints"], rec["winShare"], budget), flush=True)
            else:
                print("  %d: variant %d refused: %s" % (n, variant[n], why), flush=True)
                variant[n] += 1
                if variant[n] < max_variants:
                    left.append(n)
                elif n in replaced:
                    curated[n] = replaced[n][0]
                    write_files(n, replaced[n][1])
                    print("  %d: out of variants, kept variant %d" % (n, curated[n]["variant"]), flush=True)
                else:
                    print("  %d: out of variants" % n, flush=True)
        save_json(gen.CURATED, {str(k): v for k, v in sorted(curated.items())})
        save_json(LOG, log)
        todo = left
    dups = gen.check_unique(gen.all_shipped_levels())
    for a, b in dups:
        print("levels %d and %d share a layout" % (a, b))
    return 1 if dups else 0


def main(argv):
    gen.ASSETS, argv = outdir.split_out(argv)
    if not os.path.exists(os.path.join(gen.ASSETS, "Scenes", "Level.json")):
        raise SystemExit("%s is no whole assets folder (no Scenes/Level.json): the solver plays the levels in it"
                         % gen.ASSETS)
    build = DEFAULT_BUILD
    solver = game = None
    strict = True
    recheck = False
    harder = False
    max_variants = 12
    fresh = False
    levels = []
    it = iter(argv)
    for a in it:
        if a == "--build":
            build = next(it)
        elif a == "--solver":
            solver = next(it)
        elif a == "--max-variants":
            max_variants = int(next(it))
        elif a == "--game":
            game = next(it)
        elif a == "--fresh":
            fresh = True
        elif a == "--lenient":
            strict = False
        elif a == "--recheck":
            recheck = True
        elif a == "--harder":
            harder = True
        else:
            levels.extend(gen.parse_levels([a]))
    default_solver, default_game = binaries(os.path.abspath(build))
    solver, game = solver or default_solver, game or default_game
    for what, path in (("solver", solver), ("game", game)):
        if not os.access(path, os.X_OK):
            raise SystemExit("no %s at %s: build it (cmake --build %s) or pass --build, --solver or --game"
                             % (what, path, build))
    return curate(levels or list(range(gen.FIRST, gen.LAST + 1)), solver, game, max_variants, fresh, strict, recheck,
                  harder)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
