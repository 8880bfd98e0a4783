#!/usr/bin/env python3
"""Measures how hard each level is: plays every level many times with a bot
that aims like an average player (a normal aim error) and writes
docs/levels.md with the figures.

    tools/measure_levels.py                      # every level, 40 runs a seed set: docs/levels.md
    tools/measure_levels.py --seeds tune --levels 25-30   # print the tuning seeds' rates only
    tools/measure_levels.py --runs 10 --levels 1-5 --out /tmp/levels.md

Each run is one attempt at one level by build/parcel, headless, on a fixed
frame time, starting at that level (--level N) with its own seed:

    parcel --headless --fixed-dt 0.02 --autoplay --autoplay-noise S
           --autoplay-seed K --level N --data-dir DIR --result-file FILE

The game writes the attempt's outcome to FILE (cleared or lost, hearts left,
seconds of play) and stops. A run that ends without that file, or with
the game exiting in error, is an error, never a guess.

Tuning and reporting use different seeds: the levels are tuned on seeds
1000 + k (--seeds tune) and reported on seeds 5000 + k (--seeds report, the
default), which tuning never saw. What each level holds is counted by the
roles of the piece catalogue (tools/level_pieces.py).

Runs go in parallel processes (at most 4).
"""

import argparse
import json
import math
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

import level_pieces

ROOT = Path(__file__).resolve().parent.parent
TEMPLATES = ROOT / "assets" / "Templates"
MAIN_SCENE = ROOT / "assets" / "Scenes" / "Main.json"
DT = 0.02
TRUCK_SPEED = 2.5
# Frames before play starts (loading, home, the bot reading the screen), and
# after the finish until the clear is written, with room to spare.
FRAMES_BEFORE_PLAY = 900
FRAMES_AFTER_FINISH = 400
# Frames a run may take beyond its road's before it is an error.
FRAMES_SPARE = 3000
MAX_JOBS = 4
# The first seed of each set: tuning looks at one, the report at the other.
SEED_SETS = {"tune": 1000, "report": 5000}
PIECES = level_pieces.load()


def level_names():
    main = json.loads(MAIN_SCENE.read_text())
    for obj in main["objects"]:
        for comp in obj.get("components", []):
            if comp.get("type") == "GameController":
                return [entry["template"] for entry in comp["fields"]["levels"]]
    raise SystemExit("no GameController with levels in %s" % MAIN_SCENE)


def describe_level(name):
    """What a level file holds, by the catalogue's roles: receivers (and of
    them the moving and bonus ones), walkers, cars, the road length from the
    start to the finish, and the hearts."""
    level = json.loads((TEMPLATES / (name + ".json")).read_text())
    fields = level["components"][0]["fields"]
    hearts = fields.get("hearts", 3)
    start = finish = None
    counts = {"receivers": 0, "moving": 0, "bonus": 0, "walkers": 0, "cars": 0}
    for child in level["children"]:
        if child.get("name") == "Start":
            start = child.get("transform", {}).get("position", [0, 0, 0])[0]
    for kind, child in level_pieces.pieces_in(level):
        piece = PIECES.get(kind)
        if piece is None:
            raise SystemExit("%s: %s is not in the piece catalogue" % (name, kind))
        role = piece["role"]
        if role == "finish":
            finish = child.get("transform", {}).get("position", [0, 0, 0])[0]
        elif role == "receiver":
            counts["receivers"] += 1
            counts["moving"] += kind == "MovingGoal"
            counts["bonus"] += kind == "BonusGoal"
        elif role == "walker":
            counts["walkers"] += 1
        elif role == "car":
            counts["cars"] += 1
    if start is None or finish is None:
        raise SystemExit("%s: no Start marker or no Finish" % name)
    return dict(counts, name=name, road=finish - start, hearts=max(1, hearts))


def play(binary, level_number, info, noise, seed, workdir):
    """One attempt: (cleared, hearts left, seconds of play)."""
    data = Path(workdir) / ("%d-%g-%d" % (level_number, noise, seed))
    result_file = data / "result.json"
    shutil.rmtree(data, ignore_errors=True)
    data.mkdir(parents=True)
    frames = FRAMES_BEFORE_PLAY + int(math.ceil(info["road"] / TRUCK_SPEED / DT)) + FRAMES_AFTER_FINISH + FRAMES_SPARE
    command = [str(binary), "--headless", "--fixed-dt", str(DT), "--autoplay", "--autoplay-noise", str(noise),
               "--autoplay-seed", str(seed), "--level", str(level_number), "--frames", str(frames),
               "--data-dir", str(data), "--result-file", str(result_file)]
    env = dict(os.environ, ALSOFT_DRIVERS="null")
    env.pop("DISPLAY", None)
    done = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, env=env)
    if done.returncode != 0 or not result_file.exists():
        raise RuntimeError("%s exited with %d and %s: %s" % (
            " ".join(command), done.returncode, "a result" if result_file.exists() else "no result",
            done.stderr.splitlines()[-3:]))
    result = json.loads(result_file.read_text())
    shutil.rmtree(data, ignore_errors=True)
    if result["level"] != level_number:
        raise RuntimeError("level %d seed %d: the result is of level %s" % (level_number, seed, result["level"]))
    cleared = result["result"] == "cleared"
    if cleared and result["hearts"] < 1:
        raise RuntimeError("level %d seed %d: cleared with no heart left" % (level_number, seed))
    return cleared, result["hearts"] if cleared else 0, result["seconds"]


