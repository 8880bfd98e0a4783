#!/usr/bin/env python3
"""Lists the include edges between the engine's modules and fails on a circle
or on an edge that goes against the layers.

The modules are the directories under engine/. Each sits on a layer and may
include only modules of lower layers (its own files aside):

    reflect                       the field lists every object is described by
    core                          objects, components, the world's lifecycle
    routine tween input analytics on core (analytics: the events, their queue and sender)
    assets loop                   on those (loop drives the frame order)
    physics audio render          on those
    ui                            on render (render reaches ui through CanvasPass)
    platform                      on top

engine/ never includes src/ or app/.

    tools/check_includes.py [--root DIR] [--list]
"""

import argparse
import pathlib
import re
import sys

LAYERS = [
    ["reflect"],
    ["core"],
    ["routine", "tween", "input", "analytics"],
    ["assets", "loop"],
    ["physics", "audio", "render"],
    ["ui"],
    ["platform"],
]
LAYER_OF = {module: level for level, modules in enumerate(LAYERS) for module in modules}
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]', re.MULTILINE)


def module_edges(root):
    """{(from, to): [file, ...]} for every include of another top-level directory."""
    edges = {}
    engine = root / "engine"
    for path in sorted(engine.rglob("*")):
        if path.suffix not in (".h", ".hpp", ".cpp", ".inl"):
            continue
        source = path.relative_to(engine).parts[0]
        for target in INCLUDE.findall(path.read_text(errors="replace")):
            parts = target.split("/")
            if parts[0] == "engine" and len(parts) > 2:
                to = parts[1]
            elif parts[0] in ("src", "app"):
                to = "<" + parts[0] + ">"
            elif (root / "src" / target).is_file():  # the game's headers, by their include path
                to = "<src>"
            else:
                continue
            if to != source:
                edges.setdefault((source, to), []).append(str(path.relative_to(root)))
    return edges


def find_cycle(edges):
    graph = {}
    for a, b in edges:
        graph.setdefault(a, set()).add(b)
    state = {}
    stack = []

    def visit(node):
        state[node] = "open"
        stack.append(node)
        for nxt in sorted(graph.get(node, ())):
            if state.get(nxt) == "open":
                return stack[stack.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        stack.pop()
        state[node] = "done"
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def problems(edges):
    out = []
    for (a, b), files in sorted(edges.items()):
        if b.startswith("<"):
            out.append(f"engine/{a} includes {b[1:-1]}/ ({files[0]})")
        elif a not in LAYER_OF or b not in LAYER_OF:
            unknown = a if a not in LAYER_OF else b
            out.append(f"engine/{unknown} is on no layer; add it to LAYERS in tools/check_includes.py ({files[0]})")
        elif LAYER_OF[b] >= LAYER_OF[a]:
            out.append(f"engine/{a} must not include engine/{b} ({', '.join(files)})")
    cycle = find_cycle(edges)
    if cycle:
        out.append("include circle: " + " -> ".join(cycle))
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", type=pathlib.Path, default=pathlib.Path(__file__).resolve().parent.parent)
    parser.add_argument("--list", action="store_true", help="print every module edge with its count of includes")
    args = parser.parse_args()
    edges = module_edges(args.root)
    if args.list:
        for (a, b), files in sorted(edges.items()):
            print(f"{a} -> {b}  ({len(files)})")
    found = problems(edges)
    for line in found:
        print(line, file=sys.stderr)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
