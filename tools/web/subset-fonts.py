#!/usr/bin/python3
"""Writes the fonts the game draws with into the web build's file tree, each
cut down to the characters its texts can show.

The CJK collections are about 20 MB each; a page must stay small, and the game
only ever draws the characters of its own texts: the strings of the assets'
JSON files, the string literals of the program's sources (a toast's star),
both in upper and lower case (labels may upper-case their text), and
printable ASCII (numbers, scores, the debug console). Every face of a
collection is kept, so face indices in the scene files still mean the same.

usage: subset-fonts.py SOURCE_DIR OUT_ROOT FONT...
"""
import json
import os
import re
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


# A C++ string literal, with its escapes; \u and \U name characters.
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
UNIVERSAL = re.compile(r'\\u([0-9A-Fa-f]{4})|\\U([0-9A-Fa-f]{8})')


def literals(text):
    for m in LITERAL.finditer(text):
        body = m.group(1)
        yield UNIVERSAL.sub(lambda u: chr(int(u.group(1) or u.group(2), 16)), body)


def files_under(root, suffixes):
    for folder, _, files in os.walk(root):
        for name in sorted(files):
            if name.endswith(suffixes):
                yield os.path.join(folder, name)


def characters(source):
    texts = []
    for path in files_under(os.path.join(source, "assets"), (".json",)):
        with open(path, encoding="utf-8") as f:
            texts.extend(strings(json.load(f)))
    for part in ("src", "engine", "app"):
        for path in files_under(os.path.join(source, part), (".cpp", ".h")):
            with open(path, encoding="utf-8") as f:
                texts.extend(literals(f.read()))
    chars = set(chr(c) for c in range(0x20, 0x7F))
    for text in texts:
        chars.update(text, text.upper(), text.lower())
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
    source, root, fonts = sys.argv[1], sys.argv[2], sys.argv[3:]
    chars = characters(source)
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