def summarise(results):
    """Clear rate, mean hearts left, mean time of a cleared run and of a lost one (None without one)."""
    cleared = [t for c, _, t in results if c]
    lost = [t for c, _, t in results if not c]
    return {"rate": len(cleared) / len(results), "hearts_left": statistics.mean(h for _, h, _ in results),
            "time_cleared": statistics.mean(cleared) if cleared else None,
            "time_lost": statistics.mean(lost) if lost else None}


def parse_levels(text, count):
    if not text:
        return list(range(1, count + 1))
    chosen = []
    for part in text.split(","):
        lo, _, hi = part.partition("-")
        lo, hi = int(lo), int(hi or lo)
        if not 1 <= lo <= hi <= count:
            raise SystemExit("--levels: %s is not within 1-%d" % (part, count))
        chosen += range(lo, hi + 1)
    return chosen


def measure(binary, numbers, infos, noise, first_seed, runs, jobs, workdir):
    """Results of every level, by level: a list of (cleared, hearts left, seconds)."""
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        futures = {(n, k): pool.submit(play, binary, n, infos[n], noise, first_seed + k, workdir)
                   for n in numbers for k in range(runs)}
        return {n: [futures[(n, k)].result() for k in range(runs)] for n in numbers}


def seconds(value):
    return "–" if value is None else "%.1f" % value


def write_report(path, rows, runs, noise, spread, took):
    tune, report = SEED_SETS["tune"], SEED_SETS["report"]
    lines = [
        "# Levels: the measured difficulty curve",
        "",
        "Made by `tools/measure_levels.py` from the committed level files (`tools/gen_levels.py` writes them",
        "from authored segments). Each level was played %d times by the autoplay bot with the aim error of" % runs,
        "an average player (`--autoplay-noise %g`: each aim is off by a normal error of standard deviation" % noise,
        "%g units on the ground), headless at a fixed 0.02 s frame, one attempt a run, each run's outcome" % noise,
        "read from the game's `--result-file`. Measuring took %.0f s in %d processes." % (took, MAX_JOBS),
        "",
        "Two sets of seeds: the levels were tuned on seeds %d to %d (\"tuning\"); the figures reported are" % (
            tune + 1, tune + runs),
        "of seeds %d to %d (\"held out\"), which tuning never saw. With %d runs a clear rate near 50 %% is" % (
            report + 1, report + runs, runs),
        "known to about %.0f points (one standard error)." % (100 * math.sqrt(0.25 / runs)),
        "",
        "Brings is the element a level teaches on a quiet stretch of its own, with its hint (a set piece",
        "every fifth level). Receivers counts all of them, of which moving ones roll along the sidewalk and",
        "bonus ones are worth 300. Walkers are all pedestrians (strolling, pacing in front of receivers,",
        "crossing the road, escorting a cart); cars are the parked ones, those hiding a receiver and those",
        "that pull out. Road is the length from the start to the finish. Hearts left is the mean over all",
        "runs (a lost run has 0); time is the mean of the cleared runs and, apart, of the lost ones (until",
        "the loss).",
        "",
        "| level | brings | receivers | moving | bonus | walkers | cars | road | hearts | clear rate (tuning) "
        "| clear rate (held out) | hearts left | time cleared (s) | time lost (s) |",
        "|---:|:---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|",
    ]
    for r in rows:
        lines.append("| %d | %s | %d | %d | %d | %d | %d | %.0f | %d | %d %% | %d %% | %.2f | %s | %s |" % (
            r["number"], r["brings"], r["receivers"], r["moving"], r["bonus"], r["walkers"], r["cars"], r["road"],
            r["hearts"], round(100 * r["tune"]["rate"]), round(100 * r["report"]["rate"]), r["report"]["hearts_left"],
            seconds(r["report"]["time_cleared"]), seconds(r["report"]["time_lost"])))
    rates = [r["report"]["rate"] for r in rows]
    last_five = rates[-5:]
    lines += [
        "",
        "On the held-out seeds: level %d is cleared in %.0f %% of runs, the last level in %.0f %%, the last" % (
            rows[0]["number"], 100 * rates[0], 100 * rates[-1]),
        "five levels in %.0f %% on average. Fitting a line through the clear rates, each level clears %.1f" % (
            100 * statistics.mean(last_five), -100 * slope(rates)),
        "points fewer than the one before.",
        "",
    ]
    if spread:
        lines += ["Skill at the last level (held-out seeds, %d runs each):" % runs, "",
                  "| aim error (noise) | clear rate | hearts left |", "|---:|---:|---:|"]
        for s_noise, summary in sorted(spread.items()):
            lines.append("| %g | %d %% | %.2f |" % (s_noise, round(100 * summary["rate"]), summary["hearts_left"]))
        lines.append("")
    Path(path).write_text("\n".join(lines))


