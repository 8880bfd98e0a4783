#!/usr/bin/env python3
"""Measures how hard each level is: plays every level many times with a bot
that aims like an average player (a normal aim error) and writes
docs/levels.md with the figures.

    tools/measure_levels.py                      # every level, 40 runs each
    tools/measure_levels.py --runs 10 --levels 1-5 --out /tmp/levels.md
    tools/measure_levels.py --levels 14,22 --update   # measure these again, keep the other rows

Each run is one attempt at one level by build/parcel, headless, on a fixed
frame time, starting at that level (--level N) with its own seed:

    parcel --headless --fixed-dt 0.02 --autoplay --autoplay-noise S
           --autoplay-seed K --level N --data-dir DIR

The result of a run is read from what the game itself writes: the analytics
file (gameanalytics.jsonl: the level's Start and its Complete or Fail, with
their frames) and the rules' log lines on standard error ("[LevelRules] A
heart lost, WHY: H of M left."). A run is stopped once its attempt is over: the
truck entered the finish (its log line "Vehicle") or the last heart went. A
run that ends without a result is an error, never a guess.

Runs go in parallel processes (at most 4).
"""

import argparse
import json
import math
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
TEMPLATES = ROOT / "assets" / "Templates"
MAIN_SCENE = ROOT / "assets" / "Scenes" / "Main.json"
DT = 0.02
TRUCK_SPEED = 2.5
# Frames before play starts (loading, home, the bot reading the screen), and
# after the finish until the clear is written, with room to spare.
FRAMES_BEFORE_PLAY = 900
FRAMES_AFTER_FINISH = 400
MAX_JOBS = 4
HEART_LINE = re.compile(r"^\[LevelRules\] A heart lost, .*: (\d+) of (\d+) left\.$")


def level_names():
    main = json.loads(MAIN_SCENE.read_text())
    for obj in main["objects"]:
        for comp in obj.get("components", []):
            if comp.get("type") == "GameController":
                return [entry["template"] for entry in comp["fields"]["levels"]]
    raise SystemExit("no GameController with levels in %s" % MAIN_SCENE)


def describe_level(name):
    """What a level file holds: receivers, road length (start to finish), hearts."""
    level = json.loads((TEMPLATES / (name + ".json")).read_text())
    fields = level["components"][0]["fields"]
    hearts = fields.get("hearts", 3)
    start = finish = None
    receivers = {"Goal": 0, "MovingGoal": 0, "BonusGoal": 0}
    walkers = cars = 0
    for child in level["children"]:
        position = child.get("transform", {}).get("position", [0, 0, 0])
        if child.get("name") == "Start":
            start = position[0]
        template = child.get("template")
        if template == "Finish":
            finish = position[0]
        elif template in receivers:
            receivers[template] += 1
        elif template == "Pedestrian":
            walkers += 1
        elif template in ("Car", "CarGreen"):
            cars += 1
    if start is None or finish is None:
        raise SystemExit("%s: no Start marker or no Finish" % name)
    return {"name": name, "receivers": sum(receivers.values()), "moving": receivers["MovingGoal"],
            "bonus": receivers["BonusGoal"], "walkers": walkers, "cars": cars,
            "road": finish - start, "hearts": max(1, hearts)}


