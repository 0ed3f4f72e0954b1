#!/usr/bin/env python3
"""Writes the browser build's site: the page, the game's .js/.wasm/.data, the
web app manifest, the icons, the service worker (with the site's version and
file list) and a gzip copy of each file for the server. Prints what the first
visit transfers.

    python3 web/make_site.py --build DIR --name inkshield --web web/ --site SITE
"""

import argparse
import concurrent.futures
import gzip
import hashlib
import json
import os
import shutil
import subprocess
import sys

MANIFEST = {
    "name": "Inkshield",
    "short_name": "Inkshield",
    "description": "Draw one line to shield the dog from the bees.",
    "start_url": "./",
    "scope": "./",
    "display": "fullscreen",
    "orientation": "portrait",
    "background_color": "#1b1d2a",
    "theme_color": "#1b1d2a",
    "icons": [
        {"src": "icon-192.png", "sizes": "192x192", "type": "image/png", "purpose": "any maskable"},
        {"src": "icon-512.png", "sizes": "512x512", "type": "image/png", "purpose": "any maskable"},
    ],
}
ICONS = ["icon-180.png", "icon-192.png", "icon-512.png"]


def pack(zopfli, path):
    """The gzip copy of a file, as zopfli writes it; checked to unpack to the file."""
    packed = subprocess.run([zopfli, "--i3", "-c", path], check=True, capture_output=True).stdout
    with open(path, "rb") as f:
        if gzip.decompress(packed) != f.read():
            sys.exit(f"make_site: the gzip copy of {path} does not unpack to it")
    return packed


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True)
    ap.add_argument("--name", required=True)
    ap.add_argument("--web", required=True)
    ap.add_argument("--site", required=True)
    a = ap.parse_args()
    site = a.site
    os.makedirs(site, exist_ok=True)

    # Icons are drawn once per change of their script.
    icon_script = os.path.join(a.web, "make_icons.py")
    icon_dir = os.path.join(a.build, "icons")
    stamp = os.path.join(icon_dir, ".stamp")
    if not os.path.exists(stamp) or os.path.getmtime(stamp) < os.path.getmtime(icon_script):
        subprocess.run([sys.executable, icon_script, icon_dir], check=True)
        write(stamp, b"")
    # The icons are named by their content ("icon-192.<hash>.png"), which
    # the server sends as never changing: the page's picture, the tab's icon
    # and the manifest's share one download, and a new icon is a new name.
    icon_names = {}
    for icon in ICONS:
        with open(os.path.join(icon_dir, icon), "rb") as f:
            data = f.read()
        stem, ext = os.path.splitext(icon)
        icon_names[icon] = f"{stem}.{hashlib.sha256(data).hexdigest()[:16]}{ext}"
        write(os.path.join(site, icon_names[icon]), data)
    for old in os.listdir(site):
        if old.startswith("icon-") and old.removesuffix(".gz") not in icon_names.values():
            os.remove(os.path.join(site, old))

    game = {ext: os.path.join(a.build, a.name + ext) for ext in (".js", ".wasm", ".data", ".html")}
    for ext in (".js", ".wasm", ".data"):
        shutil.copyfile(game[ext], os.path.join(site, "inkshield" + ext))
    sizes = {"wasm": os.path.getsize(game[".wasm"]), "data": os.path.getsize(game[".data"])}
    with open(game[".html"], encoding="utf-8") as f:
        page = f.read()
    marker = '{"wasm": 0, "data": 0} /*INK_SIZES*/'
    if marker not in page:
        sys.exit("make_site: the page has no size marker")
    page = page.replace(marker, json.dumps(sizes))
    page = page.replace(a.name + ".js", "inkshield.js")
    for icon, named in icon_names.items():
        page = page.replace(f'"{icon}"', f'"{named}"')
    write(os.path.join(site, "index.html"), page.encode("utf-8"))
    manifest = dict(MANIFEST, icons=[dict(i, src=icon_names[i["src"]]) for i in MANIFEST["icons"]])
    write(os.path.join(site, "manifest.webmanifest"), json.dumps(manifest, indent=2).encode("utf-8"))

    files = ["index.html", "inkshield.js", "inkshield.wasm", "inkshield.data", "manifest.webmanifest"
             ] + [icon_names[i] for i in ICONS]
    # The worker checks every file it keeps against its hash; the page is
    # kept as the site's root, the address it is visited at.
    digest = hashlib.sha256()
    hashes = {}
    for name in files:
        with open(os.path.join(site, name), "rb") as f:
            data = f.read()
        digest.update(name.encode() + b"\0" + data)
        hashes["./" if name == "index.html" else name] = hashlib.sha256(data).hexdigest()
    with open(os.path.join(a.web, "sw.js"), encoding="utf-8") as f:
        worker = f.read()
    if "'INK_VERSION'" not in worker or "INK_FILES" not in worker:
        sys.exit("make_site: the service worker has no version or file list marker")
    worker = worker.replace("'INK_VERSION'", json.dumps(digest.hexdigest()[:16]))
    worker = worker.replace("INK_FILES", json.dumps(hashes, indent=2))
    write(os.path.join(site, "sw.js"), worker.encode("utf-8"))

    # Precompressed copies: the server sends these to browsers that take gzip.
    # Zopfli writes ordinary gzip that every browser reads, about 4% smaller
    # than gzip -9 (some 110 KB of a first visit), at a few seconds of build
    # time; the files are packed side by side.
    zopfli = shutil.which("zopfli")
    if not zopfli:
        sys.exit("make_site: zopfli is missing (bash scripts/install-deps.sh --web installs it)")
    names = files + ["sw.js"]
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, min(4, os.cpu_count() or 1))) as pool:
        packed_all = list(pool.map(lambda n: pack(zopfli, os.path.join(site, n)), names))
    report = {}
    for name, packed in zip(names, packed_all):
        path = os.path.join(site, name)
        write(path + ".gz", packed)
        report[name] = {"bytes": os.path.getsize(path), "gzip": len(packed)}
    # A first visit sends every file once: the page loads the game, and the
    # offline copy takes those files from the browser's cache and fetches
    # only the rest (the manifest, the icons the page did not show).
    first_visit = files + ["sw.js"]
    total = sum(report[n]["gzip"] for n in first_visit)
    report["firstVisitGzipBytes"] = total
    write(os.path.join(site, "sizes.json"), json.dumps(report, indent=2).encode("utf-8"))
    print("site: " + ", ".join(f"{n} {report[n]['bytes']} B ({report[n]['gzip']} gzip)" for n in
                               ("inkshield.wasm", "inkshield.js", "inkshield.data")) +
          f"; first visit {total / 1e6:.2f} MB gzip")


if __name__ == "__main__":
    main()
