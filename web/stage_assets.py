#!/usr/bin/env python3
"""Copies the game's assets for the browser build: JSON without spaces (the
same values, a third of the bytes), everything else as it is, and nothing the
game does not read at run time in a browser (the level solver's reports, the
desktop reminders' icons).

    python3 web/stage_assets.py ASSETS_DIR OUT_DIR
"""

import json
import os
import shutil
import sys

# Files of the assets folder the browser game never opens: the level solver's
# reports, and the icons of the desktop's reminders (a page shows none).
LEFT_OUT = {
    os.path.join("Levels", "solver_report.json"),
    os.path.join("Levels", "repertoire_report.json"),
    os.path.join("Notifications", "icon_large.png"),
    os.path.join("Notifications", "icon_small.png"),
}


def main():
    src, out = sys.argv[1], sys.argv[2]
    if os.path.isdir(out):
        shutil.rmtree(out)
    before = after = 0
    for root, _dirs, files in os.walk(src):
        for name in sorted(files):
            path = os.path.join(root, name)
            rel = os.path.relpath(path, src)
            if rel in LEFT_OUT:
                continue
            dest = os.path.join(out, rel)
            os.makedirs(os.path.dirname(dest), exist_ok=True)
            before += os.path.getsize(path)
            if name.endswith(".json"):
                with open(path, encoding="utf-8") as f:
                    try:
                        data = json.load(f)
                    except ValueError as e:
                        sys.exit(f"stage_assets: {rel}: {e}")
                with open(dest, "w", encoding="utf-8") as f:
                    json.dump(data, f, ensure_ascii=False, separators=(",", ":"), allow_nan=False)
            else:
                shutil.copyfile(path, dest)
            after += os.path.getsize(dest)
    print(f"stage_assets: {before} bytes -> {after} bytes")


if __name__ == "__main__":
    main()
