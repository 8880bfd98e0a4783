#!/usr/bin/env python3
"""Writes the game's levels, assets/Templates/Level1.json .. LevelN.json, and
their list in assets/Scenes/Main.json, from authored segments.

    tools/gen_levels.py            # rewrite every level and the list
    tools/gen_levels.py --check    # exit 1 when the committed files differ (a CTest test)

The game reads the files, not this script: edit a level by hand if you like,
but the next run of the script writes it anew. tools/measure_levels.py plays
the written levels with a noisy bot and reports how hard they are.

A level is a run of segments along the road: a warm-up of plain receivers;
on a level that brings something new, a quiet stretch where that element
comes alone, with its hint on the play screen; a test, beats drawn from the
elements taught so far; a climax, the hardest of them closer together; and a
last plain receiver, with the finish just past it, so the level ends about
3 s after the last receiver leaves the reach. Every fifth level puts an
authored set piece in place of the test. Each element is a beat: a function
below that places its pieces from the catalogue (tools/level_pieces.py).

Each kind of piece draws from a random stream of its own, seeded from SEED,
the level and the stream's name: adding a choice to one kind of piece does
not move any other.

Adding a piece: its template (with a Piece naming it), its behaviour, one
entry in assets/Data/Levels/Pieces.json, a beat here that places it, and its
place in TEACH (the level that brings it) and BEATS.

The geometry a level must keep (see README, Levels):
  - the road runs along +x; the truck starts at x = 5 and drives at 2.5/s;
  - the aim reaches 6 units to each side and 10 to 30 units ahead; the bot
    keeps half a unit from the side edge, so receivers stay within 5.4;
  - the sidewalks lie between 3.5 and 6.5 from the centre line;
  - bodies (walkers, props, cars) must not touch at the start, and a walker
    falls at any contact, so walkers keep clear of props, cars and each other
    along their whole way (a car's way runs to the end of the world).
"""

import argparse
import json
import math
import random
import sys
from pathlib import Path

import level_pieces

ROOT = Path(__file__).resolve().parent.parent
TEMPLATES = ROOT / "assets" / "Templates"
MAIN_SCENE = ROOT / "assets" / "Scenes" / "Main.json"
PIECES = level_pieces.load()

SEED = 18
LEVELS = 30

START_X = 5.0          # the truck's start marker
FIRST_RECEIVER_X = 24.0
# The finish a unit past the last receiver: the truck's front passes it just
# before the truck enters the finish, 3.1 s after it left the reach.
FINISH_AFTER_LAST = 1.0
# Past the finish the world goes on as far as the camera sees while the
# complete screen comes up: the truck drives on and the camera stays.
WORLD_AFTER_FINISH = 130.0
ROAD_SEGMENT = 20.0
MAX_SIDE = 5.4
KERB_LANE = 2.4        # where parked cars stand
DRIVEWAY = 9.0         # where cars that pull out wait
QUIET = 16.0           # free road before and after a taught element
# No beat starts past this: with the last receiver and the finish after it, a
# clear takes at most about 60 s.
LAST_BEAT_X = 140.0

# The level that brings each element; its quiet stretch and hint are there.
TEACH = {
    2: "walker",
    3: "moving",
    4: "parked",
    6: "bonus",
    7: "pullout",
    8: "pair",
    9: "crossing",
    11: "hidden",
    12: "escort",
}
SET_PIECE_EVERY = 5
# The hint of an element that is a pattern of pieces rather than a piece of its own.
PATTERN_HINTS = {"pair": "Texts/Game/HintBothSides"}
VERBOSE = False
# Breathers: a level after a set piece eases off before the climb goes on.
BREATHER = 0.75


def difficulty(n):
    """How hard level n is: counts, gaps, sides and speeds on a line from
    level 1 to the last, eased on the breathers."""
    t = (n - 1) / (LEVELS - 1)
    if n > 1 and (n - 1) % SET_PIECE_EVERY == 0:
        t *= BREATHER
    lerp = lambda a, b: a + (b - a) * t
    return {
        "t": t,
        "gap": lerp(15.0, 8.0),           # along the road between beats
        "side": (lerp(4.0, 4.9), lerp(4.3, 5.4)),
        "test": int(round(lerp(2, 9))),   # beats in the test
        "climax": int(round(lerp(0, 5))),  # beats in the climax
        "mspeed": lerp(1.0, 2.0),          # moving receivers, units a second
        "wspeed": lerp(1.0, 1.6),          # walkers
        "hearts": 3 if n <= 15 else 2,
    }


