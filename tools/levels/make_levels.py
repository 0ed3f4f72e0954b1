#!/usr/bin/env python3
"""Writes the level assets (assets/Levels/LevelN.json) and their hint drawings
(assets/Hint/LevelN.json) from the descriptions below.

    python3 tools/levels/make_levels.py [--out ASSETS] [--hints] [N ...]

--out writes into another assets folder (default: the source tree's); a
hint already in that folder is kept unless --hints is given. The worlds'
assets (Worlds/*.json) are written beside the levels.
"""

import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from levelkit import *  # noqa: E402,F401,F403
import outdir  # noqa: E402
import worlds  # noqa: E402

FLOOR = -4.0  # top of the usual ground
DOG_UP = 0.55  # dog centre above the surface it stands on

LEVELS = {}


def define(n):
    def wrap(fn):
        LEVELS[n] = fn
        return fn
    return wrap


@define(1)
def level1():
    # One dog, one hive: an arch over the dog keeps the bees out.
    # The guide's hand draws that arch, again and again, until the player draws.
    # The arch is the level's hint as well, and the budget follows it: copying
    # the hand earns three stars.
    kids = [ground(-5, 5, FLOOR), dog(0.0, FLOOR + DOG_UP, "dog"), hive(2.6, 3.6),
            guide("Guide/Draw", -0.4, gesture=dome(0.0, FLOOR, 1.45))]
    return level(1, kids, ["dog"], budget=128), dome(0.0, FLOOR, 1.45)


@define(2)
def level2():
    kids = [ground(-5, 5, FLOOR), dog(1.2, FLOOR + DOG_UP, "dog"), hive(-2.7, 3.2)]
    return level(2, kids, ["dog"], budget=64), dome(1.2, FLOOR, 1.4)


@define(3)
def level3():
    # The dog waits on a ledge above the ground.
    top = -1.0
    kids = [ground(-5, 5, -5.0), plank(0.0, top - 0.18, 3.4), dog(0.0, top + DOG_UP, "dog"), hive(-2.8, 4.2)]
    return level(3, kids, ["dog"], budget=70), dome(0.0, top, 1.3)


@define(4)
def level4():
    # Two hives, one from each side.
    kids = [ground(-5, 5, FLOOR), dog(0.0, FLOOR + DOG_UP, "dog"), hive(-2.8, 3.6, "HiveLeft"),
            hive(2.8, 3.0, "HiveRight")]
    return level(4, kids, ["dog"], budget=70), dome(0.0, FLOOR, 1.45)


@define(5)
def level5():
    # Lava below: the dog stands at the edge of the ground.
    kids = [ground(-5, 0.6, FLOOR), lava(0.6, 5, FLOOR - 0.5), dog(-1.4, FLOOR + DOG_UP, "dog"), hive(2.7, 3.4)]
    return level(5, kids, ["dog"], budget=58), dome(-1.4, FLOOR, 1.3)


@define(6)
def level6():
    # Two dogs: one stroke, two arches.
    kids = [ground(-5, 5, FLOOR), dog(-2.0, FLOOR + DOG_UP, "dogLeft"), dog(2.0, FLOOR + DOG_UP, "dogRight"),
            hive(0.0, 4.0), guide("Guide/TwoDogs", 0.6)]
    left = dome(-2.0, FLOOR, 1.25)
    right = dome(2.0, FLOOR, 1.25)
    return level(6, kids, ["dogLeft", "dogRight"], budget=180), left + right[1:]


@define(7)
def level7():
    # A pool of water under a little island.
    top = -2.0
    kids = [water(-5, 5, -5.5), ground(-1.8, 1.8, top, bottom=-7.0, name="Island"), dog(0.0, top + DOG_UP, "dog"),
            hive(-2.8, 3.8)]
    return level(7, kids, ["dog"], budget=64), dome(0.0, top, 1.3)


