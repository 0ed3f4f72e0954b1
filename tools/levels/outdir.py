"""Where the level generators write: the source tree's assets/ folder, or the
folder given with --out (a scratch copy to compare with the shipped assets,
or a place to try a change before it reaches the game).

    python3 tools/levels/make_levels.py --out /tmp/assets
"""

import os

SOURCE_ASSETS = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets"))


def split_out(argv):
    """(the assets folder to write into, the other arguments) of a command line."""
    out = SOURCE_ASSETS
    rest = []
    it = iter(argv)
    for a in it:
        if a == "--out":
            try:
                out = next(it)
            except StopIteration:
                raise SystemExit("--out needs a folder")
        elif a.startswith("--out="):
            out = a[len("--out="):]
        else:
            rest.append(a)
    return os.path.abspath(out), rest