def r1(value):
    return round(value, 1)


class Ranges:
    """Stretches of road (x intervals) in bands across it (z intervals) that
    are taken by a body's path, so no two bodies ever touch."""

    def __init__(self):
        self.taken = []

    def free(self, x0, x1, z0, z1):
        return all(x1 < a0 or x0 > a1 or z1 < b0 or z0 > b1 for a0, a1, b0, b1 in self.taken)

    def take(self, x0, x1, z0, z1):
        self.taken.append((x0, x1, z0, z1))


class Builder:
    """One level being written: its pieces, the ground they take and a random
    stream per kind of piece."""

    def __init__(self, n, d):
        self.n = n
        self.d = d
        self.name = "Level%d" % n
        self.children = [{"name": "Start", "transform": {"position": [START_X, 0, 0]}}]
        self.bodies = Ranges()
        # The ways of parked cars along the kerb lanes. A walker who crosses
        # waits for a car (KerbWait), and a car pulls out only after a car
        # behind it has gone by, so those two are placed against bodies only.
        self.ways = Ranges()
        self.receivers = []      # (x, z) of each receiver
        self.streams = {}
        self.counts = {}
        self.x = FIRST_RECEIVER_X
        self.side = self.rng("sides").choice((-1, 1))
        self.flip_next = False
        self.missed = []         # beats that found no room and became plain receivers
        self.driveways = []      # x of each pull-out's driveway: no house there
        self.quiet = []          # (x0, x1) kept free of strollers

    def rng(self, stream):
        if stream not in self.streams:
            self.streams[stream] = random.Random("%d/%d/%s" % (SEED, self.n, stream))
        return self.streams[stream]

    def next_side(self, same=0.15):
        """Mostly the other side from the last beat, now and then the same;
        always the other after a beat that blocks its own side."""
        if self.rng("sides").random() >= same or self.flip_next:
            self.side = -self.side
        self.flip_next = False
        return self.side

    def label(self, kind):
        self.counts[kind] = self.counts.get(kind, 0) + 1
        return "%s %d" % (kind, self.counts[kind])

    def fits(self, kind, x, z, reach=0.0, z_extra=(0.0, 0.0)):
        """Whether a piece's footprint at (x, z), stretched `reach` ahead, is free."""
        b0, a1, c0, c1 = PIECES[kind]["footprint"]
        box = (x + b0, x + a1 + reach, z + c0 + z_extra[0], z + c1 + z_extra[1])
        solid = PIECES[kind]["role"] in ("walker", "prop", "car") and kind not in ("Crossing", "PullOut")
        return self.bodies.free(*box) and (not solid or self.ways.free(*box))

    def take(self, kind, x, z, reach=0.0, z_extra=(0.0, 0.0)):
        b0, a1, c0, c1 = PIECES[kind]["footprint"]
        self.bodies.take(x + b0, x + a1 + reach, z + c0 + z_extra[0], z + c1 + z_extra[1])

    def place(self, kind, x, z, rotation=None, name=None, fields=None, component=None, extra=None):
        entry = {"template": TEMPLATE_OF_KIND.get(kind, kind)}
        if name:
            entry["name"] = name
        transform = {"position": [r1(x), 0, r1(z)]}
        if rotation is not None:
            transform["rotation"] = [0, rotation, 0]
        entry["transform"] = transform
        components = []
        if kind != entry["template"]:
            components.append({"type": "Piece", "fields": {"kind": kind}})
        if fields:
            components.append({"type": component, "fields": fields})
        if components:
            entry["components"] = components
        if extra:
            entry.update(extra)
        self.children.append(entry)
        return entry

    def receiver(self, kind, x, z, **kw):
        self.take(kind, x, z)
        self.add_receiver(x, z)
        return self.place(kind, x, z, name=self.label("Goal"), **kw)

    def add_receiver(self, x, z):
        self.receivers.append((x, z))
        self.side = 1 if z > 0 else -1  # the side the next one is drawn from

    def side_distance(self, far=False):
        lo, hi = self.d["side"]
        return self.rng("receivers").uniform(lo, hi) if not far else self.rng("receivers").uniform(max(lo, 5.1), MAX_SIDE)

    def car_way_free(self, x, z):
        return self.fits("Car", x, z, reach=self.world_end(x) - x)

    def world_end(self, x):
        # A car's way runs on to far past any finish this level can have.
        return x + 400.0

    def take_car_way(self, x, z):
        b0, a1, c0, c1 = PIECES["Car"]["footprint"]
        self.ways.take(x + b0, self.world_end(x), z + c0, z + c1)

    def car_template(self, stream):
        return self.rng(stream).choice(("Car", "CarGreen"))


