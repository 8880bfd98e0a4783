#!/usr/bin/python3
"""Writes the fonts the game draws with into the web build's file tree, each
cut down to the characters its texts can show.

The CJK collections are about 20 MB each; a page must stay small, and the game
only ever draws the characters of its own texts: the strings of the assets'
JSON files, the string literals of the program's sources (a toast's star),
both in upper and lower case (labels may upper-case their text), and
printable ASCII (numbers, scores, the debug console).

A face that a font asset (Data/Fonts) says is made for one language draws the
texts of that language (the game tries it first for them), so it keeps only
what can be shown in that language: each text set's text in it (its English
text where it has none), and what every language shows (the strings outside
text sets, the sources' literals, printable ASCII). Other faces of a
collection that no font asset names keep no characters. Every face is kept,
so face indices in the scene files still mean the same.

usage: subset-fonts.py SOURCE_DIR OUT_ROOT FONT...
"""
import json
import os
import re
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection, TTFont


def strings(value, text_sets):
    """The strings of a JSON value outside its text sets; the text sets'
    fields go to text_sets."""
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        if value.get("type") == "GameTextSet":
            text_sets.append(value.get("fields", {}))
            return
        for k, v in value.items():
            yield k
            yield from strings(v, text_sets)
    elif isinstance(value, list):
        for v in value:
            yield from strings(v, text_sets)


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


def with_cases(texts):
    chars = set()
    for text in texts:
        chars.update(text, text.upper(), text.lower())
    return chars


class Texts:
    """What the game can show: the texts of every language, and those of one."""

    def __init__(self, source):
        self.text_sets = []
        shared = []
        for path in files_under(os.path.join(source, "assets"), (".json",)):
            with open(path, encoding="utf-8") as f:
                shared.extend(strings(json.load(f), self.text_sets))
        for part in ("src", "engine", "app"):
            for path in files_under(os.path.join(source, part), (".cpp", ".h")):
                with open(path, encoding="utf-8") as f:
                    shared.extend(literals(f.read()))
        self.shared = with_cases(shared) | set(chr(c) for c in range(0x20, 0x7F))

    def everything(self):
        texts = [t for fields in self.text_sets for t in fields.values() if isinstance(t, str)]
        return self.shared | with_cases(texts)

    def of_language(self, language):
        if not any(language in fields for fields in self.text_sets):
            sys.exit(f"subset-fonts: a font is made for {language}, but no text set has that language")
        return self.shared | with_cases(fields.get(language) or fields.get("English", "") for fields in self.text_sets)


def face_languages(source):
    """(file, face index) -> the languages the font assets naming it are made
    for; None among them for a font asset made for no one language."""
    faces = {}
    for path in files_under(os.path.join(source, "assets", "Data", "Fonts"), (".json",)):
        with open(path, encoding="utf-8") as f:
            asset = json.load(f)
        if asset.get("type") != "FontAsset":
            continue
        fields = asset["fields"]
        language = fields.get("language", "Unknown")
        key = (fields["file"], fields.get("faceIndex", 0))
        faces.setdefault(key, set()).add(None if language == "Unknown" else language)
    return faces


def face_characters(texts, faces, path, index, in_collection):
    languages = faces.get((path, index))
    if languages is None:
        # A face of a collection the font assets use, which none names, is
        # never drawn; a file no font asset names is the debug console's.
        named = any(file == path for file, _ in faces)
        return set() if in_collection and named else texts.everything()
    if None in languages:
        return texts.everything()
    chars = set()
    for language in languages:
        chars |= texts.of_language(language)
    return chars


def cut(font, chars):
    options = subset.Options()
    # What a shaper applies by itself (Arabic joining, ligatures, marks),
    # not the alternates a text must ask for: with those the CJK faces would
    # keep several forms of every character.
    options.layout_features = subset.Options().layout_features
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.glyph_names = False
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[ord(c) for c in chars])
    subsetter.subset(font)


def main():
    source, root, fonts = sys.argv[1], sys.argv[2], sys.argv[3:]
    texts = Texts(source)
    faces = face_languages(source)
    for path in fonts:
        out = os.path.join(root, path.lstrip("/"))
        os.makedirs(os.path.dirname(out), exist_ok=True)
        if path.endswith(".ttc"):
            collection = TTCollection(path)
            for index, font in enumerate(collection.fonts):
                cut(font, face_characters(texts, faces, path, index, True))
            collection.save(out)
        else:
            font = TTFont(path)
            cut(font, face_characters(texts, faces, path, 0, False))
            font.save(out)
        print(f"{path}: {os.path.getsize(path)} -> {os.path.getsize(out)} bytes")


if __name__ == "__main__":
    main()
