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

Below platform, and in src/, a file includes only the engine's and the
game's own headers, the standard library and the libraries its module's row
in LIBRARIES names. Anything else (SDL, POSIX and other system headers such
as unistd.h, spawn.h, dlfcn.h or sys/*, emscripten, curl ...) is operating-
system code: it belongs in a platform backend folder (engine/platform/NAME/),
which the modules below reach through engine/core/Os.h. A backend folder's
own headers are included only from inside that folder.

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
TOP = "platform"

# The C++ standard library, and the C library's own headers (ISO C, not POSIX).
STANDARD = set("""
    algorithm any array atomic barrier bit bitset charconv chrono codecvt compare complex concepts
    condition_variable coroutine deque exception execution expected filesystem format forward_list
    fstream functional future initializer_list iomanip ios iosfwd iostream istream iterator latch
    limits list locale map memory memory_resource mutex new numbers numeric optional ostream print
    queue random ranges ratio regex scoped_allocator semaphore set shared_mutex source_location span
    sstream stack stacktrace stdexcept stop_token streambuf string string_view syncstream
    system_error thread tuple type_traits typeindex typeinfo unordered_map unordered_set utility
    valarray variant vector version
    cassert cctype cerrno cfenv cfloat cinttypes climits clocale cmath csetjmp csignal cstdarg
    cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype
    assert.h ctype.h errno.h fenv.h float.h inttypes.h limits.h locale.h math.h setjmp.h signal.h
    stdarg.h stddef.h stdint.h stdio.h stdlib.h string.h time.h uchar.h wchar.h wctype.h
""".split())

# The libraries each module below platform builds on ("dir/" takes the
# folder). The rest of a library's platform layer stays out: the text
# library's SDL_ttf.h is ui's, SDL.h is nobody's below platform.
LIBRARIES = {
    "*": ("glm/", "nlohmann/"),  # header-only math and JSON, for every module and src/
    "analytics": ("sqlite3.h",),  # the event queue's file
    "audio": ("AL/al.h", "AL/alc.h", "AL/alext.h", "stb_vorbis.h"),
    "physics": ("btBulletDynamicsCommon.h", "BulletCollision/", "BulletDynamics/", "LinearMath/", "box2d/"),
    "render": ("GL/glcorearb.h", "imgui.h", "stb_image.h", "stb_image_write.h"),
    "ui": ("imgui.h", "hb.h", "fribidi.h", "SDL_ttf.h"),
}


def library_allowed(module, header):
    if header in STANDARD:
        return True
    for name in LIBRARIES["*"] + LIBRARIES.get(module, ()):
        if header == name or (name.endswith("/") and header.startswith(name)):
            return True
    return False


def is_own_header(root, path, target):
    """Whether an include names a file of the repository (engine/, the game's src/, or beside the file)."""
    if target.split("/")[0] in ("engine", "src", "app"):
        return True
    return (path.parent / target).is_file() or (root / "src" / target).is_file()


def backend_of(root, target):
    """The backend folder an include of engine/platform/NAME/... names, else None."""
    parts = target.split("/")
    if len(parts) > 3 and parts[:2] == ["engine", "platform"] and (root / "engine" / "platform" / parts[2]).is_dir():
        return parts[2]
    return None


def header_problems(root):
    """Includes of operating-system and unlisted libraries below platform and in src/, and of backend headers from
    outside their folder."""
    out = []
    for top in ("engine", "src"):
        base = root / top
        for path in sorted(base.rglob("*")):
            if path.suffix not in (".h", ".hpp", ".cpp", ".inl"):
                continue
            relative = path.relative_to(root)
            module = relative.parts[1] if top == "engine" and len(relative.parts) > 2 else top
            here = relative.parts[2] if module == TOP and len(relative.parts) > 3 else None
            for target in INCLUDE.findall(path.read_text(errors="replace")):
                backend = backend_of(root, target)
                if backend is not None and backend != here:
                    out.append(f"{relative} includes {target}: a backend's headers are for its own folder")
                if module == TOP or is_own_header(root, path, target) or library_allowed(module, target):
                    continue
                where = "src/" if top == "src" else f"engine/{module}"
                out.append(f"{relative} includes <{target}>, which {where} may not: below platform only the standard "
                           f"library and the module's libraries (LIBRARIES in tools/check_includes.py); the "
                           f"operating system is reached through engine/core/Os.h and a platform backend")
    return out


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
    found = problems(edges) + header_problems(args.root)
    for line in found:
        print(line, file=sys.stderr)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