# A kind that is placed from another kind's template, told apart by its Piece.
TEMPLATE_OF_KIND = {"PullOut": "Car", "Escort": "Pedestrian"}


# ---- beats -----------------------------------------------------------------
# Each places one element around b.x, the spot of its receiver, and returns
# False when the road there has no room for it (then a plain receiver goes
# there instead).

def beat_receiver(b):
    z = b.next_side() * b.side_distance()
    b.receiver("Goal", b.x, z)
    return True


def beat_walker(b):
    """A receiver near the edge of the reach, a walker pacing on the sidewalk
    between it and the road: the line of fire passes it."""
    rng = b.rng("walkers")
    sign = b.next_side()
    z = sign * b.side_distance(far=True)
    wz = z - sign * 1.4
    leg = rng.uniform(5.0, 7.0)
    wx = b.x - leg * rng.uniform(0.4, 0.6)
    if not b.fits("Pedestrian", wx, wz, reach=leg) or not b.fits("Goal", b.x, z):
        return False
    b.take("Pedestrian", wx, wz, reach=leg)
    b.receiver("Goal", b.x, z)
    b.place("Pedestrian", wx, wz, 90, b.label("Pedestrian"), {"distance": r1(leg), "speed": r1(b.d["wspeed"])},
            "Pedestrian")
    # The next receiver goes on the other side: the walker would block its line of fire too.
    b.flip_next = True
    return True


def beat_moving(b, escort=False):
    """A receiver on a cart rolling along the sidewalk: lead it. Its side has
    no other receiver just before or after it: swinging the aim over to it
    takes the time the cart leaves."""
    b.flip_next = True
    sign = b.next_side()
    # An escort walks between the cart and the road, clear of the kerb lane.
    z = sign * b.side_distance(far=escort)
    rng = b.rng("escorts" if escort else "movers")
    distance = r1(rng.uniform(4.0, 6.0))
    x0 = b.x - distance / 2
    ez = z - sign * 1.4  # an escort walks beside the cart, toward the road
    if not b.fits("MovingGoal", x0, z, reach=distance):
        return False
    if escort and not b.fits("Escort", x0 - 1.6, ez, reach=distance + 3.2):
        return False
    b.take("MovingGoal", x0, z, reach=distance)
    b.add_receiver(b.x, z)
    extra = None
    if escort:
        b.take("Escort", x0 - 1.6, ez, reach=distance + 3.2)
        # Just ahead of the cart, on the road side: clear of the line of fire
        # from the truck behind, but where a shot off to that side lands.
        # In the cart's own frame: z along the road, x toward -z of the level.
        ahead = 1.4
        extra = {"children": [{"template": "Pedestrian", "name": b.label("Escort"),
                               "transform": {"position": [r1(sign * 1.4), 0, ahead]},
                               "components": [{"type": "Piece", "fields": {"kind": "Escort"}},
                                              {"type": "Pedestrian", "fields": {"speed": 0}}]}]}
    b.place("MovingGoal", x0, z, 90, b.label("Goal"), {"distance": distance, "speed": r1(b.d["mspeed"])},
            "SidewalkMover", extra)
    b.flip_next = True
    return True


def beat_escort(b):
    """A walker rides along beside a moving receiver: a shot off to its side hits them."""
    return beat_moving(b, escort=True)