def play(binary, level_number, info, noise, seed, workdir):
    """One attempt: (cleared, hearts left, seconds of play)."""
    data = Path(workdir) / ("%d-%d" % (level_number, seed))
    shutil.rmtree(data, ignore_errors=True)
    frames = FRAMES_BEFORE_PLAY + int(math.ceil(info["road"] / TRUCK_SPEED / DT)) + FRAMES_AFTER_FINISH
    command = [str(binary), "--headless", "--fixed-dt", str(DT), "--autoplay", "--autoplay-noise", str(noise),
               "--autoplay-seed", str(seed), "--level", str(level_number), "--frames", str(frames),
               "--data-dir", str(data)]
    env = dict(os.environ, ALSOFT_DRIVERS="null")
    env.pop("DISPLAY", None)
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, env=env)
    lost = 0
    over = False
    errors = []
    for line in process.stderr:
        line = line.rstrip("\n")
        match = HEART_LINE.match(line)
        if match and not over:
            lost += 1
            over = match.group(1) == "0"
        elif line == "Vehicle" and not over:
            over = True
        elif "rror" in line:
            errors.append(line)
        if over and process.poll() is None:
            # The attempt is decided; let the frame in progress write its analytics, then quit.
            time.sleep(0.05)
            process.send_signal(signal.SIGTERM)
    process.wait()
    if process.returncode not in (0, -signal.SIGTERM):
        raise RuntimeError("%s exited with %d: %s" % (" ".join(command), process.returncode, errors[-3:]))
    start = end = None
    analytics = data / "analytics" / "gameanalytics.jsonl"
    progression = "%05d" % level_number
    for text in analytics.read_text().splitlines() if analytics.exists() else []:
        event = json.loads(text)
        if event.get("call") != "progression" or event.get("progression01") != progression:
            continue
        if start is None and event.get("status") == "Start":
            start = event
        elif start is not None and event.get("status") in ("Complete", "Fail"):
            end = event
            break
    shutil.rmtree(data, ignore_errors=True)
    if start is None or end is None:
        raise RuntimeError("level %d seed %d: no start and end in the analytics (%s)" %
                           (level_number, seed, " ".join(command)))
    cleared = end["status"] == "Complete"
    hearts_left = info["hearts"] - lost if cleared else 0
    if cleared and hearts_left < 1:
        raise RuntimeError("level %d seed %d: cleared with %d hearts lost of %d" %
                           (level_number, seed, lost, info["hearts"]))
    return cleared, hearts_left, (end["frame"] - start["frame"]) * DT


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


ROW = re.compile(r"^\| (\d+) \| (\d+) \| (\d+) \| (\d+) \| (\d+) \| (\d+) \| (\d+) \| (\d+) \| (\d+) % \| "
                 r"([\d.]+) \| ([\d.]+) \|$")


def read_report(path, runs, noise):
    """The rows of an earlier report made with the same runs and noise, by level."""
    text = Path(path).read_text()
    if ("played %d times" % runs) not in text or ("`--autoplay-noise %g`" % noise) not in text:
        raise SystemExit("%s was made with other runs or noise; measure every level instead" % path)
    rows = {}
    for line in text.splitlines():
        m = ROW.match(line)
        if m:
            v = m.groups()
            rows[int(v[0])] = {"number": int(v[0]), "receivers": int(v[1]), "moving": int(v[2]), "bonus": int(v[3]),
                               "walkers": int(v[4]), "cars": int(v[5]), "road": float(v[6]), "hearts": int(v[7]),
                               "rate": int(v[8]) / 100.0, "hearts_left": float(v[9]), "time": float(v[10])}
    return rows


