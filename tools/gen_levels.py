#!/usr/bin/env python3
"""Writes the game's levels, assets/Templates/Level1.json .. LevelN.json, and
their list in assets/Scenes/Main.json, from a seed and a difficulty table.

    tools/gen_levels.py            # rewrite every level and the list
    tools/gen_levels.py --check    # exit 1 when the committed files differ

The game reads the files, not this script: edit a level by hand if you like,
but the next run of the script writes it anew. tools/measure_levels.py plays
the written levels with a noisy bot and reports how hard they are.

The table below gives the difficulty at a few anchor levels; the levels in
between take values on the straight line between their anchors. Each level
then draws its layout (sides, gaps, which receivers move, where the walkers
and cars go) from its own random generator, seeded from SEED and its number,
so one row changed leaves the other levels as they were.

The geometry a level must keep (see README, Levels):
  - the road runs along +x; the truck starts at x = 5 and drives at 2.5/s;
  - the aim reaches 6 units to each side and 10 to 30 units ahead; the bot
    keeps half a unit from the side edge, so receivers stay within 5.4;
  - the sidewalks lie between 3.5 and 6.5 from the centre line;
  - bodies (walkers, props, cars) must not touch at the start, and a walker
    falls at any contact, so walkers keep clear of props, cars and each other.
"""

import argparse
import json
import math
import random
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
TEMPLATES = ROOT / "assets" / "Templates"
MAIN_SCENE = ROOT / "assets" / "Scenes" / "Main.json"

SEED = 12
LEVELS = 30

START_X = 5.0          # the truck's start marker
FIRST_RECEIVER_X = 22.0
FINISH_AFTER_LAST = 14.0
# Past the finish the world goes on as far as the camera sees while the
# complete screen comes up: the truck drives on and the camera stays.
WORLD_AFTER_FINISH = 130.0
SEGMENT = 20.0
MAX_SIDE = 5.4
# A walker in front of a receiver keeps this far nearer the road than the
# receiver's centre: its body stays clear of a parcel resting in the receiver.
FRONT_GAP = 1.6
FRONT_SIDE = 5.1

# Difficulty at anchor levels. Columns:
#   receivers  how many receivers
#   gap        mean distance along the road between receivers
#   side_min, side_max   distance of a receiver from the centre line
#   movers     how many receivers move along the sidewalk
#   mspeed     their speed (units a second)
#   front      how many receivers have a walker pacing in front of them
#   wspeed     walking speed of those walkers
#   pullouts   cars that pull out across the road into the line of fire
#   parked     parked cars that drive off along the road
#   bonus      bonus receivers (smaller, worth 300)
#   hearts     hearts of a run
COLUMNS = ("receivers", "gap", "side_min", "side_max", "movers", "mspeed", "front", "wspeed",
           "pullouts", "parked", "bonus", "hearts")
TABLE = {
    1:  (3, 16.0, 4.0, 4.3, 0, 1.0, 0, 1.0, 0, 0, 0, 3),
    4:  (5, 13.0, 4.0, 4.7, 1, 1.0, 1, 1.0, 0, 1, 0, 3),
    8:  (8, 11.0, 4.2, 5.0, 2, 1.3, 2, 1.1, 1, 1, 1, 3),
    15: (11, 9.5, 4.4, 5.2, 3, 1.5, 4, 1.3, 2, 2, 1, 3),
    # One heart fewer from here; fewer walkers at first, so the step stays small.
    16: (11, 9.5, 4.4, 5.2, 3, 1.5, 2, 1.3, 2, 2, 1, 2),
    30: (17, 7.5, 5.0, 5.4, 6, 2.0, 7, 1.6, 4, 2, 3, 2),
}
# Levels whose first layouts measured out of line with their neighbours: they
# start drawing at a later layout.
REDRAWN = {22: 10, 23: 10, 25: 20, 26: 20}
INTEGER_COLUMNS = {"receivers", "movers", "front", "pullouts", "parked", "bonus", "hearts"}