def beat_parked(b):
    """A parked car at the kerb that drives off along it as the truck comes near,
    past the receiver it stood short of."""
    rng = b.rng("parked")
    sign = b.next_side()
    cx, cz = b.x - rng.uniform(3.0, 7.0), sign * KERB_LANE
    z = sign * b.side_distance()
    if not b.car_way_free(cx, cz) or not b.fits("Goal", b.x, z):
        return False
    b.take_car_way(cx, cz)
    b.receiver("Goal", b.x, z)
    b.place(b.car_template("parked"), cx, cz, 90)
    return True


def beat_pullout(b):
    """A car that pulls out of a driveway across the road just short of a receiver."""
    rng = b.rng("pullouts")
    cx = b.x - rng.uniform(4.0, 6.0)
    sign = b.next_side()
    z = sign * b.side_distance()
    if not b.fits("PullOut", cx, 0) or not b.fits("Goal", b.x, z):
        return False
    b.take("PullOut", cx, 0)
    b.receiver("Goal", b.x, z)
    from_side = rng.choice((-1, 1))
    b.place("PullOut", cx, from_side * DRIVEWAY, 0 if from_side < 0 else 180, b.label("Pull-out"))
    b.driveways.append(cx)
    return True


def beat_bonus(b):
    """A smaller receiver worth 300."""
    z = b.next_side() * b.side_distance()
    if not b.fits("BonusGoal", b.x, z):
        return False
    b.receiver("BonusGoal", b.x, z)
    return True


def beat_pair(b):
    """Receivers on both sides at once: one, then swing over for the other."""
    rng = b.rng("pairs")
    z = b.side_distance()
    dx = rng.uniform(0.0, 1.5)
    first = b.next_side()
    if not b.fits("Goal", b.x, first * z) or not b.fits("Goal", b.x + dx, -first * z):
        return False
    b.receiver("Goal", b.x, first * z)
    b.receiver("Goal", b.x + dx, -first * z)
    return True


def beat_crossing(b):
    """A walker crossing the road in front of a receiver: it waits at the kerb
    for the truck, but crosses the line of fire."""
    rng = b.rng("crossings")
    wx = b.x - rng.uniform(3.5, 5.0)
    start = rng.choice((-1, 1)) * 6.2
    z = b.next_side() * b.side_distance()
    if not b.fits("Crossing", wx, 0, z_extra=(-99, 99)) or not b.fits("Goal", b.x, z):
        return False
    b.take("Crossing", wx, 0, z_extra=(-99, 99))
    b.receiver("Goal", b.x, z)
    b.place("Crossing", wx, start, 0 if start < 0 else 180, b.label("Crossing"),
            {"distance": 12.4, "speed": r1(b.d["wspeed"])}, "Pedestrian")
    return True


def beat_hidden(b):
    """A receiver behind a parked car: it opens once the car has driven off."""
    rng = b.rng("hidden")
    sign = b.next_side()
    cx, cz = b.x - rng.uniform(0.0, 1.0), sign * KERB_LANE
    z = sign * rng.uniform(4.4, 4.8)
    if not b.car_way_free(cx, cz) or not b.fits("HiddenGoal", b.x, z):
        return False
    b.take_car_way(cx, cz)
    car = b.label("Cover car")
    b.place(b.car_template("hidden"), cx, cz, 90, car)
    b.receiver("HiddenGoal", b.x, z,
               extra={"overrides": {"Cover": {"components": [
                   {"type": "Cover", "fields": {"car": {"ref": "%s/%s" % (b.name, car)}}}]}}})
    # It opens late: the next receiver is on the other side.
    b.flip_next = True
    return True


BEATS = {
    "receiver": beat_receiver,
    "walker": beat_walker,
    "moving": beat_moving,
    "parked": beat_parked,
    "bonus": beat_bonus,
    "pullout": beat_pullout,
    "pair": beat_pair,
    "crossing": beat_crossing,
    "hidden": beat_hidden,
    "escort": beat_escort,
}
# How much of the challenge each element brings, for the climax to pick the hardest.
WEIGHT = {"receiver": 1, "bonus": 1, "parked": 2, "pullout": 2, "moving": 3, "pair": 3, "crossing": 3,
          "hidden": 4, "walker": 4, "escort": 5}