def write_report(path, rows, runs, noise, seconds):
    lines = [
        "# Levels: the measured difficulty curve",
        "",
        "Made by `tools/measure_levels.py` from the committed level files (`tools/gen_levels.py` writes them).",
        "Each level was played %d times by the autoplay bot with the aim error of an average player" % runs,
        "(`--autoplay-noise %g`: each aim is off by a normal error of standard deviation %g units on the" % (noise, noise),
        "ground, seeds 1 to %d), headless at a fixed 0.02 s frame, one attempt a run. The figures come" % runs,
        "from the game's own analytics lines (level start, complete or fail, with frames) and the rules'",
        "\"heart lost\" log lines." + (" Measuring took %.0f s in %d processes." % (seconds, MAX_JOBS)
                                        if seconds is not None else " Some rows were measured again on their own."),
        "",
        "Receivers counts all of them, of which moving ones roll along the sidewalk (they must be led) and",
        "bonus ones are smaller and worth 300. Walkers are all pedestrians: two stroll on the far side of the",
        "sidewalk, the others pace in front of receivers. Cars are the parked ones that drive off along the",
        "road and those that pull out across it. Road is the length from the start to the finish line. Hearts",
        "left and time are means over all runs (a lost run has 0 hearts left; its time is until it was lost).",
        "With %d runs a clear rate near 70 %% is known to about %.0f points (one standard error)." % (
            runs, 100 * math.sqrt(0.7 * 0.3 / runs)),
        "",
        "| level | receivers | moving | bonus | walkers | cars | road | hearts | clear rate | hearts left | time (s) |",
        "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|",
    ]
    for r in rows:
        lines.append("| %d | %d | %d | %d | %d | %d | %.0f | %d | %d %% | %.2f | %.1f |" % (
            r["number"], r["receivers"], r["moving"], r["bonus"], r["walkers"], r["cars"], r["road"], r["hearts"],
            round(100.0 * r["rate"]), r["hearts_left"], r["time"]))
    rates = [r["rate"] for r in rows]
    steps = [b - a for a, b in zip(rates, rates[1:])]
    lines += [
        "",
        "The curve: level %d cleared in %.0f %% of runs, the last level in %.0f %%; the largest rise from one" % (
            rows[0]["number"], 100 * rates[0], 100 * rates[-1]),
        "level to the next is %+.0f points and the largest fall %+.0f points." % (
            100 * max(steps, default=0), 100 * min(steps, default=0)),
        "Falls of more than 10 points from one level to the next: %s." % (
            ", ".join("%d to %d (%+.0f)" % (rows[i]["number"], rows[i + 1]["number"], 100 * st)
                      for i, st in enumerate(steps) if st < -0.105) or "none"),
        "",
    ]
    Path(path).write_text("\n".join(lines))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--runs", type=int, default=40, help="runs per level (default 40)")
    parser.add_argument("--noise", type=float, default=1.2, help="the bot's aim error, world units (default 1.2)")
    parser.add_argument("--levels", default="", help="levels to play, e.g. 1-5,30 (default all)")
    parser.add_argument("--jobs", type=int, default=MAX_JOBS, help="parallel runs (1 to 4, default 4)")
    parser.add_argument("--binary", default=str(ROOT / "build" / "parcel"))
    parser.add_argument("--out", default=str(ROOT / "docs" / "levels.md"))
    parser.add_argument("--update", action="store_true",
                        help="measure only --levels and keep the other rows of the report (same runs and noise)")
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
        with ThreadPoolExecutor(max_workers=args.jobs) as pool:
            futures = {(n, k): pool.submit(play, args.binary, n, infos[n], args.noise, k, workdir)
                       for n in numbers for k in range(1, args.runs + 1)}
            rows = []
            for n in numbers:
                results = [futures[(n, k)].result() for k in range(1, args.runs + 1)]
                row = dict(infos[n], number=n)
                row["rate"] = sum(1 for c, _, _ in results if c) / len(results)
                row["hearts_left"] = statistics.mean(h for _, h, _ in results)
                row["time"] = statistics.mean(t for _, _, t in results)
                rows.append(row)
                print("level %2d: %2d receivers, road %3.0f, hearts %d: cleared %3.0f %%, hearts left %.2f, %.1f s" % (
                    n, row["receivers"], row["road"], row["hearts"], 100 * row["rate"], row["hearts_left"],
                    row["time"]), flush=True)
    finally:
        shutil.rmtree(workdir, ignore_errors=True)
    seconds = time.time() - began
    if args.update:
        # Only levels whose files are the ones measured before may be kept.
        kept = read_report(args.out, args.runs, args.noise)
        for row in rows:
            kept[row["number"]] = row
        missing = [n for n in range(1, len(names) + 1) if n not in kept]
        if missing:
            raise SystemExit("%s lacks levels %s; measure them too" % (args.out, missing))
        for n, row in kept.items():
            info = describe_level(names[n - 1])
            if any(row[k] != info[k] for k in ("receivers", "moving", "bonus", "walkers", "cars", "road", "hearts")):
                raise SystemExit("level %d changed since %s was made; measure it again" % (n, args.out))
        rows = [kept[n] for n in sorted(kept)]
        seconds = None
    write_report(args.out, rows, args.runs, args.noise, seconds)
    print("wrote %s in %.0f s" % (args.out, time.time() - began))
    return 0


if __name__ == "__main__":
    sys.exit(main())
