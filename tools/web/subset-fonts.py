#!/usr/bin/python3
"""Writes the fonts the game draws with into the web build's file tree, each
cut down to the characters its texts can show.

The CJK collections are about 20 MB each; a page must stay small, and the game
only ever draws the characters of its own texts (the assets' JSON files) and
printable ASCII (numbers, scores, the debug console). Every face of a
collection is kept, so face indices in the scene files still mean the same.

usage: subset-fonts.py ASSETS_DIR OUT_ROOT FONT...
"""
import json
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection, TTFont


def strings(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for k, v in value.items():
            yield k
            yield from strings(v)
    elif isinstance(value, list):
        for v in value:
            yield from strings(v)


def characters(assets):
    chars = set(chr(c) for c in range(0x20, 0x7F))
    for folder, _, files in os.walk(assets):
        for name in files:
            if name.endswith(".json"):
                with open(os.path.join(folder, name), encoding="utf-8") as f:
                    for s in strings(json.load(f)):
                        chars.update(s)
    return chars


def cut(font, chars):
    options = subset.Options()
    options.layout_features = ["*"]  # Arabic joining and ligatures stay
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.glyph_names = False
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[ord(c) for c in chars])
    subsetter.subset(font)


def main():
    assets, root, fonts = sys.argv[1], sys.argv[2], sys.argv[3:]
    chars = characters(assets)
    for path in fonts:
        out = os.path.join(root, path.lstrip("/"))
        os.makedirs(os.path.dirname(out), exist_ok=True)
        if path.endswith(".ttc"):
            collection = TTCollection(path)
            for font in collection.fonts:
                cut(font, chars)
            collection.save(out)
        else:
            font = TTFont(path)
            cut(font, chars)
            font.save(out)
        print(f"{path}: {os.path.getsize(path)} -> {os.path.getsize(out)} bytes")


if __name__ == "__main__":
    main()
