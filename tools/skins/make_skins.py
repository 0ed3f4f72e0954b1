#!/usr/bin/env python3
"""Writes the dog skins assets/Character/Dog0.json ... Dog17.json.

Every skin is the same skeleton (a side-view dog facing right, about 1.25
units wide, feet at y = -0.55) with the same twelve animations; the coat,
the breed's ears and tail, the markings and what the dog wears differ, so
every skin plays every animation the same way.

    python3 tools/skins/make_skins.py
"""

import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from shapes import clip, hold, move, node, rgba, rot, scale, shape  # noqa: E402

EYE = "#2A1E1A"
WHITE = "#FFFFFF"
TONGUE = "#FF7A8A"
MOUTH = "#5A2A22"
CHEEK = "#FF8FA3"
TEAR = "#7FD4FF"
TEAR_EDGE = "#3C9AD6"
SOOT = "#1C1512"

# Bones hidden at rest (the tear, the charred coat) wait tiny and far below
# the dog; the animation that shows them brings them up by HIDDEN_SHIFT and
# grows them by HIDDEN_INV (the runtime adds positions and multiplies scales).
HIDDEN = 0.01
HIDDEN_INV = 1.0 / HIDDEN
HIDDEN_SHIFT = 100.0

# Every scheme: coat colours (base, dark for ears and far legs, light for
# snout, belly and tail tip, outline), then what makes the breed and the look:
#   ears:    "floppy" (hanging), "pointy" (upright triangles), "long" (down past
#            the jaw), "round" (small and round), "fluffy" (curly pompoms)
#   tail:    "straight", "curl" (rolled over the back), "fluffy" (a brush), "stub"
#   pattern: any of "spots", "patch" (round one eye), "saddle" (a dark back),
#            "mask" (a light face under a dark cap), "bib" (a white chest),
#            "socks" (white feet), "stripes", "patches" (big blotches)
#   accessory: one or more of the pieces made by accessory() below.
# Dog0-Dog3 keep the looks players may already wear.
SCHEMES = [
    dict(name="Dog0", title="Buddy", base="#E9C79A", dark="#9A6238", light="#FFF1DC", outline="#5C3A22",
         accessory=["collar"]),
    dict(name="Dog1", title="Domino", base="#FBFBF8", dark="#2E2E33", light="#EEEAE3", outline="#3A3A40",
         accessory=["cap"], pattern=["spots", "patch"]),
    dict(name="Dog2", title="Honey", base="#F0B44C", dark="#C27B25", light="#FFE7B8", outline="#7A4A12",
         accessory=["bow"]),
    dict(name="Dog3", title="Slate", base="#AAB3BD", dark="#6C7580", light="#E6EAEE", outline="#3E454D",
         accessory=["sunglasses"]),
    # Husky: grey cap and back over a white face, upright ears, a curled brush, a red scarf.
    dict(name="Dog4", title="Frost", base="#8C97A6", dark="#5E6878", light="#FFFFFF", outline="#343B47",
         ears="pointy", tail="fluffy", pattern=["mask", "bib"], accessory=["scarf"], inner_ear="#F2C4CC"),
    # Shiba: fox red with a cream face and chest, a curled tail, a green bandana.
    dict(name="Dog5", title="Maple", base="#E8893A", dark="#C96A22", light="#FFF0DC", outline="#7A3A10",
         ears="pointy", tail="curl", pattern=["mask", "bib"], accessory=["bandana"], inner_ear="#FFD9B8",
         bandana="#3FAE5A"),
    # Beagle: white with a black saddle and long brown ears, round glasses.
    dict(name="Dog6", title="Professor", base="#FAF6EE", dark="#A0642E", light="#FFFFFF", outline="#4A3020",
         ears="long", pattern=["saddle"], saddle="#2C2A2A", accessory=["glasses"]),
    # Poodle: pink pompom ears and tail, a golden crown.
    dict(name="Dog7", title="Duchess", base="#FFC2D6", dark="#F28DB2", light="#FFE4EE", outline="#A24670",
         ears="fluffy", tail="fluffy", accessory=["crown"]),
    # Cow-patched ranch dog in a cowboy hat.
    dict(name="Dog8", title="Rancher", base="#FFFFFF", dark="#3A2A22", light="#F3EDE6", outline="#3A2A22",
         pattern=["patches"], accessory=["cowboy", "collarBlue"]),
    # Black lab at its birthday: a striped party hat.
    dict(name="Dog9", title="Party", base="#3A3A42", dark="#26262C", light="#5A5A66", outline="#15151A",
         accessory=["partyhat"], eye_ring=True),
    # Chocolate with long ears, a stub tail and a dapper bow tie.
    dict(name="Dog10", title="Cocoa", base="#7A4A2E", dark="#55311C", light="#B98A66", outline="#2E1A0E",
         ears="long", tail="stub", accessory=["bowtie"], eye_ring=True),
    # Corgi: ginger with white socks, bib and face, pointy ears, stub tail, a knitted beanie.
    dict(name="Dog11", title="Biscuit", base="#F0A050", dark="#D27E30", light="#FFFFFF", outline="#7A4212",
         ears="pointy", tail="stub", pattern=["bib", "socks", "mask"], accessory=["beanie"], inner_ear="#FFD2B0"),
    # Dressed as a bee: yellow and black stripes, feelers on a headband.
    dict(name="Dog12", title="Buzz", base="#FFD23F", dark="#2B2118", light="#FFF2B0", outline="#5A4300",
         ears="round", pattern=["stripes"], accessory=["antennae", "wings"]),
    # Panda: white with black round ears and eye patches, a flower behind the ear.
    dict(name="Dog13", title="Bamboo", base="#FFFFFF", dark="#222228", light="#F2F2F2", outline="#222228",
         ears="round", tail="stub", pattern=["patch", "socksDark"], accessory=["flower"], patch_both=True),
    # Astronaut: a white suit and a glass bubble helmet.
    dict(name="Dog14", title="Cosmo", base="#D9B48A", dark="#A67C52", light="#FFF1DC", outline="#5A3A1E",
         accessory=["helmet", "suit"]),
    # Winter: reddish brown, Santa hat and a striped scarf.
    dict(name="Dog15", title="Jingle", base="#B8643C", dark="#8A4424", light="#FFE6D2", outline="#4A200C",
         accessory=["santa", "scarfStripes"]),
    # Pirate: a black eye patch, a red bandana over the head, a gold earring.
    dict(name="Dog16", title="Captain", base="#C9A27A", dark="#8A6440", light="#F5E3CC", outline="#4A3018",
         ears="floppy", tail="straight", accessory=["pirate"]),
    # Wizard: deep blue with a starry pointed hat.
    dict(name="Dog17", title="Merlin", base="#EDEDF2", dark="#9AA0B4", light="#FFFFFF", outline="#3C4058",
         ears="long", tail="fluffy", accessory=["wizard"], pattern=["patch"]),
]