@define(8)
def level8():
    # Spikes on both sides of the dog.
    kids = [ground(-5, 5, FLOOR), spikes(-4.5, -2.2, FLOOR), spikes(2.2, 4.5, FLOOR), dog(0.0, FLOOR + DOG_UP, "dog"),
            hive(2.6, 3.8)]
    return level(8, kids, ["dog"], budget=67), dome(0.0, FLOOR, 1.4)


@define(9)
def level9():
    # The dog is tucked against a wall; the bees come from the open side.
    kids = [ground(-5, 5, FLOOR), wall(-3.6, FLOOR + 2.0, 0.8, 4.0), dog(-2.4, FLOOR + DOG_UP, "dog"),
            hive(2.8, 3.6)]
    stroke = arc(-3.2, FLOOR, 2.15, 75, 4)
    return level(9, kids, ["dog"], budget=61), stroke


@define(10)
def level10():
    # Two dogs and two hives over a lava moat.
    kids = [ground(-5, -0.4, FLOOR, name="GroundLeft"), ground(0.4, 5, FLOOR, name="GroundRight"),
            lava(-0.4, 0.4, FLOOR - 0.6), dog(-2.3, FLOOR + DOG_UP, "dogLeft"), dog(2.3, FLOOR + DOG_UP, "dogRight"),
            hive(-2.8, 3.8, "HiveLeft"), hive(2.8, 3.4, "HiveRight")]
    left = dome(-2.3, FLOOR, 1.2)
    right = dome(2.3, FLOOR, 1.2)
    bridge = segment(left[-1], right[0])
    return level(10, kids, ["dogLeft", "dogRight"], budget=227), left + bridge[1:-1] + right



# --- group 1: hazards and props -------------------------------------------------------


@define(11)
def level11():
    # Crates: a stack of loose crates beside the dog; they tumble once play starts.
    kids = [ground(-5, 5, FLOOR), dog(-0.9, FLOOR + DOG_UP, "dog"), hive(2.9, 3.5),
            crate(1.2, FLOOR + 0.45, "crate1"), crate(1.2, FLOOR + 1.35, "crate2"), crate(2.15, FLOOR + 0.45, "crate3")]
    return level(11, kids, ["dog"], budget=70, boxes=["crate1", "crate2", "crate3"]), dome(-0.9, FLOOR, 1.4)



@define(12)
def level12():
    # A spider drops from the branch above the dog: the line turns it back.
    kids = [ground(-5, 5, FLOOR), dog(0.3, FLOOR + DOG_UP, "dog"), hive(-2.9, 3.4),
            tree_branch(1, 2.4, 0.0, FLOOR),
            spider(0.4, 1.2, "spider", limit=FLOOR + 0.3, hangs_from=branch_underside(2.4)),
            guide("Guide/Spider", -1.0)]
    return level(12, kids, ["dog"], budget=64, balls=["spider"]), dome(0.3, FLOOR, 1.4)



def ramp(x0, y0, x1, y1, h=0.36, name="Ramp"):
    """A plank from (x0, y0) to (x1, y1), its top surface on that line."""
    ang = math.degrees(math.atan2(y1 - y0, x1 - x0))
    length = math.hypot(x1 - x0, y1 - y0)
    nx, ny = -math.sin(math.radians(ang)) * h / 2, math.cos(math.radians(ang)) * h / 2
    return plank((x0 + x1) / 2 - nx, (y0 + y1) / 2 - ny, length, h, rotation=ang, name=name)


@define(13)
def level13():
    # A spiked ball rolls down the ramp at the dog; walls past the screen edges send it back.
    kids = [ground(-5, 5, FLOOR), wall(-2.35, -3.2, 0.4, 1.6, name="Post"), ramp(-4.6, -0.4, -1.9, -2.4),
            dog(0.9, FLOOR + DOG_UP, "dog"), hive(2.9, 3.4),
            throne_ball(-3.9, 0.4, "ball"), edge_block(-1), edge_block(1), guide("Guide/SpikedBall", 1.7)]
    return level(13, kids, ["dog"], budget=70, balls=["ball"]), dome(0.9, FLOOR, 1.4)



