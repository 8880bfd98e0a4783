#!/usr/bin/env python3
"""Measures the time from launching parcel to an interactive home screen, in
a real window (run it under xvfb-run on a machine without a display).

Each run starts build/parcel on a fresh data directory with the bot, which
looks at the home screen for its read time (1 s) from the moment it takes
input, then presses PLAY. The level's start reaches the analytics file half
a second after that press (the home screen's fade out), so
launch-to-home = start event - launch - 1 s - 0.5 s.

    xvfb-run -a -s "-screen 0 1080x1920x24" tools/measure_launch.py [runs]
"""

import datetime
import json
import os
import subprocess
import sys
import tempfile
import time

BOT_READ_TIME = 1.0  # seconds the bot looks at a screen before it presses its button
PLAY_TO_START = 0.5  # seconds from the press of PLAY to the level's start


def one_run(exe):
    with tempfile.TemporaryDirectory() as data:
        env = dict(os.environ, ALSOFT_DRIVERS=os.environ.get("ALSOFT_DRIVERS", "null"))
        launched = time.time()
        proc = subprocess.Popen([exe, "--autoplay", "--data-dir", data], env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        path = os.path.join(data, "analytics", "gameanalytics.jsonl")
        started = None
        try:
            deadline = launched + 30
            while started is None and time.time() < deadline:
                time.sleep(0.02)
                if not os.path.exists(path):
                    continue
                with open(path) as lines:
                    for line in lines:
                        event = json.loads(line)
                        if event.get("call") == "progression" and event.get("status") == "Start":
                            started = datetime.datetime.fromisoformat(event["time"].replace("Z", "+00:00"))
                            break
        finally:
            proc.terminate()
            proc.wait(timeout=10)
        if started is None:
            return None
        return started.timestamp() - launched - BOT_READ_TIME - PLAY_TO_START


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 5
    exe = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "build", "parcel")
    times = [t for t in (one_run(exe) for _ in range(runs)) if t is not None]
    if not times:
        sys.exit("no run reached the home screen")
    times.sort()
    print("launch to interactive home: " + ", ".join(f"{t:.2f}" for t in times) + " s")
    print(f"median {times[len(times) // 2]:.2f} s, worst {times[-1]:.2f} s over {len(times)} runs")


if __name__ == "__main__":
    main()
