#!/usr/bin/env python3
"""Kills the game with SIGKILL at random moments of play and checks that its
player store neither lost a committed write nor was torn.

Each chain keeps one data directory, as a player whose game keeps getting
killed does: every run starts from what the last one left. A run plays the
main scene headless with the bot (--autoplay) on a fixed frame time and with
--verbose, which logs each write the store committed ("[PlayerPrefs] Saved
KEY (N bytes, DIGEST)", the value's 64-bit FNV-1a), and is killed after a
random time. Then:

  - the store file opens and passes SQLite's integrity check, and no
    "<file>.corrupt" was made beside it (nothing torn);
  - for every key, the stored value is the last one the run logged as saved,
    or a value it never logged (a write that landed just before the kill, its
    line not yet out); a stored value that equals an earlier logged one while
    a later one was logged means a committed write was lost.

    tools/kill9_store.py [--runs 1000] [--chains 8] [--parcel build/parcel]
                         [--min-ms 300] [--max-ms 4000] [--seed 1]

Prints one line per failure and a summary; exits 1 when any run failed.
"""

import argparse
import os
import pathlib
import random
import re
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time

SAVED = re.compile(r"^\[PlayerPrefs\] Saved (\S+) \((\d+) bytes, ([0-9a-f]{16})\)$")


def digest(value):
    """The store's name for a value in its log lines: size and FNV-1a, 64 bits."""
    h = 0xcbf29ce484222325
    for byte in value:
        h = ((h ^ byte) * 0x100000001b3) & 0xFFFFFFFFFFFFFFFF
    return "%d:%016x" % (len(value), h)


def check_store(data_dir, log_text):
    """None when the store is whole and holds every logged write, else why not."""
    store = data_dir / "playerprefs.db"
    corrupt = sorted(p.name for p in data_dir.iterdir() if ".corrupt" in p.name)
    if corrupt:
        return "a torn store was moved aside: " + ", ".join(corrupt)
    if not store.exists():
        return None if "[PlayerPrefs] Saved" not in log_text else "the store file is gone"
    db = sqlite3.connect(str(store))
    db.text_factory = bytes
    try:
        verdict = db.execute("PRAGMA integrity_check").fetchone()[0].decode()
        if verdict != "ok":
            return "integrity check: " + verdict
        stored = {k.decode(): digest(v) for k, v in db.execute("SELECT key, value FROM prefs")}
    finally:
        db.close()
    logged = {}
    for line in log_text.splitlines():
        m = SAVED.match(line)
        if m:
            logged.setdefault(m.group(1), []).append(m.group(2) + ":" + m.group(3))
    for key, values in logged.items():
        if key not in stored:
            return "key %s was saved but is missing" % key
        value = stored[key]
        if value != values[-1] and value in values[:-1]:
            return "key %s holds an older value (%s); the last saved was %s" % (key, value, values[-1])
    return None


def run_chain(chain, runs, args, results, lock):
    try:
        run_runs(chain, runs, args, results, lock)
    except Exception as e:  # a broken harness must not read as a clean result
        with lock:
            results["failures"].append("chain %d stopped: %r" % (chain, e))
        print("FAIL chain %d stopped: %r" % (chain, e), flush=True)


def run_runs(chain, runs, args, results, lock):
    rng = random.Random(args.seed * 1000 + chain)
    root = pathlib.Path(tempfile.mkdtemp(prefix="parcel-kill9-%d-" % chain))
    data_dir = root / "data"
    env = dict(os.environ, MESA_SHADER_CACHE_DISABLE="true", SDL_VIDEODRIVER="offscreen", ALSOFT_DRIVERS="null")
    try:
        for i in range(runs):
            log_path = root / "log.txt"
            with open(log_path, "wb") as log:
                proc = subprocess.Popen(
                    [args.parcel, "--headless", "--autoplay", "--fixed-dt", "0.02", "--verbose",
                     "--data-dir", str(data_dir)],
                    stdout=log, stderr=subprocess.STDOUT, env=env)
                time.sleep(rng.uniform(args.min_ms, args.max_ms) / 1000.0)
                proc.send_signal(signal.SIGKILL)
                proc.wait()
            text = log_path.read_text(errors="replace")
            failure = check_store(data_dir, text)
            with lock:
                results["runs"] += 1
                results["saves"] += text.count("[PlayerPrefs] Saved")
                if proc.returncode != -signal.SIGKILL:
                    results["ended_early"] += 1
                if failure:
                    results["failures"].append("chain %d run %d: %s" % (chain, i, failure))
                    print("FAIL chain %d run %d: %s" % (chain, i, failure), flush=True)
                    shutil.copytree(root, root.with_name(root.name + "-failed-%d" % i))
    finally:
        shutil.rmtree(root, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=1000)
    parser.add_argument("--chains", type=int, default=8)
    parser.add_argument("--parcel", default="build/parcel")
    parser.add_argument("--min-ms", type=float, default=300)
    parser.add_argument("--max-ms", type=float, default=4000)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    results = {"runs": 0, "saves": 0, "ended_early": 0, "failures": []}
    lock = threading.Lock()
    per_chain = [args.runs // args.chains + (1 if c < args.runs % args.chains else 0) for c in range(args.chains)]
    threads = [threading.Thread(target=run_chain, args=(c, n, args, results, lock)) for c, n in enumerate(per_chain)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    print("%d runs killed, %d committed writes logged, %d runs ended before the kill, %d failures"
          % (results["runs"], results["saves"], results["ended_early"], len(results["failures"])))
    return 1 if results["failures"] else 0


if __name__ == "__main__":
    sys.exit(main())