# Skeleton layout (Rig space).
HEAD_AT = (0.2, 0.06)       # the neck: the head turns about it
SKULL_AT = (0.1, 0.18)      # centre of the skull in head space
SKULL_D = 0.52
SNOUT_AT = (0.3, 0.09)
SNOUT_SIZE = (0.32, 0.22)
BODY_AT = (-0.05, -0.1)
BODY_SIZE = (0.86, 0.46)
LEG_SIZE = (0.13, 0.3)
LEG_OFFSET = (0, -0.1)       # the leg hangs from its hip
HIP_Y = -0.3
TAIL_AT = (-0.4, 0.0)
TAIL_REST = 40.0


def hidden(name, at, components=(), children=()):
    return node(name, (at[0], at[1] - HIDDEN_SHIFT), components, children, scale=HIDDEN)


def soot(name, sub):
    """A dark overlay bone (hidden at rest) holding copies of the given shapes."""
    return hidden(name, (0, 0), children=sub)


def soot_shape(kind, size, order, offset=None, corner=None, rotation=0.0):
    return shape(kind, size, rgba(SOOT, 0.82), order, offset=offset, corner=corner, rotation=rotation)


def leg(name, x, color, outline, order, near, s):
    light = s["light"]
    pattern = s.get("pattern", [])
    kids = []
    if "socks" in pattern:
        kids.append(node("Sock" + name[3:], (0, -0.2), [shape("Capsule", (0.13, 0.12), light, order)]))
    if near:
        kids.append(node("Paw" + name[3:], (0, -0.245), [shape("Ellipse", (0.17, 0.08), light, order + 1,
                                                                outline=outline, outline_width=0.022)]))
    kids.append(soot("Soot" + name, [node("SootShape" + name, components=[
        soot_shape("Capsule", LEG_SIZE, order + 2, offset=LEG_OFFSET)])]))
    return node(name, (x, HIP_Y), [shape("Capsule", LEG_SIZE, color, order, offset=LEG_OFFSET, outline=outline)],
                kids)


def star_points(cx, cy, r_out, r_in, n=5):
    pts = []
    for i in range(n * 2):
        a = math.pi / 2 + i * math.pi / n
        r = r_out if i % 2 == 0 else r_in
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def neck_band(name, color, edge, width=0.11):
    """A band round the neck, peeking out under the head (like a collar)."""
    return node(name, (0.04, -0.03), [shape("RoundedBox", (0.42, width), color, 10, rotation=32, corner=width / 2,
                                            outline=edge, outline_width=0.024)])


def dome(cx, cy, w, h):
    return [(cx - w / 2, cy), (cx - w * 0.45, cy + h * 0.45), (cx - w * 0.3, cy + h * 0.85), (cx, cy + h),
            (cx + w * 0.3, cy + h * 0.85), (cx + w * 0.45, cy + h * 0.45), (cx + w / 2, cy)]


