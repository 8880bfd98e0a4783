#!/usr/bin/env python3
"""Writes assets/Textures/Star.png: a white five-pointed star with a soft
grey rim, drawn at 4 x 4 samples a pixel, and assets/Textures/StarSlot.png:
the same star's outline, a band along the inside of its edge. White so that
the image's colour tints them: the complete screen draws every slot, and a
star won (gold) fills its slot, drawn a little smaller inside it."""

import math
import os
import struct
import zlib

SIZE = 128
SAMPLES = 4
OUTER, INNER = 0.47, 0.20  # radii as a share of the size
RIM = 0.05                  # width of the rim, same unit
OUTLINE = 0.07              # width of the slot's outline, same unit


def star_polygon():
    points = []
    for i in range(10):
        radius = OUTER if i % 2 == 0 else INNER
        angle = math.pi / 2 + i * math.pi / 5
        points.append((0.5 + radius * math.cos(angle), 0.53 - radius * math.sin(angle)))
    return points


def inside(polygon, x, y):
    hit = False
    for (x1, y1), (x2, y2) in zip(polygon, polygon[1:] + polygon[:1]):
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            hit = not hit
    return hit


def edge_distance(polygon, x, y):
    best = 1e9
    for (x1, y1), (x2, y2) in zip(polygon, polygon[1:] + polygon[:1]):
        dx, dy = x2 - x1, y2 - y1
        t = max(0.0, min(1.0, ((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy)))
        best = min(best, math.hypot(x - (x1 + t * dx), y - (y1 + t * dy)))
    return best


def pixel(polygon, px, py):
    cover = shade = 0.0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            x = (px + (sx + 0.5) / SAMPLES) / SIZE
            y = (py + (sy + 0.5) / SAMPLES) / SIZE
            if inside(polygon, x, y):
                cover += 1
                shade += 0.58 if edge_distance(polygon, x, y) < RIM else 1.0
    n = SAMPLES * SAMPLES
    if cover == 0:
        return (255, 255, 255, 0)
    grey = round(255 * shade / cover)
    return (grey, grey, grey, round(255 * cover / n))


def outline_pixel(polygon, px, py):
    cover = 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            x = (px + (sx + 0.5) / SAMPLES) / SIZE
            y = (py + (sy + 0.5) / SAMPLES) / SIZE
            if inside(polygon, x, y) and edge_distance(polygon, x, y) < OUTLINE:
                cover += 1
    return (255, 255, 255, round(255 * cover / (SAMPLES * SAMPLES)))


def write_png(path, rows):
    """Writes rows of (r, g, b, a) pixels, top row first, as an RGBA PNG."""
    raw = b"".join(b"\x00" + bytes(channel for px in row for channel in px) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
                  chunk(b"IEND", b""))


def main():
    polygon = star_polygon()
    rows = [[pixel(polygon, x, y) for x in range(SIZE)] for y in range(SIZE)]
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    write_png(os.path.join(root, "assets", "Textures", "Star.png"), rows)
    outline = [[outline_pixel(polygon, x, y) for x in range(SIZE)] for y in range(SIZE)]
    write_png(os.path.join(root, "assets", "Textures", "StarSlot.png"), outline)


if __name__ == "__main__":
    main()
