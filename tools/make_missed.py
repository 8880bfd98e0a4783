#!/usr/bin/env python3
"""Writes assets/Textures/Missed.png: the word MISSED in round strokes, a red
fill with a dark rim, drawn at 3 x 3 samples a pixel. It pops in over a
receiver that can no longer be reached. Also writes ArrowMissed.png, the
receiver's arrow in greys, which that receiver's arrow turns into."""

import math
import os
import struct
import zlib

from make_star import write_png

WIDTH, HEIGHT = 256, 96
SAMPLES = 3
STROKE = 0.11      # half the width of a letter's stroke, in letter heights
RIM = 0.07         # width of the dark rim, same unit
FILL = (232, 72, 60)
EDGE = (92, 24, 20)
LETTER_GAP = 0.22  # between two letters' strokes, same unit


def arc(cx, cy, radius, start, end, steps=14):
    return [(cx + radius * math.cos(math.radians(start + (end - start) * i / steps)),
             cy + radius * math.sin(math.radians(start + (end - start) * i / steps))) for i in range(steps + 1)]


# Each letter: its width and its strokes (polylines), y up, 0 to 1 high.
LETTERS = {
    "M": (0.72, [[(0, 0), (0, 1), (0.36, 0.42), (0.72, 1), (0.72, 0)]]),
    "I": (0.0, [[(0, 0), (0, 1)]]),
    "S": (0.56, [arc(0.28, 0.75, 0.25, 20, 270) + arc(0.28, 0.25, 0.25, 90, -160)]),
    "E": (0.5, [[(0.5, 1), (0, 1), (0, 0), (0.5, 0)], [(0, 0.5), (0.4, 0.5)]]),
    "D": (0.62, [[(0.2, 0), (0, 0), (0, 1), (0.2, 1)] + arc(0.2, 0.5, 0.5, 90, 0) + arc(0.2, 0.5, 0.5, 0, -90)]),
}


def segments(word):
    out, x = [], 0.0
    for ch in word:
        width, strokes = LETTERS[ch]
        for line in strokes:
            out += [((x + ax, ay), (x + bx, by)) for (ax, ay), (bx, by) in zip(line, line[1:])]
        x += width + 2 * STROKE + LETTER_GAP
    return out, x - 2 * STROKE - LETTER_GAP


def distance(point, segment):
    (px, py), ((ax, ay), (bx, by)) = point, segment
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length2))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def read_png(path):
    """Rows of (r, g, b, a) pixels of an 8-bit RGBA PNG without interlacing."""
    data = open(path, "rb").read()
    pos, chunks, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if (depth, colour, interlace) != (8, 6, 0):
        raise SystemExit("%s: not an 8-bit RGBA PNG without interlacing" % path)
    raw, stride, rows, previous = zlib.decompress(chunks), width * 4, [], bytearray(width * 4)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b = previous[i]
            c = previous[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * 4:x * 4 + 4]) for x in range(width)])
        previous = line
    return rows


def greyed(rows):
    out = []
    for row in rows:
        line = []
        for r, g, b, a in row:
            grey = round(0.3 * r + 0.59 * g + 0.11 * b)
            line.append((grey, grey, grey, a))
        out.append(line)
    return out


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    textures = os.path.join(root, "assets", "Textures")
    write_png(os.path.join(textures, "ArrowMissed.png"), greyed(read_png(os.path.join(textures, "Arrow.png"))))
    lines, width = segments("MISSED")
    margin = STROKE + RIM
    scale = min((WIDTH - 4) / (width + 2 * margin), (HEIGHT - 4) / (1 + 2 * margin))  # pixels a letter height
    left = (WIDTH - width * scale) / 2
    bottom = (HEIGHT - scale) / 2
    rows = []
    for py in range(HEIGHT):
        row = []
        for px in range(WIDTH):
            fill = rim = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) / SAMPLES - left) / scale
                    y = (HEIGHT - py - (sy + 0.5) / SAMPLES - bottom) / scale
                    d = min(distance((x, y), s) for s in lines)
                    if d < STROKE:
                        fill += 1
                    elif d < STROKE + RIM:
                        rim += 1
            cover = fill + rim
            if cover == 0:
                row.append((255, 255, 255, 0))
                continue
            colour = tuple(round((f * fill + e * rim) / cover) for f, e in zip(FILL, EDGE))
            row.append(colour + (round(255 * cover / SAMPLES ** 2),))
        rows.append(row)
    write_png(os.path.join(textures, "Missed.png"), rows)


if __name__ == "__main__":
    main()