# The set pieces, one every fifth level: authored runs of beats, each with its
# gap in units of the level's gap.
SET_PIECES = {
    5: [("walker", 1.0), ("moving", 0.9), ("walker", 0.9), ("parked", 1.0), ("walker", 0.9)],
    10: [("moving", 1.0), ("moving", 0.8), ("bonus", 0.8), ("moving", 0.8), ("pair", 1.0), ("walker", 1.0)],
    15: [("crossing", 1.0), ("pair", 0.9), ("crossing", 0.9), ("pair", 0.9), ("crossing", 0.9), ("walker", 1.0)],
    20: [("hidden", 1.0), ("walker", 0.9), ("hidden", 0.9), ("pair", 0.9), ("hidden", 0.9), ("pullout", 1.0)],
    25: [("escort", 1.0), ("pair", 0.9), ("escort", 0.9), ("crossing", 0.9), ("escort", 0.9), ("bonus", 0.8)],
    30: [("crossing", 1.0), ("escort", 1.0), ("walker", 1.0), ("pair", 1.0), ("escort", 1.0), ("walker", 1.0),
         ("escort", 1.0)],
}


def known(n):
    """The elements taught by level n, in the order they came."""
    return ["receiver"] + [TEACH[k] for k in sorted(TEACH) if k <= n]


def run_beat(b, element, gap):
    if b.x + gap > LAST_BEAT_X:
        return False
    b.x += gap * b.rng("rhythm").uniform(0.85, 1.15)
    side, flip = b.side, b.flip_next
    ok = BEATS[element](b)
    if not ok:
        b.side, b.flip_next = side, flip
        b.missed.append(element)
        beat_receiver(b)
    return ok


def build_level(n):
    d = difficulty(n)
    b = Builder(n, d)
    gap = d["gap"]
    # Warm-up: plain receivers at an easy pace.
    for i in range(2):
        if i:
            b.x += max(gap, 12.0)
        beat_receiver(b)
    teach = TEACH.get(n)
    if teach:
        # The new element alone on a quiet stretch.
        start = b.x
        b.x += QUIET
        BEATS[teach](b) or sys.exit("level %d: no room to teach %s" % (n, teach))
        b.x += QUIET
        beat_receiver(b)
        b.quiet.append((start, b.x))
    elements = known(n)
    if n % SET_PIECE_EVERY == 0:
        for element, scale in SET_PIECES[n]:
            run_beat(b, element, gap * scale)
    else:
        # Test: beats of what was taught, the newer a little more often.
        rng = b.rng("segments")
        weights = [1.0 + i / len(elements) for i in range(len(elements))]
        for _ in range(d["test"]):
            run_beat(b, rng.choices(elements, weights)[0], gap)
    # Climax: the hardest known elements, closer together.
    hardest = sorted(elements, key=lambda e: -WEIGHT[e])[:3]
    rng = b.rng("climax")
    for _ in range(d["climax"]):
        run_beat(b, rng.choice(hardest), gap * 0.9)
    # The last receiver, plain, with the finish just past it.
    b.x += gap
    beat_receiver(b)
    last_x = max(x for x, _ in b.receivers)
    finish_x = math.ceil(last_x + FINISH_AFTER_LAST)
    strollers(b, finish_x)
    props(b, finish_x)
    scenery(b, finish_x)
    b.place("Finish", finish_x, 0)
    fields = {"startPosition": {"ref": b.name + "/Start"}, "hearts": d["hearts"]}
    hint = PATTERN_HINTS.get(teach) or (PIECES[KIND_OF_ELEMENT[teach]]["hint"] if teach else "")
    if hint:
        fields["hint"] = {"asset": hint}
    if b.missed and VERBOSE:
        print("level %d: no room for %s" % (n, ", ".join(b.missed)))
    return {"name": b.name, "components": [{"type": "Level", "fields": fields}], "children": b.children}


# The catalogue entry whose hint an element's quiet stretch shows.
KIND_OF_ELEMENT = {"walker": "Pedestrian", "moving": "MovingGoal", "parked": "Car", "bonus": "BonusGoal",
                   "pullout": "PullOut", "crossing": "Crossing", "hidden": "HiddenGoal", "escort": "Escort"}