def slope(values):
    xs = range(len(values))
    mx, my = statistics.mean(xs), statistics.mean(values)
    return sum((x - mx) * (y - my) for x, y in zip(xs, values)) / sum((x - mx) ** 2 for x in xs)


def brings(number, name):
    """What the level teaches, from its hint, or that it is a set piece."""
    fields = json.loads((TEMPLATES / (name + ".json")).read_text())["components"][0]["fields"]
    hint = fields.get("hint", {}).get("asset", "")
    taught = [kind for kind, piece in PIECES.items() if piece["hint"] and piece["hint"] == hint]
    if hint.endswith("HintBothSides"):
        taught = ["both sides"]
    words = {"Pedestrian": "walker", "MovingGoal": "moving receiver", "Car": "parked car", "BonusGoal": "bonus",
             "PullOut": "car pulling out", "Crossing": "walkers crossing", "HiddenGoal": "receiver behind a car",
             "Escort": "walker escorting a cart"}
    text = ", ".join(words.get(t, t) for t in taught)
    if number % 5 == 0:
        text = (text + "; " if text else "") + "set piece"
    return text


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--runs", type=int, default=40, help="runs per level and seed set (default 40)")
    parser.add_argument("--noise", type=float, default=1.2, help="the bot's aim error, world units (default 1.2)")
    parser.add_argument("--levels", default="", help="levels to play, e.g. 1-5,30 (default all)")
    parser.add_argument("--seeds", choices=sorted(SEED_SETS), default=None,
                        help="play only this seed set and print the rates (for tuning); default: write the report")
    parser.add_argument("--spread", default="0.8,1.8", help="other noises played at the last level for the report")
    parser.add_argument("--jobs", type=int, default=MAX_JOBS, help="parallel runs (1 to 4, default 4)")
    parser.add_argument("--binary", default=str(ROOT / "build" / "parcel"))
    parser.add_argument("--out", default=str(ROOT / "docs" / "levels.md"))
    args = parser.parse_args()
    if not 1 <= args.jobs <= MAX_JOBS:
        raise SystemExit("--jobs takes 1 to %d" % MAX_JOBS)
    if args.runs < 1:
        raise SystemExit("--runs takes at least 1")
    if not Path(args.binary).exists():
        raise SystemExit("no %s: build the parcel target first" % args.binary)
    names = level_names()
    numbers = parse_levels(args.levels, len(names))
    infos = {n: describe_level(names[n - 1]) for n in numbers}
    began = time.time()
    workdir = tempfile.mkdtemp(prefix="parcel-measure-")
    try:
        if args.seeds:
            results = measure(args.binary, numbers, infos, args.noise, SEED_SETS[args.seeds], args.runs, args.jobs,
                              workdir)
            for n in numbers:
                s = summarise(results[n])
                print("level %2d: %2d receivers, road %3.0f, hearts %d: cleared %3.0f %%, hearts left %.2f, "
                      "cleared in %s s, lost after %s s" % (n, infos[n]["receivers"], infos[n]["road"],
                                                             infos[n]["hearts"], 100 * s["rate"], s["hearts_left"],
                                                             seconds(s["time_cleared"]), seconds(s["time_lost"])))
            return 0
        tuned = measure(args.binary, numbers, infos, args.noise, SEED_SETS["tune"], args.runs, args.jobs, workdir)
        held = measure(args.binary, numbers, infos, args.noise, SEED_SETS["report"], args.runs, args.jobs, workdir)
        last = len(names)
        spread = {}
        if last in numbers:
            spread[args.noise] = summarise(held[last])
            for text in filter(None, args.spread.split(",")):
                noise = float(text)
                spread[noise] = summarise(measure(args.binary, [last], infos, noise, SEED_SETS["report"], args.runs,
                                                  args.jobs, workdir)[last])
    finally:
        shutil.rmtree(workdir, ignore_errors=True)
    rows = [dict(infos[n], number=n, brings=brings(n, names[n - 1]), tune=summarise(tuned[n]),
                 report=summarise(held[n])) for n in numbers]
    write_report(args.out, rows, args.runs, args.noise, spread, time.time() - began)
    print("wrote %s in %.0f s" % (args.out, time.time() - began))
    return 0


if __name__ == "__main__":
    sys.exit(main())