def accessory(kind, s):
    """One piece the dog wears: (the bone it hangs on, the piece). Head pieces turn with the head."""
    if kind == "collar":
        # A band round the neck, peeking out under the head, and its tag.
        return "Head", node("Collar", (0.04, -0.03), [shape("RoundedBox", (0.4, 0.11), "#E03A3A", 10, rotation=32,
                                                             corner=0.05, outline="#8E1B1B", outline_width=0.024)],
                            [node("CollarTag", (0.1, -0.1), [shape("Circle", (0.11, 0.11), "#F5C542", 23,
                                                                   outline="#B8860B", outline_width=0.022)],
                                  [node("CollarTagShine", (-0.02, 0.02),
                                        [shape("Circle", (0.035, 0.035), WHITE, 24)])])])
    if kind == "collarBlue":
        band = neck_band("CollarBlue", "#2F6FD6", "#1B3F82")
        band["children"] = [node("CollarBlueTag", (0.1, -0.1), [shape("Circle", (0.1, 0.1), "#D9DEE6", 23,
                                                                        outline="#7A8494", outline_width=0.02)])]
        return "Head", band
    if kind == "cap":
        cx, cy, w, h = 0.08, 0.385, 0.46, 0.2
        return "Head", node("Cap", (0, 0), [shape("Polygon", (1, 1), "#2F6FD6", 22, points=dome(cx, cy, w, h),
                                                  outline="#1B3F82", outline_width=0.026)],
                            [node("CapBrim", (0.36, 0.395), [shape("RoundedBox", (0.3, 0.06), "#2459B0", 23,
                                                                  rotation=-8, corner=0.03, outline="#1B3F82",
                                                                  outline_width=0.022)]),
                             node("CapButton", (cx, cy + h + 0.01), [shape("Circle", (0.06, 0.06), "#FFD23F", 23,
                                                                           outline="#1B3F82", outline_width=0.018)]),
                             node("CapStripe", (cx, cy + 0.05), [shape("RoundedBox", (w * 0.9, 0.04), "#FFFFFF", 23,
                                                                       corner=0.02)])])
    if kind == "bow":
        left = [(0, 0), (-0.17, 0.09), (-0.17, -0.09)]
        right = [(0, 0), (0.17, -0.09), (0.17, 0.09)]
        return "Head", node("Bow", (-0.04, 0.43), [shape("Polygon", (1, 1), "#FF6FB1", 22, points=left,
                                                         outline="#C2407E", outline_width=0.024)],
                            [node("BowRight", (0, 0), [shape("Polygon", (1, 1), "#FF6FB1", 22, points=right,
                                                             outline="#C2407E", outline_width=0.024)]),
                             node("BowKnot", (0, 0), [shape("Circle", (0.08, 0.08), "#FF9CCB", 23,
                                                            outline="#C2407E", outline_width=0.02)])], rotation=-15)
    if kind == "sunglasses":
        return "Head", node("Sunglasses", (0.22, 0.265), [shape("RoundedBox", (0.17, 0.12), "#1E1E24", 22,
                                                                corner=0.05, outline="#000000", outline_width=0.02)],
                            [node("SunglassesFar", (0.15, 0.02), [shape("RoundedBox", (0.09, 0.1), "#1E1E24", 21,
                                                                        corner=0.04)]),
                             node("SunglassesBridge", (0.09, 0.03), [shape("RoundedBox", (0.06, 0.025), "#1E1E24",
                                                                           22, corner=0.01)]),
                             node("SunglassesArm", (-0.14, 0.02), [shape("RoundedBox", (0.16, 0.025), "#1E1E24", 21,
                                                                         corner=0.01, rotation=6)]),
                             node("SunglassesShine", (-0.03, 0.02),
                                  [shape("RoundedBox", (0.07, 0.02), rgba(WHITE, 0.7), 23, corner=0.01,
                                         rotation=25)])])
    if kind == "glasses":
        # Pale lenses under the eye (the eye shows through), a thin wooden rim.
        rim, lens = "#8A5A2B", "#E4F3FF"
        return "Head", node("Glasses", (0.21, 0.265), [shape("Circle", (0.15, 0.15), lens, 15, outline=rim,
                                                             outline_width=0.026)],
                            [node("GlassesFar", (0.16, 0.01), [shape("Ellipse", (0.08, 0.13), lens, 15, outline=rim,
                                                                     outline_width=0.022)]),
                             node("GlassesBridge", (0.095, 0.03), [shape("RoundedBox", (0.05, 0.022), rim, 15,
                                                                         corner=0.01)]),
                             node("GlassesArm", (-0.15, 0.02), [shape("RoundedBox", (0.16, 0.022), rim, 15,
                                                                      corner=0.01, rotation=6)]),
                             node("GlassesShine", (-0.03, 0.03), [shape("RoundedBox", (0.05, 0.018),
                                                                        rgba(WHITE, 0.9), 17, corner=0.009,
                                                                        rotation=35)])])
    if kind == "crown":
        pts = [(-0.07, 0.40), (-0.09, 0.58), (0.0, 0.49), (0.08, 0.62), (0.16, 0.49), (0.25, 0.58), (0.23, 0.40)]
        return "Head", node("Crown", (0, 0), [shape("Polygon", (1, 1), "#FFC93C", 22, points=pts, outline="#B8860B",
                                                    outline_width=0.024)],
                            [node("CrownJewel", (0.08, 0.45), [shape("Circle", (0.06, 0.06), "#E03A3A", 23,
                                                                     outline="#8E1B1B", outline_width=0.014)]),
                             node("CrownJewelLeft", (-0.03, 0.44), [shape("Circle", (0.04, 0.04), "#3A8DFF", 23)]),
                             node("CrownJewelRight", (0.19, 0.44), [shape("Circle", (0.04, 0.04), "#3A8DFF", 23)])],
                            rotation=-6)
    if kind == "cowboy":
        brown, edge = "#A0682E", "#5A3414"
        return "Head", node("CowboyHat", (0.0, 0.0), [shape("Ellipse", (0.7, 0.12), brown, 22, offset=(0.1, 0.42),
                                                            outline=edge, outline_width=0.024)],
                            [node("CowboyCrown", (0.1, 0.52), [shape("RoundedBox", (0.34, 0.2), brown, 23,
                                                                     corner=0.08, outline=edge, outline_width=0.024)]),
                             node("CowboyBand", (0.1, 0.46), [shape("RoundedBox", (0.35, 0.05), "#3A2A22", 24,
                                                                    corner=0.02)])], rotation=-7)
    if kind == "partyhat":
        cone = [(-0.07, 0.38), (0.25, 0.4), (0.1, 0.8)]
        dots = [node("PartyDot%d" % i, (x, y), [shape("Circle", (0.05, 0.05), "#FFD23F", 23)])
                for i, (x, y) in enumerate([(0.03, 0.45), (0.17, 0.47), (0.1, 0.57), (0.1, 0.69)])]
        return "Head", node("PartyHat", (0, 0), [shape("Polygon", (1, 1), "#3A8DFF", 22, points=cone,
                                                       outline="#1B3F82", outline_width=0.024)],
                            dots + [node("PartyPompom", (0.1, 0.81), [shape("Circle", (0.1, 0.1), "#FF5A5F", 24,
                                                                            outline="#B8262B",
                                                                            outline_width=0.018)])], rotation=-10)
    if kind == "beanie":
        cx, cy, w, h = 0.1, 0.36, 0.54, 0.24
        return "Head", node("Beanie", (0, 0), [shape("Polygon", (1, 1), "#7B5BD6", 22, points=dome(cx, cy, w, h),
                                                     outline="#4A3296", outline_width=0.026)],
                            [node("BeanieRim", (cx, cy + 0.02), [shape("RoundedBox", (w + 0.02, 0.09), "#9C82F0", 23,
                                                                       corner=0.04, outline="#4A3296",
                                                                       outline_width=0.022)]),
                             node("BeaniePompom", (cx, cy + h + 0.03), [shape("Circle", (0.12, 0.12), "#FFFFFF", 23,
                                                                              outline="#C8C0E8",
                                                                              outline_width=0.018)])])
    if kind == "antennae":
        def feeler(name, x, turn):
            return node(name, (x, 0.42), [shape("Capsule", (0.03, 0.24), "#2B2118", 22, offset=(0, 0.11))],
                        [node(name + "Ball", (0, 0.24), [shape("Circle", (0.09, 0.09), "#2B2118", 23)],
                              [node(name + "Shine", (-0.015, 0.015), [shape("Circle", (0.03, 0.03), WHITE, 24)])])],
                        rotation=turn)
        return "Head", node("Antennae", (0, 0), [], [feeler("FeelerBack", 0.02, 18), feeler("FeelerFront", 0.17, -16)])
    if kind == "wings":
        def wing(name, at, turn, order):
            return node(name, at, [shape("Ellipse", (0.3, 0.18), rgba(WHITE, 0.8), order, offset=(-0.1, 0.0),
                                         outline="#9CC9E8", outline_width=0.018)], rotation=turn)
        return "Body", node("Wings", (0, 0), [], [wing("WingBack", (-0.06, 0.2), 128, 3),
                                                  wing("WingFront", (0.04, 0.21), 100, 7)])
    if kind == "flower":
        petals = [node("Petal%d" % i, (0.07 * math.cos(i * 1.2566), 0.07 * math.sin(i * 1.2566)),
                       [shape("Circle", (0.09, 0.09), "#FF7AB8", 22, outline="#C2407E", outline_width=0.014)])
                  for i in range(5)]
        return "Head", node("Flower", (-0.06, 0.43), [], petals + [
            node("FlowerHeart", (0, 0), [shape("Circle", (0.07, 0.07), "#FFD23F", 23)])])
    if kind == "helmet":
        # A glass bubble behind the head (it rims the head like a halo), a shine in front, a neck ring.
        return "Head", node("Helmet", (0.12, 0.17), [shape("Circle", (0.8, 0.8), "#E3F2FC", 9, outline="#AFC3D4",
                                                           outline_width=0.03)],
                            [node("HelmetShine", (-0.2, 0.16), [shape("Ellipse", (0.07, 0.18), rgba(WHITE, 0.85), 25,
                                                                      rotation=35)]),
                             node("HelmetShineDot", (-0.1, 0.3), [shape("Circle", (0.05, 0.05), rgba(WHITE, 0.85),
                                                                        25)]),
                             node("HelmetRing", (-0.08, -0.2), [shape("RoundedBox", (0.46, 0.12), "#B8C2CE", 10,
                                                                      rotation=32, corner=0.06, outline="#6C7580",
                                                                      outline_width=0.024)])])
    if kind == "suit":
        return "Body", node("Suit", (0.0, 0.0), [shape("Capsule", (0.74, 0.4), "#F4F6FA", 5, outline="#9AA4B2",
                                                       outline_width=0.02)],
                            [node("SuitBadge", (0.12, 0.05), [shape("Circle", (0.13, 0.13), "#2F6FD6", 6,
                                                                    outline="#FFFFFF", outline_width=0.02)],
                                  [node("SuitStar", (0, 0), [shape("Polygon", (1, 1), "#FFD23F", 7,
                                                                   points=star_points(0, 0, 0.045, 0.02))])]),
                             node("SuitStripe", (-0.18, 0.0), [shape("RoundedBox", (0.05, 0.36), "#E03A3A", 6,
                                                                     corner=0.025)])])
    if kind == "santa":
        pts = [(-0.12, 0.38), (0.32, 0.38), (0.1, 0.62), (-0.12, 0.6), (-0.2, 0.52)]
        return "Head", node("SantaHat", (0, 0), [shape("Polygon", (1, 1), "#E03A3A", 22, points=pts,
                                                       outline="#8E1B1B", outline_width=0.024)],
                            [node("SantaBand", (0.1, 0.39), [shape("RoundedBox", (0.5, 0.1), "#FFFFFF", 23,
                                                                   corner=0.05, outline="#D8D8D8",
                                                                   outline_width=0.016)]),
                             node("SantaPompom", (-0.2, 0.5), [shape("Circle", (0.12, 0.12), "#FFFFFF", 23,
                                                                     outline="#D8D8D8", outline_width=0.016)])],
                            rotation=-4)
    if kind in ("scarf", "scarfStripes"):
        red, edge = ("#E03A3A", "#8E1B1B") if kind == "scarf" else ("#3E9A1F", "#24600E")
        band = neck_band("Scarf", red, edge, 0.15)
        kids = [node("ScarfEnd", (-0.05, -0.15), [shape("RoundedBox", (0.12, 0.28), red, 11, corner=0.04,
                                                            outline=edge, outline_width=0.022)], rotation=12)]
        if kind == "scarfStripes":
            kids += [node("ScarfStripe%d" % i, (-0.05 + 0.012 * i, -0.1 - 0.08 * i),
                          [shape("RoundedBox", (0.12, 0.035), "#FFFFFF", 12, rotation=12)]) for i in range(3)]
        band["children"] = kids
        return "Head", band
    if kind == "bandana":
        c = s.get("bandana", "#E03A3A")
        pts = [(-0.1, 0.02), (0.24, -0.05), (0.03, -0.22)]
        return "Head", node("Bandana", (0, 0), [shape("Polygon", (1, 1), c, 10, points=pts, outline=rgba("#000000", 0.4),
                                                      outline_width=0.022)],
                            [node("BandanaDot%d" % i, (x, y), [shape("Circle", (0.035, 0.035), WHITE, 11)])
                             for i, (x, y) in enumerate([(0.0, -0.04), (0.1, -0.05), (0.04, -0.12)])])
    if kind == "bowtie":
        left = [(0, 0), (-0.12, 0.07), (-0.12, -0.07)]
        right = [(0, 0), (0.12, -0.07), (0.12, 0.07)]
        red, edge = "#D62839", "#7A0F1C"
        return "Head", node("BowTie", (0.16, -0.06), [shape("Polygon", (1, 1), red, 23, points=left, outline=edge,
                                                            outline_width=0.02)],
                            [node("BowTieRight", (0, 0), [shape("Polygon", (1, 1), red, 23, points=right, outline=edge,
                                                                outline_width=0.02)]),
                             node("BowTieKnot", (0, 0), [shape("Circle", (0.06, 0.06), "#FF5A6A", 24, outline=edge,
                                                               outline_width=0.016)])], rotation=70)
    if kind == "pirate":
        cx, cy, w, h = 0.08, 0.37, 0.5, 0.16
        return "Head", node("Pirate", (0, 0), [shape("Polygon", (1, 1), "#D62839", 22, points=dome(cx, cy, w, h),
                                                     outline="#7A0F1C", outline_width=0.024)],
                            [node("PirateKnot", (-0.17, 0.38), [shape("Ellipse", (0.12, 0.07), "#D62839", 22,
                                                                      rotation=-30, outline="#7A0F1C",
                                                                      outline_width=0.018)]),
                             node("PirateDot", (0.13, 0.46), [shape("Circle", (0.04, 0.04), WHITE, 23)]),
                             node("PirateDot2", (0.0, 0.44), [shape("Circle", (0.035, 0.035), WHITE, 23)]),
                             node("EyePatchStrap", (0.16, 0.33), [shape("RoundedBox", (0.42, 0.025), "#1E1E24", 22,
                                                                        corner=0.01, rotation=-28)]),
                             node("EyePatchCover", (0.2, 0.26), [shape("Ellipse", (0.12, 0.11), "#1E1E24", 23)]),
                             node("Earring", (0.0, 0.13), [shape("Circle", (0.06, 0.06), rgba("#FFFFFF", 0.0), 23,
                                                                 outline="#F5C542", outline_width=0.018)])])
    if kind == "wizard":
        cone = [(-0.13, 0.38), (0.33, 0.38), (-0.02, 0.9)]
        stars = [node("WizardStar%d" % i, (x, y), [shape("Polygon", (1, 1), "#FFD23F", 23,
                                                         points=star_points(0, 0, r, r * 0.45))])
                 for i, (x, y, r) in enumerate([(0.1, 0.5, 0.045), (0.02, 0.66, 0.035), (0.17, 0.43, 0.03)])]
        return "Head", node("WizardHat", (0, 0), [shape("Polygon", (1, 1), "#2C3A8C", 22, points=cone,
                                                        outline="#161E52", outline_width=0.024)],
                            stars + [node("WizardBrim", (0.1, 0.39), [shape("Ellipse", (0.62, 0.09), "#25317A", 23,
                                                                            outline="#161E52",
                                                                            outline_width=0.02)])], rotation=-8)
    raise ValueError(kind)


