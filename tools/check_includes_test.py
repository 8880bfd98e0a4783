#!/usr/bin/env python3
"""The include checker on small trees: it passes a layered one and names the
circle or the edge against the layers in the others."""

import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECKER = pathlib.Path(__file__).resolve().parent / "check_includes.py"


def run(files):
    with tempfile.TemporaryDirectory() as tmp:
        root = pathlib.Path(tmp)
        (root / "src" / "Game").mkdir(parents=True)
        (root / "src" / "Game" / "Thing.h").write_text("#pragma once\n")
        for name, includes in files.items():
            path = root / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text("".join(f'#include "{i}"\n' for i in includes))
        done = subprocess.run([sys.executable, str(CHECKER), "--root", str(root)], capture_output=True, text=True)
        return done.returncode, done.stderr


class CheckIncludesTest(unittest.TestCase):
    def test_cases(self):
        cases = [
            ("layered", {"engine/core/A.h": ["engine/reflect/T.h"], "engine/ui/U.h": ["engine/render/R.h", "engine/core/A.h"],
                         "engine/render/R.h": ["engine/core/A.h", "engine/render/Other.h"]}, 0, ""),
            ("upward edge", {"engine/core/A.h": ["engine/routine/R.h"]}, 1, "engine/core must not include engine/routine"),
            ("sibling edge", {"engine/render/R.h": ["engine/audio/A.h"]}, 1, "engine/render must not include engine/audio"),
            ("circle", {"engine/render/R.h": ["engine/ui/U.h"], "engine/ui/U.h": ["engine/render/R.h"]}, 1,
             "include circle: render -> ui -> render"),
            ("game header", {"engine/core/A.h": ["Game/Thing.h"]}, 1, "engine/core includes src/"),
            ("unknown module", {"engine/extra/X.h": ["engine/core/A.h"]}, 1, "engine/extra is on no layer"),
        ]
        for name, files, code, message in cases:
            with self.subTest(name):
                got, err = run(files)
                self.assertEqual(got, code, err)
                self.assertIn(message, err)


if __name__ == "__main__":
    unittest.main()
