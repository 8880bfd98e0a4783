#!/usr/bin/env python3
"""The include checker on small trees: it passes a layered one and names the
circle, the edge against the layers or the operating-system header in the
others."""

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
            path.write_text("".join(f"#include {i}\n" if i.startswith("<") else f'#include "{i}"\n' for i in includes))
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

    def test_headers_below_platform(self):
        # What each module legitimately builds on passes, and anything may be used in platform.
        allowed = {
            "engine/core/A.cpp": ["<vector>", "<cstdio>", "<stdio.h>", "<glm/glm.hpp>", "<nlohmann/json.hpp>"],
            "engine/physics/P.cpp": ["<btBulletDynamicsCommon.h>", "<BulletCollision/CollisionDispatch/btGhostObject.h>"],
            "engine/render/R.cpp": ["<GL/glcorearb.h>", "<stb_image.h>"],
            "engine/audio/S.cpp": ["<AL/al.h>", "<AL/alext.h>"],
            "engine/ui/T.cpp": ["<SDL_ttf.h>", "<hb.h>", "<fribidi.h>", "<wctype.h>"],
            "engine/analytics/Q.cpp": ["<sqlite3.h>"],
            "engine/platform/W.cpp": ["<SDL.h>", "<unistd.h>"],
            "engine/platform/desktop/D.h": ["<spawn.h>", "<sys/wait.h>"],
            "engine/platform/desktop/D.cpp": ["engine/platform/desktop/D.h", "D.h"],
            "engine/platform/web/E.cpp": ["<emscripten.h>"],
            "src/Game/Thing.cpp": ["<glm/geometric.hpp>", "<string>", "Game/Thing.h", "engine/core/A.h"],
        }
        got, err = run(allowed)
        self.assertEqual(got, 0, err)
        # Each of these alone fails, naming the file and the header.
        refused = [
            ("engine/core/A.cpp", "<SDL.h>"),
            ("engine/core/A.cpp", '"SDL.h"'),
            ("engine/core/A.cpp", "<spawn.h>"),
            ("engine/core/A.cpp", "<sys/wait.h>"),
            ("engine/core/A.h", "<TargetConditionals.h>"),
            ("engine/analytics/Q.cpp", "<unistd.h>"),
            ("engine/analytics/Q.cpp", "<arpa/inet.h>"),
            ("engine/analytics/Q.cpp", "<curl/curl.h>"),
            ("engine/audio/S.cpp", "<dlfcn.h>"),
            ("engine/render/R.cpp", "<emscripten.h>"),
            ("engine/render/R.cpp", "<btBulletDynamicsCommon.h>"),
            ("engine/ui/T.cpp", "<SDL.h>"),
            ("src/Game/Thing.cpp", "<sqlite3.h>"),
            ("src/Game/Thing.cpp", "<AL/al.h>"),
        ]
        for file, header in refused:
            name = header.strip('<>"')
            with self.subTest(f"{file} {header}"):
                got, err = run({file: [name] if header.startswith('"') else [header]})
                self.assertEqual(got, 1, err)
                self.assertIn(f"{file} includes <{name}>", err)
        # A backend's header outside its own folder.
        for file in ("engine/platform/W.cpp", "engine/platform/web/E.cpp"):
            with self.subTest(file):
                got, err = run({file: ["engine/platform/desktop/D.h"], "engine/platform/desktop/D.h": []})
                self.assertEqual(got, 1, err)
                self.assertIn(f"{file} includes engine/platform/desktop/D.h: a backend's headers are for its own folder", err)


if __name__ == "__main__":
    unittest.main()