def ear_shapes(kind, color, order, outline=None, inner=None, near=True):
    """The shapes of one ear in its bone's space, for a coat colour (or the soot)."""
    w = 0.024
    if kind == "floppy":
        size = (0.17, 0.32) if near else (0.15, 0.3)
        return [shape("Ellipse", size, color, order, offset=(0, -0.13 if near else -0.12), outline=outline,
                      outline_width=w)]
    if kind == "long":
        size = (0.17, 0.48) if near else (0.15, 0.44)
        return [shape("Ellipse", size, color, order, offset=(0, -0.2), outline=outline, outline_width=w)]
    if kind == "pointy":
        out = [shape("Polygon", (1, 1), color, order, points=[(-0.09, -0.05), (0.09, -0.05), (0.01, 0.2)],
                     outline=outline, outline_width=w)]
        if inner:
            out.append(shape("Polygon", (1, 1), inner, order, points=[(-0.045, -0.02), (0.05, -0.02), (0.01, 0.12)]))
        return out
    if kind == "round":
        return [shape("Circle", (0.18, 0.18), color, order, offset=(0, 0.03), outline=outline, outline_width=w)]
    if kind == "fluffy":
        return [shape("Circle", (0.17, 0.17), color, order, offset=(x, y), outline=outline, outline_width=w)
                for x, y in [(0.0, -0.05), (-0.02, -0.16), (0.02, -0.26)]]
    raise ValueError(kind)