def difficulty(level):
    """The table's row for a level, on the line between its anchors."""
    anchors = sorted(TABLE)
    if level <= anchors[0]:
        row = TABLE[anchors[0]]
    elif level >= anchors[-1]:
        row = TABLE[anchors[-1]]
    else:
        hi = next(a for a in anchors if a >= level)
        lo = max(a for a in anchors if a <= level)
        t = 0.0 if hi == lo else (level - lo) / (hi - lo)
        row = tuple(a + (b - a) * t for a, b in zip(TABLE[lo], TABLE[hi]))
    d = dict(zip(COLUMNS, row))
    for key in INTEGER_COLUMNS:
        d[key] = int(math.floor(d[key] + 0.5))
    return d


def r1(value):
    return round(value, 1)


def instance(template, position, rotation=None, name=None, fields=None, component=None):
    entry = {"template": template}
    if name:
        entry["name"] = name
    transform = {"position": [r1(position[0]), 0, r1(position[1])]}
    if rotation is not None:
        transform["rotation"] = [0, rotation, 0]
    entry["transform"] = transform
    if fields:
        entry["components"] = [{"type": component, "fields": fields}]
    return entry


class Ranges:
    """Stretches of road (x intervals) in bands across it (z intervals) that
    are taken by a body's path, so no two bodies ever touch."""

    def __init__(self):
        self.taken = []

    def free(self, x0, x1, z0, z1):
        return all(x1 < a0 or x0 > a1 or z1 < b0 or z0 > b1 for a0, a1, b0, b1 in self.taken)

    def take(self, x0, x1, z0, z1):
        self.taken.append((x0, x1, z0, z1))


def build_level(n):
    """The first layout drawn for the level that holds every walker its row asks
    for: walkers in front of receivers make most of a level's difficulty, so a
    level must not come out easier because they found no room."""
    d = difficulty(n)
    for attempt in range(REDRAWN.get(n, 0), 200):
        level, front = build_layout(n, d, random.Random(SEED * 1000 + n + 100000 * attempt))
        if front == d["front"]:
            return level
    raise SystemExit("level %d: no layout has room for %d walkers in front of receivers" % (n, d["front"]))


