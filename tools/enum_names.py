#!/usr/bin/env python3
"""Writes the enumeration fields of the authored files by name.

Scene, template and data files (assets/**/*.json) name an enumeration's
value: "defaultBehaviour": "Scale". The loader still reads a number there,
with a warning, so that older files load. This tool finds such numbers and
writes the names in their place; every other byte of a file stays as it was.

Which fields hold which enumeration comes from the C++ sources: the
EnumNames<E> lists, the fields each class describes ("name", &Class::member),
the members' declared types and the base class in PARCEL_TYPE(Class, Base).

    tools/enum_names.py [--root DIR]          rewrite the files in place
    tools/enum_names.py [--root DIR] --check  list the numbers left; exit 1 if any
"""

import argparse
import json
import pathlib
import re
import sys

ENUM_NAMES = re.compile(
    r"EnumNames<\s*([\w:]+)\s*>\s*\{\s*static\s+constexpr\s+const\s+char\s*\*\s*kNames\[\]\s*=\s*\{([^}]*)\}")
PARCEL_TYPE = re.compile(r"PARCEL_TYPE\(\s*(\w+)\s*,\s*([\w:]+)\s*\)")
FIELD = re.compile(r'"(\w+)"\s*,\s*&(\w+)::(\w+)')
MEMBER = r"^\s*(?:[\w:]+::)?({type})\s+{member}\s*(?:=|;|\{{)"


def last(name):
    return name.split("::")[-1]


def read_sources(root):
    return {path: path.read_text(errors="replace")
            for folder in ("engine", "src")
            for path in sorted((root / folder).rglob("*"))
            if path.suffix in (".h", ".cpp")}


def enum_table(root):
    """{class name: {field name: [enumerator names]}}, base classes' fields included."""
    sources = read_sources(root)
    enums = {}  # "Class::Enum" and "Enum" -> names
    for text in sources.values():
        for qualified, body in ENUM_NAMES.findall(text):
            names = re.findall(r'"([^"]*)"', body)
            parts = qualified.split("::")
            enums[parts[-1]] = names
            if len(parts) > 1:
                enums["::".join(parts[-2:])] = names
    bases, fields = {}, {}
    for text in sources.values():
        for cls, base in PARCEL_TYPE.findall(text):
            bases[cls] = last(base)
        for field, cls, member in FIELD.findall(text):
            fields.setdefault(cls, {})[field] = member
    own = {}
    enum_types = "|".join(sorted({re.escape(k.split("::")[-1]) for k in enums}, key=len, reverse=True))
    for cls, members in fields.items():
        declared = [t for t in sources.values() if re.search(r"\b(class|struct)\s+" + cls + r"\b[^;]*\{", t)]
        for field, member in members.items():
            for text in declared:
                found = re.search(MEMBER.format(type=enum_types, member=re.escape(member)), text, re.M)
                if found:
                    names = enums.get(cls + "::" + found.group(1)) or enums.get(found.group(1))
                    if names:
                        own.setdefault(cls, {})[field] = names
                    break
    table = {}
    for cls in set(fields) | set(bases):
        merged, chain, seen = {}, [], set()
        while cls and cls not in seen:
            seen.add(cls)
            chain.append(cls)
            cls = bases.get(cls)
        for c in reversed(chain):
            merged.update(own.get(c, {}))
        if merged:
            table[chain[0]] = merged
    return table


class Scanner:
    """A JSON reader that keeps where each number stands in the text."""

    def __init__(self, text):
        self.text, self.pos = text, 0

    def skip(self):
        while self.pos < len(self.text) and self.text[self.pos] in " \t\r\n":
            self.pos += 1

    def value(self):
        self.skip()
        c = self.text[self.pos]
        if c == "{":
            self.pos += 1
            items = []
            self.skip()
            if self.text[self.pos] == "}":
                self.pos += 1
                return ("object", items)
            while True:
                self.skip()
                key = self.string()
                self.skip()
                assert self.text[self.pos] == ":"
                self.pos += 1
                items.append((key, self.value()))
                self.skip()
                c = self.text[self.pos]
                self.pos += 1
                if c == "}":
                    return ("object", items)
        if c == "[":
            self.pos += 1
            items = []
            self.skip()
            if self.text[self.pos] == "]":
                self.pos += 1
                return ("array", items)
            while True:
                items.append(self.value())
                self.skip()
                c = self.text[self.pos]
                self.pos += 1
                if c == "]":
                    return ("array", items)
        if c == '"':
            return ("string", self.string())
        found = re.compile(r"-?\d+(\.\d+)?([eE][-+]?\d+)?|true|false|null").match(self.text, self.pos)
        start, self.pos = self.pos, found.end()
        token = found.group(0)
        if re.fullmatch(r"-?\d+", token):
            return ("int", int(token), start, self.pos)
        return ("scalar", token)

    def string(self):
        end = self.pos + 1
        while self.text[end] != '"':
            end += 2 if self.text[end] == "\\" else 1
        value = json.loads(self.text[self.pos:end + 1])
        self.pos = end + 1
        return value


def numbers_to_name(node, table, found):
    """Collects (start, end, name, where) for every enum field given as a number."""
    kind = node[0]
    if kind == "array":
        for item in node[1]:
            numbers_to_name(item, table, found)
    elif kind == "object":
        items = dict(node[1])
        type_name = items.get("type")
        fields = items.get("fields")
        if type_name and type_name[0] == "string" and fields and fields[0] == "object":
            known = table.get(type_name[1], {})
            for field, value in fields[1]:
                if field in known and value[0] == "int":
                    names = known[field]
                    if 0 <= value[1] < len(names):
                        found.append((value[2], value[3], names[value[1]], f"{type_name[1]}.{field}"))
        for _, value in node[1]:
            numbers_to_name(value, table, found)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", type=pathlib.Path, default=pathlib.Path(__file__).resolve().parent.parent)
    parser.add_argument("--check", action="store_true", help="only list the numbers left")
    args = parser.parse_args()
    table = enum_table(args.root)
    left = 0
    for path in sorted((args.root / "assets").rglob("*.json")):
        text = path.read_text(encoding="utf-8")
        found = []
        numbers_to_name(Scanner(text).value(), table, found)
        if not found:
            continue
        left += len(found)
        for start, _, name, where in found:
            line = text.count("\n", 0, start) + 1
            print(f"{path.relative_to(args.root)}:{line}: {where} is a number; its name is \"{name}\"")
        if not args.check:
            for start, end, name, _ in sorted(found, reverse=True):
                text = text[:start] + json.dumps(name) + text[end:]
            path.write_text(text, encoding="utf-8")
    if args.check and left:
        print(f"{left} enumeration field(s) written as numbers; run tools/enum_names.py", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