# Where each kind of ear sits on the head, near and far: (position, rotation).
EAR_MOUNTS = {
    "floppy": (((0.02, 0.38), 12), ((0.0, 0.38), 25)),
    "long": (((0.02, 0.36), 8), ((0.0, 0.36), 20)),
    "pointy": (((-0.02, 0.36), 10), ((0.16, 0.38), -14)),
    "round": (((-0.03, 0.38), 0), ((0.17, 0.41), 0)),
    "fluffy": (((0.0, 0.36), 6), ((-0.02, 0.36), 18)),
}


def head(s):
    base, dark, light, ol = s["base"], s["dark"], s["light"], s["outline"]
    pattern = s.get("pattern", [])
    ears = s.get("ears", "floppy")
    (near_at, near_rot), (far_at, far_rot) = EAR_MOUNTS[ears]
    inner = s.get("inner_ear")
    kids = [
        node("EarFar", far_at, ear_shapes(ears, dark, 10, inner=inner, near=False), rotation=far_rot),
        node("Snout", SNOUT_AT, [shape("Ellipse", SNOUT_SIZE, light, 12, outline=ol, outline_width=0.024)]),
        soot("SootHead", [node("SootSkull", SKULL_AT, [soot_shape("Circle", (SKULL_D, SKULL_D), 13)]),
                          node("SootSnout", SNOUT_AT, [soot_shape("Ellipse", SNOUT_SIZE, 13)])]),
        node("Cheek", (0.2, 0.11), [shape("Circle", (0.09, 0.09), rgba(CHEEK, 0.55), 14)]),
        node("Mouth", (0.36, 0.0), [shape("Capsule", (0.13, 0.045), MOUTH, 16, rotation=-10)],
             [node("Tongue", (0.005, -0.03), [shape("Ellipse", (0.07, 0.06), TONGUE, 15)])]),
        node("Nose", (0.45, 0.14), [shape("Ellipse", (0.11, 0.085), EYE, 16)],
             [node("NoseShine", (-0.018, 0.016), [shape("Circle", (0.03, 0.03), rgba(WHITE, 0.85), 17)])]),
        node("Eye", (0.2, 0.26), [shape("Ellipse", (0.075, 0.095), EYE, 16)],
             [node("EyeShine", (0.012, 0.02), [shape("Circle", (0.028, 0.028), WHITE, 17)])]),
        node("EarNear", near_at, ear_shapes(ears, dark, 18, outline=ol, inner=inner),
             [soot("SootEar", [node("SootEarShape", components=ear_shapes(ears, rgba(SOOT, 0.82), 19))])],
             rotation=near_rot),
        hidden("Tear", (0.22, 0.2), children=[
            node("TearDrop", (0, 0), [shape("Circle", (0.075, 0.075), TEAR, 25, offset=(0, -0.02), outline=TEAR_EDGE,
                                            outline_width=0.016),
                                      shape("Polygon", (1, 1), TEAR, 25, points=[(-0.034, -0.01), (0.0, 0.06),
                                                                                  (0.034, -0.01)])])]),
    ]
    marks = []
    if "mask" in pattern:
        # A light face under a darker cap, and a light brow over the eye.
        marks.append(node("FaceLight", (0.23, 0.08), [shape("Ellipse", (0.4, 0.26), light, 12, rotation=8)]))
        marks.append(node("Brow", (0.17, 0.35), [shape("Ellipse", (0.08, 0.05), light, 13, rotation=10)]))
    if "patch" in pattern:
        size = (0.22, 0.19) if s.get("patch_both") else (0.17, 0.15)
        marks.append(node("EyePatch", (0.2, 0.26), [shape("Ellipse", size, dark, 13, rotation=15)]))
    if "patches" in pattern:
        marks.append(node("HeadPatch", (-0.02, 0.28), [shape("Ellipse", (0.24, 0.2), dark, 12, rotation=-20)]))
    if s.get("eye_ring"):
        marks.append(node("EyeRing", (0.2, 0.26), [shape("Ellipse", (0.11, 0.13), rgba(light, 0.9), 15)]))
    kids[2:2] = marks
    for bone, piece in (accessory(k, s) for k in s["accessory"]):
        if bone == "Head":
            kids.append(piece)
    return node("Head", HEAD_AT, [shape("Circle", (SKULL_D, SKULL_D), base, 11, offset=SKULL_AT, outline=ol)],
                kids)