def build_layout(n, d, rng):
    name = "Level%d" % n
    children = [{"name": "Start", "transform": {"position": [START_X, 0, 0]}}]
    bodies = Ranges()

    # Receivers: along the road at about the table's gap, on either side.
    receivers = []
    x = FIRST_RECEIVER_X
    side = rng.choice((-1, 1))
    for i in range(d["receivers"]):
        if i > 0:
            x += d["gap"] * rng.uniform(0.75, 1.25)
        # Mostly alternating sides, now and then the same side twice.
        side = -side if rng.random() < 0.85 else side
        z = side * rng.uniform(d["side_min"], min(MAX_SIDE, d["side_max"]))
        receivers.append({"x": x, "z": z, "kind": "Goal"})
    finish_x = math.ceil(receivers[-1]["x"] + FINISH_AFTER_LAST)

    # Which receivers move, which are bonus ones: never the first, so the
    # level opens gently; a receiver is one or the other.
    later = list(range(1, len(receivers)))
    rng.shuffle(later)
    for i in later[:d["movers"]]:
        receivers[i]["kind"] = "MovingGoal"
    rest = [i for i in later[d["movers"]:]]
    for i in rest[:d["bonus"]]:
        receivers[i]["kind"] = "BonusGoal"

    # Cars that pull out across the road a few units short of a receiver,
    # from a driveway on one side; nothing else stands in their way.
    pullouts = []
    candidates = list(range(1, len(receivers)))
    rng.shuffle(candidates)
    for i in candidates[:d["pullouts"]]:
        cx = receivers[i]["x"] - rng.uniform(4.0, 6.0)
        if any(abs(cx - p) < 8.0 for p in pullouts):
            continue
        pullouts.append(cx)
        bodies.take(cx - 2.5, cx + 2.5, -99, 99)

    # Walkers pacing along the sidewalk in front of receivers, between them and
    # the road. Those receivers stand near the edge of the reach, so the walker
    # passes clear of a parcel resting in the receiver.
    # Nor one with another receiver on its side just beyond it, whose line of
    # fire the walker would block as well.
    front = [i for i in range(1, len(receivers)) if receivers[i]["kind"] != "MovingGoal" and not any(
        0 < o["x"] - receivers[i]["x"] <= 14.0 and o["z"] * receivers[i]["z"] > 0 for o in receivers)]
    rng.shuffle(front)
    walkers = []
    for i in front:
        if len(walkers) >= d["front"]:
            break
        r = receivers[i]
        sign = 1 if r["z"] > 0 else -1
        z = sign * rng.uniform(FRONT_SIDE, MAX_SIDE)
        wz = z - sign * FRONT_GAP
        leg = rng.uniform(5.0, 7.0)
        wx = r["x"] - leg * rng.uniform(0.4, 0.6)
        lo, hi = sorted((wz - 0.5, wz + 0.5))
        if not bodies.free(wx - 0.6, wx + leg + 0.6, lo, hi):
            continue
        bodies.take(wx - 0.6, wx + leg + 0.6, lo, hi)
        r["z"] = z
        walkers.append((wx, wz, leg, d["wspeed"]))
    front_walkers = len(walkers)
    # And two strolling on the far side of the sidewalk, away from the receivers.
    strollers = 0
    for _attempt in range(40):
        if strollers == 2:
            break
        sign = rng.choice((-1, 1))
        wz = sign * 6.2
        leg = rng.uniform(6.0, 9.0)
        wx = rng.uniform(0.0, finish_x - leg - 4)
        lo, hi = sorted((wz - 0.6, wz + 0.6))
        if not bodies.free(wx - 0.6, wx + leg + 0.6, lo, hi):
            continue
        if any(wx - 6.0 < r["x"] < wx + leg + 6.0 and r["z"] * sign > 0 for r in receivers):
            continue
        strollers += 1
        bodies.take(wx - 0.6, wx + leg + 0.6, lo, hi)
        walkers.append((wx, wz, leg, 1.0))

    # Parked cars at the kerb that drive off along the road when the truck comes near.
    parked = []
    for _ in range(d["parked"]):
        for _attempt in range(10):
            cx = rng.uniform(FIRST_RECEIVER_X, finish_x - 10)
            cz = rng.choice((-2.4, 2.4))
            # Its whole way ahead along the kerb must be free of walkers and props.
            if bodies.free(cx - 2.5, finish_x + WORLD_AFTER_FINISH, cz - 0.95, cz + 0.95):
                bodies.take(cx - 2.5, finish_x + WORLD_AFTER_FINISH, cz - 0.95, cz + 0.95)
                parked.append((cx, cz))
                break

    # Props: cones at the road's edge and barrels and crates on the grass.
    props = []
    for _ in range(2 + len(receivers) // 2):
        for _attempt in range(10):
            px = rng.uniform(10.0, finish_x - 4)
            if rng.random() < 0.5:
                pz, template = rng.choice((-2.9, 2.9)), "Cone"
            else:
                pz, template = rng.choice((-7.6, 7.6)), rng.choice(("Barrel", "Crates"))
            if bodies.free(px - 0.9, px + 0.9, pz - 0.9, pz + 0.9):
                bodies.take(px - 0.9, px + 0.9, pz - 0.9, pz + 0.9)
                props.append((template, px, pz))
                break

    # Road from behind the start to far past the finish.
    road_end = finish_x + WORLD_AFTER_FINISH
    sx = -30.0
    while sx - SEGMENT / 2 < road_end:
        children.append({"template": "RoadSegment", "transform": {"position": [sx, 0, 0]}})
        sx += SEGMENT

    for i, r in enumerate(receivers):
        label = "Goal %d" % (i + 1)
        if r["kind"] == "MovingGoal":
            # It rolls along the road's direction; its way is centred on where it is drawn.
            distance = r1(rng.uniform(4.0, 6.0))
            children.append(instance("MovingGoal", (r["x"] - distance / 2, r["z"]), 90, label,
                                     {"distance": distance, "speed": r1(d["mspeed"])}, "SidewalkMover"))
        else:
            children.append(instance(r["kind"], (r["x"], r["z"]), None, label))
    for i, (wx, wz, leg, speed) in enumerate(walkers):
        children.append(instance("Pedestrian", (wx, wz), 90, "Pedestrian %d" % (i + 1),
                                 {"distance": r1(leg), "speed": r1(speed)}, "Pedestrian"))
    for template, px, pz in props:
        children.append(instance(template, (px, pz)))
    for i, (cx, cz) in enumerate(parked):
        children.append(instance(rng.choice(("Car", "CarGreen")), (cx, cz), 90))
    for i, cx in enumerate(pullouts):
        # From a driveway on one side, heading across the road.
        if rng.random() < 0.5:
            children.append(instance(rng.choice(("Car", "CarGreen")), (cx, -9.0), 0, "Pull-out %d" % (i + 1)))
        else:
            children.append(instance(rng.choice(("Car", "CarGreen")), (cx, 9.0), 180, "Pull-out %d" % (i + 1)))

    # Scenery on both sides, leaving the driveways open.
    houses = ("House", "HouseBlue", "Shop")
    for sign in (1, -1):
        hx = rng.uniform(0.0, 8.0)
        while hx < road_end - 10:
            if all(abs(hx - p) > 6.0 for p in pullouts):
                children.append(instance(rng.choice(houses), (hx, 12.0 * sign), None if sign > 0 else 180))
            hx += rng.uniform(13.0, 17.0)
        tx = rng.uniform(0.0, 6.0)
        while tx < road_end - 10:
            if all(abs(tx - p) > 4.0 for p in pullouts) and all(
                    abs(tx - px) > 1.5 or pz * sign < 0 for _, px, pz in props):
                children.append(instance(rng.choice(("Tree", "Pine")), (tx, 8.6 * sign)))
            tx += rng.uniform(9.0, 14.0)

    children.append(instance("Finish", (finish_x, 0)))
    level = {
        "name": name,
        "components": [{"type": "Level", "fields": {"startPosition": {"ref": name + "/Start"}, "hearts": d["hearts"]}}],
        "children": children,
    }
    return level, front_walkers


def level_text(level):
    lines = ['{',
             '  "name": %s,' % json.dumps(level["name"]),
             '  "components": %s,' % json.dumps(level["components"]),
             '  "children": [']
    items = [json.dumps(c) for c in level["children"]]
    lines += ["    " + item + ("," if i + 1 < len(items) else "") for i, item in enumerate(items)]
    lines += ['  ]', '}', '']
    return "\n".join(lines)


def main_scene_text(count):
    """Main.json with the controller's levels list set to Level1..Level<count>,
    the rest of the file as it is."""
    text = MAIN_SCENE.read_text()
    key = '"levels": ['
    start = text.index(key)
    end = text.index("]", start)
    indent = text[text.rfind("\n", 0, start) + 1:start]
    entries = ",\n".join('%s {\n%s  "template": "Level%d"\n%s }' % (indent, indent, i, indent)
                         for i in range(1, count + 1))
    return text[:start] + key + "\n" + entries + "\n" + indent + text[end:]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--check", action="store_true", help="only compare with the committed files")
    args = parser.parse_args()
    outputs = {TEMPLATES / ("Level%d.json" % n): level_text(build_level(n)) for n in range(1, LEVELS + 1)}
    outputs[MAIN_SCENE] = main_scene_text(LEVELS)
    stale = [p for p, text in outputs.items() if not p.exists() or p.read_text() != text]
    if args.check:
        for p in stale:
            print("differs: %s" % p.relative_to(ROOT))
        return 1 if stale else 0
    for p in stale:
        p.write_text(outputs[p])
    print("wrote %d file(s) of %d" % (len(stale), len(outputs)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