@define(14)
def level14():
    # The dog waits on a glass pane over a pit: its own weight cracks the pane.
    kids = [ground(-5, -1.1, FLOOR, name="GroundLeft"), ground(1.1, 5, FLOOR, name="GroundRight"),
            ground(-1.1, 1.1, FLOOR - 1.6, name="PitFloor", lips=(False, False), pad=(0.1, 0.1)),
            pit_back(-1.1, 1.1, FLOOR, FLOOR - 1.6), glass(0.0, FLOOR - 0.11),
            dog(0.0, FLOOR + DOG_UP, "dog"), hive(-2.9, 3.4), guide("Guide/Glass", 0.4)]
    return level(14, kids, ["dog"], budget=61), dome(0.0, FLOOR, 2.0)



@define(15)
def level15():
    # A fan blows across a ditch: a line laid over the ditch is blown away;
    # one drawn down inside it, under the stream, stays.
    pit = FLOOR - 1.5
    kids = [ground(-5, -1.6, FLOOR, name="GroundLeft"), ground(1.6, 5, FLOOR, name="GroundRight"),
            ground(-1.6, 1.6, pit, name="Ditch", lips=(False, False), pad=(0.1, 0.1)), pit_back(-1.6, 1.6, FLOOR, pit),
            dog(0.2, pit + DOG_UP, "dog"), hive(2.9, 3.2),
            wall(-4.0, FLOOR + 0.2, 0.9, 0.4, name="Stand"), fan(-4.1, FLOOR + 1.2, "fan"), guide("Guide/Fan", 0.6)]
    return level(15, kids, ["dog"], budget=47, winds=["fan"]), dome(0.2, pit, 1.3)



@define(16)
def level16():
    # A lit bomb rolls down the hill at the dog: the line must stop it more
    # than two units away from the dog, or the blast reaches it.
    kids = [ground(-5, 0.3, FLOOR, visual=False), hill(0.0, FLOOR, 3.0, FLOOR + 1.4, visual=False),
            ground(2.9, 5, FLOOR + 1.4, name="Top", visual=False),
            land([(-5, FLOOR), (0.0, FLOOR), (3.0, FLOOR + 1.4), (5, FLOOR + 1.4)]),
            dog(-1.1, FLOOR + DOG_UP, "dog"), hive(-2.9, 3.2), bomb(2.4, FLOOR + 1.6, "bomb", fuse=7.0),
            guide("Guide/Bomb", 0.6)]
    # The dome's right foot stands on the slope, so the bomb comes to rest
    # well beyond the blast's reach of the dog.
    stroke = []
    for x, y in dome(-0.8, FLOOR, 2.1, spread=0.0):
        top = FLOOR + 1.4 * min(max(x, 0.0), 3.0) / 3.0
        if x > -0.2 and y < top + 0.15:
            stroke.append((x, max(y, top + 0.12)))
            break
        stroke.append((x, y))
    return level(16, kids, ["dog"], budget=189, bombs=["bomb"]), stroke



@define(17)
def level17():
    # Two balloons hold the dog's plank up over the water: a bee bursting
    # either of them drops the plank, so the line must cover them too.
    top = -1.6
    kids = [water(-5, 5, FLOOR - 0.5), plank(0.0, top - 0.18, 6.2, name="HeldPlank"), dog(0.0, top + DOG_UP, "dog"),
            balloon(-1.1, top + 1.05, points=["heldPlank"]), balloon(1.1, top + 1.05, points=["heldPlank"]),
            hive(3.0, 3.3), guide("Guide/Balloon", 1.6)]
    kids[1]["id"] = "heldPlank"
    return level(17, kids, ["dog"], budget=218), dome(0.0, top, 2.8)



@define(18)
def level18():
    # A log swings over the dog's ditch: a line standing up over the ditch is
    # knocked away; one lying flat across it passes under the log.
    pit = FLOOR - 1.3
    kids = [ground(-5, -1.2, FLOOR, name="GroundLeft"), ground(1.2, 5, FLOOR, name="GroundRight"),
            ground(-1.2, 1.2, pit, name="Ditch", lips=(False, False), pad=(0.1, 0.1)), pit_back(-1.2, 1.2, FLOOR, pit),
            dog(0.0, pit + DOG_UP, "dog"), hive(-3.0, 3.3),
            tree_branch(1, FLOOR + 3.12, -0.7, FLOOR), rope(0.0, FLOOR + 3.0), guide("Guide/Log", 1.5)]
    stroke = segment((-1.7, FLOOR + 0.12), (1.7, FLOOR + 0.12))
    return level(18, kids, ["dog"], budget=70), stroke