def body(s):
    base, dark, light, ol = s["base"], s["dark"], s["light"], s["outline"]
    pattern = s.get("pattern", [])
    kids = [node("Belly", (0.04, -0.1), [shape("Ellipse", (0.56, 0.2), light, 5)])]
    if "saddle" in pattern:
        kids.append(node("Saddle", (-0.1, 0.07), [shape("Ellipse", (0.6, 0.3), s.get("saddle", dark), 5)]))
    if "spots" in pattern:
        for i, (x, y, d) in enumerate([(-0.22, 0.06, 0.17), (0.05, 0.1, 0.12), (0.2, -0.02, 0.1),
                                       (-0.05, -0.08, 0.09)]):
            kids.append(node("Spot%d" % (i + 1), (x, y), [shape("Ellipse", (d * 1.2, d), dark, 5)]))
    if "patches" in pattern:
        for i, (x, y, w, h, r) in enumerate([(-0.2, 0.06, 0.3, 0.24, 20), (0.18, 0.1, 0.2, 0.15, -15),
                                             (0.02, -0.1, 0.16, 0.1, 5)]):
            kids.append(node("Patch%d" % (i + 1), (x, y), [shape("Ellipse", (w, h), dark, 5, rotation=r)]))
    if "stripes" in pattern:
        for i, x in enumerate([-0.22, -0.02, 0.18]):
            kids.append(node("Stripe%d" % (i + 1), (x, 0.0), [shape("Capsule", (0.1, 0.42), dark, 5, rotation=8)]))
    if "bib" in pattern:
        kids.append(node("Bib", (0.3, -0.03), [shape("Ellipse", (0.26, 0.34), light, 5)]))
    kids.append(node("BackShine", (-0.04, 0.14), [shape("Ellipse", (0.46, 0.08), rgba(WHITE, 0.28), 5)]))
    for bone, piece in (accessory(k, s) for k in s["accessory"]):
        if bone == "Body":
            kids.append(piece)
    kids.append(soot("SootBody", [node("SootBodyShape", components=[
        soot_shape("Capsule", BODY_SIZE, 8)])]))
    return node("Body", BODY_AT, [shape("Capsule", BODY_SIZE, base, 4, outline=ol)], kids)


def tail_shapes(kind, color, light, order, outline=None):
    """The tail's own shapes (in its bone's space) and where its light tip sits (None: no tip)."""
    if kind == "straight":
        return [shape("Capsule", (0.11, 0.36), color, order, offset=(0, 0.16), outline=outline)], (0, 0.28), 0.1
    if kind == "curl":
        return [shape("Capsule", (0.11, 0.2), color, order, offset=(0, 0.08), outline=outline),
                shape("Circle", (0.24, 0.24), color, order, offset=(-0.07, 0.24), outline=outline)], (-0.07, 0.24), 0.1
    if kind == "fluffy":
        return [shape("Ellipse", (0.22, 0.46), color, order, offset=(0, 0.2), outline=outline)], (0, 0.36), 0.15
    if kind == "stub":
        return [shape("Ellipse", (0.13, 0.17), color, order, offset=(0, 0.06), outline=outline)], None, 0
    raise ValueError(kind)


def tail(s):
    base, light, ol = s["base"], s["light"], s["outline"]
    kind = s.get("tail", "straight")
    shapes, tip, tip_d = tail_shapes(kind, base, light, 1, ol)
    soot_shapes, _, _ = tail_shapes(kind, rgba(SOOT, 0.82), light, 3)
    kids = []
    if tip:
        kids.append(node("TailTip", tip, [shape("Circle", (tip_d, tip_d), light, 2)]))
    kids.append(soot("SootTail", [node("SootTailShape", components=soot_shapes)]))
    return node("Tail", TAIL_AT, shapes, kids, rotation=TAIL_REST)


SOOT_BONES = ["SootBody", "SootHead", "SootEar", "SootTail", "SootLegBackNear", "SootLegFrontNear", "SootLegBackFar",
              "SootLegFrontFar"]
EARS = ["EarNear", "EarFar"]
LEGS_FRONT = ["LegFrontNear", "LegFrontFar"]
LEGS_BACK = ["LegBackNear", "LegBackFar"]


def wag(bone, period, amp, cycles, centre=0.0):
    keys = []
    for i in range(cycles * 4 + 1):
        t = i * period / 4
        v = centre + [0, amp, 0, -amp][i % 4]
        keys.append((t, v))
    return rot(bone, keys)


def shiver(bone, period, amp, cycles):
    keys = []
    for i in range(cycles * 4 + 1):
        t = i * period / 4
        keys.append((t, ([0, amp, 0, -amp][i % 4], 0.0)))
    return move(bone, keys, ease="linear")


FUN_HOP = 0.05  # units: how high the happy hop lifts the dog


