"""The piece catalogue, assets/Data/Levels/Pieces.json, as the level tools
read it: the same file the game reads (src/Scripts/PieceCatalogue.h), so the
generator, the measuring tool, the bot and the rules agree on what a piece is.

Each entry names a template and says its role ("receiver", "walker", "car",
"prop", "zone", "finish", "marker", "scenery"), what costs a heart ("none",
"passed", "knockedDown"), its footprint on the ground around its placed spot
([behind, ahead, toward -z, toward +z], x along the road), the random stream
the generator places it from, and the hint shown the first time a level
brings it.
"""

import json
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
CATALOGUE = ROOT / "assets" / "Data" / "Levels" / "Pieces.json"
ROLES = ("receiver", "walker", "car", "prop", "zone", "finish", "marker", "scenery")
HEARTS = ("none", "passed", "knockedDown")


def load(path=CATALOGUE):
    """The entries by name; SystemExit naming the entry for a bad one."""
    data = json.loads(Path(path).read_text())
    if data.get("type") != "PieceCatalogue":
        raise SystemExit("%s: not a PieceCatalogue" % path)
    pieces = {}
    for entry in data["fields"]["pieces"]:
        name = entry.get("name", "")
        if not name or name in pieces:
            raise SystemExit("%s: a piece without a name, or named twice: %r" % (path, name))
        if entry.get("role", "scenery") not in ROLES or entry.get("heart", "none") not in HEARTS:
            raise SystemExit("%s: piece %s has an unknown role or heart rule" % (path, name))
        if len(entry.get("footprint", [0, 0, 0, 0])) != 4:
            raise SystemExit("%s: piece %s: a footprint has four numbers" % (path, name))
        pieces[name] = dict({"role": "scenery", "heart": "none", "footprint": [0, 0, 0, 0], "stream": "", "hint": ""},
                            **entry)
    return pieces


def kind_of(child):
    """The catalogue name of a level file's entry: the kind its Piece names
    when the entry overrides it (a pull-out is a car template), else its template."""
    for component in child.get("components", []):
        if component.get("type") == "Piece":
            return component.get("fields", {}).get("kind", child.get("template"))
    return child.get("template")


def pieces_in(level):
    """Every catalogued piece a level file places, children of instances included, as (kind, entry)."""
    found = []

    def walk(children):
        for child in children:
            if "template" in child:
                found.append((kind_of(child), child))
            walk(child.get("children", []))
    walk(level.get("children", []))
    return found