@define(19)
def level19():
    # A bomb waits on a glass pane between two dogs, near enough to the right
    # one. Only the line (or a bee) cracks the glass: touch it, and the bomb
    # drops deep into the pit before its fuse runs out.
    kids = [ground(-5, -1.33, FLOOR, name="GroundLeft"), ground(1.33, 5, FLOOR, name="GroundRight"),
            ground(-1.33, 1.33, FLOOR - 3.2, name="PitFloor", lips=(False, False), pad=(0.1, 0.1)),
            pit_back(-1.33, 1.33, FLOOR, FLOOR - 3.2), glass(0.0, FLOOR - 0.11, stretch=1.3),
            dog(-2.45, FLOOR + DOG_UP, "dogLeft"), dog(2.05, FLOOR + DOG_UP, "dogRight"), hive(0.0, 3.4),
            bomb(0.5, FLOOR + 0.4, "bomb")]
    left = dome(-2.45, FLOOR, 1.4)
    right = dome(1.46, FLOOR, 1.87)
    # The left arch comes down onto the glass and runs along it to the big
    # arch over the bomb and the right dog.
    middle = polyline(left[-1], right[0])[1:-1]
    return (level(19, kids, ["dogLeft", "dogRight"], budget=235, bombs=["bomb"]),
            left + middle + right)



@define(20)
def level20():
    # Everything at once: a cart wheel and a spiked ball roll down the hill,
    # a spider drops from the tree and two hives send their bees.
    kids = [ground(-5, 1.3, FLOOR, visual=False), hill(1.0, FLOOR, 5.0, FLOOR + 1.7, visual=False),
            land([(-5, FLOOR), (1.0, FLOOR), (5.0, FLOOR + 1.7)]), dog(-1.0, FLOOR + DOG_UP, "dog"),
            tree_branch(-1, 2.2, -0.6, FLOOR),
            spider(-0.9, 0.9, "spider", limit=FLOOR + 0.3, hangs_from=branch_underside(2.2)),
            cart_wheel(2.5, FLOOR + 1.25, "wheel"), throne_ball(3.8, FLOOR + 1.75, "ball"),
            hive(2.9, 3.3, "HiveRight"), hive(-0.2, 3.6, "HiveTop"), edge_block(1)]
    return (level(20, kids, ["dog"], budget=73, balls=["spider", "ball"], boxes=["wheel"]),
            dome(-1.0, FLOOR, 1.55))


def main(argv):
    root, args = outdir.split_out(argv)
    os.makedirs(os.path.join(root, "Levels"), exist_ok=True)
    os.makedirs(os.path.join(root, "Hint"), exist_ok=True)
    write_hints = "--hints" in args
    only = set(int(a) for a in args if a.isdigit())
    for n, fn in sorted(LEVELS.items()):
        if only and n not in only:
            continue
        use_world(worlds.world_of_level(n))
        lvl, stroke = fn()
        with open(os.path.join(root, "Levels", "Level%d.json" % n), "w") as f:
            json.dump(lvl, f, indent=1)
            f.write("\n")
        # The hand-drawn stroke seeds a level's hint; once the solver has written a
        # better one it is kept (pass --hints to write the hand-drawn ones again).
        hint_path = os.path.join(root, "Hint", "Level%d.json" % n)
        if write_hints or not os.path.exists(hint_path):
            with open(hint_path, "w") as f:
                json.dump(hint(n, stroke), f, indent=1)
                f.write("\n")
    worlds.write_assets(root)
    print("wrote %d levels" % len(LEVELS))


if __name__ == "__main__":
    main(sys.argv[1:])