def animations():
    a = {}
    # --- idle ---
    d = 1.6
    a["idle1"] = clip(d, [  # breathing
        scale("Body", [(0, (1, 1)), (d / 2, (1.03, 1.06)), (d, (1, 1))]),
        move("Head", [(0, (0, 0)), (d / 2, (0, 0.018)), (d, (0, 0))]),
        rot("Tail", [(0, 0), (d / 2, 8), (d, 0)]),
        rot("EarNear", [(0, 0), (d / 2, 4), (d, 0)]),
    ])
    d = 0.6
    a["idle2"] = clip(d, [  # tail wag
        wag("Tail", d / 2, 28, 2),
        rot("Head", [(0, 0), (d / 2, 4), (d, 0)]),
        scale("Body", [(0, (1, 1)), (d / 2, (1.015, 1.02)), (d, (1, 1))]),
        rot("EarNear", [(0, 0), (d / 4, 5), (d / 2, 0), (3 * d / 4, 5), (d, 0)]),
    ])
    d = 2.4
    a["idle3"] = clip(d, [  # looking around
        rot("Head", [(0, 0), (0.3, 14), (0.9, 14), (1.2, -9), (1.9, -9), (2.2, 0), (d, 0)]),
        move("Eye", [(0, (0, 0)), (0.3, (0.012, 0.014)), (0.9, (0.012, 0.014)), (1.2, (0.014, -0.012)),
                     (1.9, (0.014, -0.012)), (2.2, (0, 0)), (d, (0, 0))]),
        rot("EarNear", [(0, 0), (0.3, -8), (0.9, -8), (1.2, 8), (1.9, 8), (2.2, 0), (d, 0)]),
        rot("Tail", [(0, 0), (1.2, 10), (d, 0)]),
        scale("Body", [(0, (1, 1)), (1.2, (1.02, 1.04)), (d, (1, 1))]),
    ])
    # --- fear ---
    d = 0.64
    a["fear1"] = clip(d, [  # trembling, ears back, tail tucked
        shiver("Rig", 0.08, 0.016, 8),
        rot("EarNear", hold(d, -38)),
        rot("EarFar", hold(d, -30)),
        rot("Tail", hold(d, 100)),
        scale("Eye", hold(d, (1.15, 1.25))),
        scale("Mouth", hold(d, (0.7, 1.0))),
        rot("Head", [(0, -4), (d / 2, -6), (d, -4)]),
    ])
    d = 1.0
    a["fear2"] = clip(d, [  # cowering low, legs splayed, ears flat
        move("Body", [(0, (0, -0.06)), (d / 2, (0, -0.07)), (d, (0, -0.06))]),
        scale("Body", [(0, (1.04, 0.88)), (d / 2, (1.05, 0.86)), (d, (1.04, 0.88))]),
        move("Head", [(0, (-0.04, -0.11)), (d / 2, (-0.045, -0.12)), (d, (-0.04, -0.11))]),
        rot("Head", hold(d, -10)),
        rot("EarNear", hold(d, -45)),
        rot("EarFar", hold(d, -40)),
        rot("Tail", hold(d, 105)),
        shiver("Head", 0.1, 0.008, 10),
    ] + [rot(b, hold(d, 25)) for b in LEGS_FRONT] + [rot(b, hold(d, -25)) for b in LEGS_BACK]
        + [move(b, hold(d, (0, -0.03))) for b in LEGS_FRONT + LEGS_BACK])
    d = 1.2
    a["fear3"] = clip(d, [  # nervous glances left and right
        rot("Head", [(0, 0), (0.15, 12), (0.45, 12), (0.6, -12), (0.9, -12), (1.05, 0), (d, 0)]),
        move("Eye", [(0, (0, 0)), (0.15, (-0.014, 0.006)), (0.45, (-0.014, 0.006)), (0.6, (0.014, 0.0)),
                     (0.9, (0.014, 0.0)), (1.05, (0, 0)), (d, (0, 0))]),
        shiver("Rig", 0.1, 0.012, 12),
        rot("EarNear", hold(d, -30)),
        rot("EarFar", hold(d, -24)),
        rot("Tail", hold(d, 95)),
        scale("Eye", hold(d, (1.2, 1.2))),
    ])
    # --- fun ---
    d = 0.7
    # A little hop on the spot: a won level shows the dog safe where its
    # shelter is, so the jump stays well inside the line drawn round it.
    a["fun1"] = clip(d, [  # hopping for joy
        move("Rig", [(0, (0, 0)), (0.1, (0, 0)), (0.35, (0, FUN_HOP)), (0.6, (0, 0)), (d, (0, 0))]),
        scale("Body", [(0, (1.08, 0.9)), (0.1, (1.08, 0.9)), (0.2, (0.96, 1.06)), (0.5, (0.98, 1.03)),
                       (0.6, (1.08, 0.9)), (d, (1.08, 0.9))]),
        rot("LegFrontNear", [(0, 0), (0.1, 0), (0.35, 30), (0.6, 0), (d, 0)]),
        rot("LegFrontFar", [(0, 0), (0.1, 0), (0.35, 24), (0.6, 0), (d, 0)]),
        rot("LegBackNear", [(0, 0), (0.1, 0), (0.35, -30), (0.6, 0), (d, 0)]),
        rot("LegBackFar", [(0, 0), (0.1, 0), (0.35, -24), (0.6, 0), (d, 0)]),
        rot("EarNear", [(0, 0), (0.1, 0), (0.35, 16), (0.6, -5), (d, 0)]),
        rot("EarFar", [(0, 0), (0.1, 0), (0.35, 12), (0.6, -5), (d, 0)]),
        wag("Tail", 0.35, 30, 2),
        rot("Head", [(0, 0), (0.35, 6), (0.6, 0), (d, 0)]),
        scale("Mouth", hold(d, (1.2, 2.2))),
    ])
    d = 0.5
    a["fun2"] = clip(d, [  # happy wiggle, eyes shut with joy
        wag("Rig", d, 5, 1),
        wag("Tail", d / 2, 38, 2),
        wag("Head", d, 7, 1),
        scale("Eye", hold(d, (1.1, 0.35))),
        scale("Mouth", hold(d, (1.2, 2.0))),
        rot("EarNear", [(0, 0), (d / 4, 12), (d / 2, 0), (3 * d / 4, 12), (d, 0)]),
        scale("Body", [(0, (1, 1)), (d / 4, (1.03, 0.97)), (d / 2, (1, 1)), (3 * d / 4, (1.03, 0.97)),
                       (d, (1, 1))]),
    ])
    d = 0.4
    a["fun3"] = clip(d, [  # laughing, head tipped back and bobbing
        rot("Head", [(0, 6), (d / 2, 11), (d, 6)]),
        move("Head", [(0, (0, 0)), (d / 2, (0, 0.015)), (d, (0, 0))]),
        scale("Mouth", [(0, (1.3, 1.8)), (d / 2, (1.4, 3.0)), (d, (1.3, 1.8))]),
        scale("Eye", hold(d, (1.1, 0.3))),
        scale("Body", [(0, (1, 1)), (d / 2, (1.02, 1.05)), (d, (1, 1))]),
        wag("Tail", d / 2, 30, 2),
        rot("EarNear", [(0, 6), (d / 2, 14), (d, 6)]),
    ])
    # --- cry ---
    d = 1.0
    a["cry"] = clip(d, [  # head down, sobbing, a tear rolls down
        rot("Head", [(0, -18), (0.2, -21), (0.35, -18), (0.6, -21), (0.75, -18), (d, -18)]),
        move("Head", hold(d, (-0.01, -0.05))),
        scale("Body", [(0, (1, 1)), (0.2, (1.03, 0.93)), (0.35, (1, 1)), (0.6, (1.03, 0.93)), (0.75, (1, 1)),
                       (d, (1, 1))]),
        shiver("Rig", 0.125, 0.01, 8),
        rot("EarNear", hold(d, -42)),
        rot("EarFar", hold(d, -36)),
        scale("Eye", hold(d, (1.1, 0.3))),
        rot("Mouth", hold(d, 22)),
        rot("Tail", hold(d, 85)),
        # The tear wells up, rolls down the cheek and is gone before the next one.
        move("Tear", [(0, (0, 0)), (0.02, (0, HIDDEN_SHIFT)), (0.86, (0, HIDDEN_SHIFT)), (0.88, (0, 0)), (d, (0, 0))],
             ease="step"),
        scale("Tear", [(0, (1, 1)), (0.02, (1, 1)), (0.14, (HIDDEN_INV, HIDDEN_INV)), (0.78, (HIDDEN_INV, HIDDEN_INV)),
                       (0.86, (1, 1)), (d, (1, 1))]),
        move("TearDrop", [(0, (0, 0)), (0.14, (0, 0)), (0.84, (-0.02, -0.24)), (d, (-0.02, -0.24))], ease="inQuad"),
    ])
    # --- death ---
    d = 1.6
    shake = []
    for i in range(17):
        t = i * 0.075
        amp = 0.035 * (1 - i / 17)
        shake.append((t, ([0, amp, 0, -amp][i % 4], 0.0)))
    shake.append((d, (0, 0)))
    a["diefire"] = clip(d, [  # charred: a dark coat grows over it while it shakes
        move("Rig", shake, ease="linear"),
        rot("EarNear", [(0, 0), (0.3, 35), (d, 30)]),
        rot("EarFar", [(0, 0), (0.3, 30), (d, 26)]),
        rot("Tail", [(0, 0), (0.3, -20), (d, -20)]),
        scale("Eye", [(0, (1, 1)), (0.2, (1.5, 1.5)), (d, (1.4, 1.4))]),
        scale("Mouth", [(0, (1, 1)), (0.2, (1.3, 2.4)), (d, (1.2, 2.0))]),
    ] + [scale(b, [(0, (1, 1)), (0.55, (HIDDEN_INV, HIDDEN_INV)), (d, (HIDDEN_INV, HIDDEN_INV))], ease="outQuad")
         for b in SOOT_BONES] + [move(b, hold(d, (0, HIDDEN_SHIFT))) for b in SOOT_BONES], loop=False)
    d = 1.2
    a["diewater"] = clip(d, [  # bobbing and paddling as it goes under
        move("Rig", [(0, (0, 0)), (d / 2, (0, 0.07)), (d, (0, 0))]),
        wag("Rig", d, 7, 1),
        rot("Head", [(0, 14), (d / 2, 20), (d, 14)]),
        rot("EarNear", [(0, 45), (d / 2, 60), (d, 45)]),
        rot("EarFar", [(0, 40), (d / 2, 55), (d, 40)]),
        wag("LegFrontNear", d / 2, 35, 2),
        wag("LegBackNear", d / 2, 35, 2, centre=0),
        rot("LegFrontFar", [(0, -30), (d / 4, 0), (d / 2, 30), (3 * d / 4, 0), (d, -30)]),
        rot("LegBackFar", [(0, 30), (d / 4, 0), (d / 2, -30), (3 * d / 4, 0), (d, 30)]),
        scale("Eye", hold(d, (1.3, 1.3))),
        scale("Mouth", hold(d, (1.1, 2.0))),
        rot("Tail", hold(d, 45)),
    ])
    return a


