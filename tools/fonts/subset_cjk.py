#!/usr/bin/python3
"""Cuts Debian's Noto Sans CJK fonts down to the characters Inkshield's
Japanese, Korean and Chinese translations use, and writes the subsets the
game ships:

    assets/fonts/NotoSansCJKjp-Regular.otf, -Bold.otf   (Japanese)
    assets/fonts/NotoSansCJKkr-Regular.otf, -Bold.otf   (Korean)
    assets/fonts/NotoSansCJKsc-Regular.otf, -Bold.otf   (Simplified Chinese)

    /usr/bin/python3 tools/fonts/subset_cjk.py          # regenerate
    /usr/bin/python3 tools/fonts/subset_cjk.py --check  # fail when a subset lacks a character

Needs the Debian packages fonts-noto-cjk and python3-fonttools (Debian's
Python: the tool runs with /usr/bin/python3). Run it after changing a
translation of these languages and commit the fonts with the tables.

Each subset holds every character of its language's phrase table and its
language name, the printable ASCII range (numbers and untranslated Latin
in captions) and a few signs captions use. Which language takes which face
comes from the "font" field of assets/Localization/Languages.json.
"""

import json
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection, TTFont

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
ASSETS = os.path.join(ROOT, "assets")
NOTO = "/usr/share/fonts/opentype/noto"
LICENCE = "/usr/share/doc/fonts-noto-cjk/copyright"

# Shipped font path (as in Languages.json) -> the face of the collection.
FACES = {
    "fonts/NotoSansCJKjp": "Noto Sans CJK JP",
    "fonts/NotoSansCJKkr": "Noto Sans CJK KR",
    "fonts/NotoSansCJKsc": "Noto Sans CJK SC",
}
EXTRA = "".join(chr(c) for c in range(0x20, 0x7F)) + "\u00a0×–—…・、。！？：（）「」～·"


def languages():
    with open(os.path.join(ASSETS, "Localization", "Languages.json"), encoding="utf-8") as f:
        return json.load(f)


def characters(font_path):
    """Every character that text in the languages drawn with this font uses."""
    chars = set(EXTRA)
    for lang in languages():
        if lang.get("font") != font_path:
            continue
        chars.update(lang["displayText"])
        chars.update(lang.get("groupSeparator", ","))
        with open(os.path.join(ASSETS, "Localization", lang["name"] + ".json"), encoding="utf-8") as f:
            for text in json.load(f).values():
                chars.update(text)
    chars.discard("\n")
    return chars


def face(weight, family):
    collection = TTCollection(os.path.join(NOTO, "NotoSansCJK-%s.ttc" % weight))
    for i, font in enumerate(collection.fonts):
        if font["name"].getDebugName(1) == family:
            return i
    raise SystemExit("no face %r in NotoSansCJK-%s.ttc" % (family, weight))


def out_path(font_path, weight):
    return os.path.join(ASSETS, font_path + "-%s.otf" % weight)


def write(font_path, family):
    chars = characters(font_path)
    for weight in ("Regular", "Bold"):
        options = subset.Options()
        options.font_number = face(weight, family)
        options.layout_features = ["*"]
        options.name_IDs = ["*"]
        options.name_languages = ["*"]
        options.notdef_outline = True
        options.hinting = False
        font = subset.load_font(os.path.join(NOTO, "NotoSansCJK-%s.ttc" % weight), options)
        sub = subset.Subsetter(options)
        sub.populate(unicodes=[ord(c) for c in chars])
        sub.subset(font)
        path = out_path(font_path, weight)
        subset.save_font(font, path, options)
        print("wrote %s (%d characters, %d bytes)" % (os.path.relpath(path, ROOT), len(chars), os.path.getsize(path)))


def check(font_path):
    """Names every character of the language that a shipped subset lacks."""
    missing = []
    for weight in ("Regular", "Bold"):
        path = out_path(font_path, weight)
        if not os.path.exists(path):
            return ["%s is missing" % os.path.relpath(path, ROOT)]
        cmap = TTFont(path).getBestCmap()
        for c in sorted(characters(font_path)):
            if ord(c) not in cmap:
                missing.append("%s lacks %r (U+%04X)" % (os.path.relpath(path, ROOT), c, ord(c)))
    return missing


def main():
    used = {lang.get("font") for lang in languages()}
    fonts = {k: v for k, v in FACES.items() if k in used}
    if "--check" in sys.argv[1:]:
        problems = [p for k in fonts for p in check(k)]
        for p in problems:
            print(p)
        if problems:
            print("run /usr/bin/python3 tools/fonts/subset_cjk.py to regenerate the subsets")
            return 1
        print("every character of the translations is in its font")
        return 0
    for k, v in fonts.items():
        write(k, v)
    with open(LICENCE, encoding="utf-8") as f:
        text = f.read()
    with open(os.path.join(ASSETS, "fonts", "NotoSansCJK-LICENSE.txt"), "w", encoding="utf-8") as f:
        f.write("The NotoSansCJK*.otf files are subsets of Noto Sans CJK (Debian package fonts-noto-cjk),\n"
                "made by tools/fonts/subset_cjk.py. Their licence is the SIL Open Font License 1.1:\n\n")
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