def strollers(b, finish_x):
    """Two walkers strolling on the far side of the sidewalk, away from the receivers and quiet stretches."""
    rng = b.rng("strollers")
    placed = 0
    for _attempt in range(40):
        if placed == 2:
            break
        sign = rng.choice((-1, 1))
        wz = sign * 6.2
        leg = rng.uniform(6.0, 9.0)
        wx = rng.uniform(0.0, finish_x - leg - 4)
        if not b.fits("Pedestrian", wx, wz, reach=leg, z_extra=(-0.1, 0.1)):
            continue
        if any(wx - 6.0 < x < wx + leg + 6.0 and z * sign > 0 for x, z in b.receivers):
            continue
        if any(wx < q1 and wx + leg > q0 for q0, q1 in b.quiet):
            continue
        placed += 1
        b.take("Pedestrian", wx, wz, reach=leg, z_extra=(-0.1, 0.1))
        b.place("Pedestrian", wx, wz, 90, b.label("Pedestrian"), {"distance": r1(leg), "speed": 1.0}, "Pedestrian")


def props(b, finish_x):
    """Cones at the road's edge, barrels and crates on the grass."""
    rng = b.rng("props")
    for _ in range(2 + len(b.receivers) // 2):
        for _attempt in range(10):
            px = rng.uniform(10.0, finish_x - 4)
            if rng.random() < 0.5:
                pz, template = rng.choice((-2.9, 2.9)), "Cone"
            else:
                pz, template = rng.choice((-7.6, 7.6)), rng.choice(("Barrel", "Crates"))
            if b.fits(template, px, pz):
                b.take(template, px, pz)
                b.place(template, px, pz)
                break


def scenery(b, finish_x):
    """The road from behind the start to far past the finish, houses and trees
    on both sides, leaving the driveways open."""
    rng = b.rng("scenery")
    road_end = finish_x + WORLD_AFTER_FINISH
    sx = -30.0
    while sx - ROAD_SEGMENT / 2 < road_end:
        b.children.append({"template": "RoadSegment", "transform": {"position": [sx, 0, 0]}})
        sx += ROAD_SEGMENT
    props_at = [(c["transform"]["position"][0], c["transform"]["position"][2]) for c in b.children
                if c.get("template") in ("Barrel", "Crates")]
    houses = ("House", "HouseBlue", "Shop")
    for sign in (1, -1):
        hx = rng.uniform(0.0, 8.0)
        while hx < road_end - 10:
            if all(abs(hx - p) > 6.0 for p in b.driveways):
                b.place(rng.choice(houses), hx, 12.0 * sign, None if sign > 0 else 180)
            hx += rng.uniform(13.0, 17.0)
        tx = rng.uniform(0.0, 6.0)
        while tx < road_end - 10:
            if all(abs(tx - p) > 4.0 for p in b.driveways) and all(
                    abs(tx - px) > 1.5 or pz * sign < 0 for px, pz in props_at):
                b.place(rng.choice(("Tree", "Pine")), tx, 8.6 * sign)
            tx += rng.uniform(9.0, 14.0)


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


def check_catalogue(levels):
    """Every piece a level places is in the catalogue, and each template it
    names exists."""
    problems = []
    for level in levels:
        for kind, child in level_pieces.pieces_in(level):
            if kind not in PIECES:
                problems.append("%s: %s is not in the piece catalogue" % (level["name"], kind))
            if not (TEMPLATES / (child["template"] + ".json")).exists():
                problems.append("%s: no template %s" % (level["name"], child["template"]))
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--check", action="store_true", help="only compare with the committed files")
    parser.add_argument("--verbose", action="store_true", help="say which beats found no room")
    args = parser.parse_args()
    global VERBOSE
    VERBOSE = args.verbose
    levels = [build_level(n) for n in range(1, LEVELS + 1)]
    problems = check_catalogue(levels)
    for p in problems:
        print(p)
    outputs = {TEMPLATES / ("Level%d.json" % (i + 1)): level_text(level) for i, level in enumerate(levels)}
    outputs[MAIN_SCENE] = main_scene_text(LEVELS)
    stale = [p for p, text in outputs.items() if not p.exists() or p.read_text() != text]
    if args.check:
        for p in stale:
            print("differs: %s" % p.relative_to(ROOT))
        return 1 if stale or problems else 0
    if problems:
        return 1
    for p in stale:
        p.write_text(outputs[p])
    print("wrote %d file(s) of %d" % (len(stale), len(outputs)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