ANIMATION_NAMES = ["idle1", "idle2", "idle3", "fear1", "fear2", "fear3", "fun1", "fun2", "fun3", "cry", "diefire",
                   "diewater"]


def skin(s):
    dark, ol = s["dark"], s["outline"]
    near = dark if "socksDark" in s.get("pattern", []) else s["base"]
    # Legs hang from under the body: far ones darker, near ones in the coat colour.
    rig = node("Rig", (0, 0), children=[
        tail(s),
        leg("LegBackFar", -0.3, dark, ol, 1, False, s),
        leg("LegFrontFar", 0.18, dark, ol, 1, False, s),
        leg("LegBackNear", -0.22, near, ol, 2, True, s),
        leg("LegFrontNear", 0.27, near, ol, 2, True, s),
        body(s),
        head(s),
    ])
    shadow = node("Shadow", (0, -0.56), [shape("Ellipse", (0.95, 0.12), rgba("#000000", 0.16), 0)])
    return node(s["name"], (0, 0), [{"type": "SkeletonAnimation", "sortingLayer": "Character", "sortingOrder": 0,
                                     "animations": animations()}], [shadow, rig])


def main():
    anims = animations()
    missing = [n for n in ANIMATION_NAMES if n not in anims]
    assert not missing and len(anims) == len(ANIMATION_NAMES), missing
    root = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "Character")
    os.makedirs(root, exist_ok=True)
    for s in SCHEMES:
        with open(os.path.join(root, s["name"] + ".json"), "w") as f:
            json.dump(skin(s), f, indent=1)
            f.write("\n")
    print("wrote %d skins" % len(SCHEMES))


if __name__ == "__main__":
    main()
