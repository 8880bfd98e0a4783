#!/usr/bin/python3
"""Writes the page's app icons, web/icons/icon-192.png and icon-512.png: a
parcel (a cardboard box with its tape, seen from above at an angle) on the
yellow of the loading bar. The box stays inside the middle 70 % so the icon
may be cut to a circle or a rounded square by the system (a "maskable" icon).

    tools/web/make-icons.py            (Debian's python3 with python3-pil)

Drawn at 4 x 4 samples a pixel and reduced, so edges are smooth; the same
run writes the same bytes.
"""
import os

from PIL import Image, ImageDraw

BACKGROUND = (242, 194, 48)
TOP = (214, 160, 96)
LEFT = (176, 124, 70)
RIGHT = (150, 102, 56)
TAPE = (236, 220, 180)
OUTLINE = (74, 48, 26)


def icon(size):
    s = 4 * size
    img = Image.new("RGB", (s, s), BACKGROUND)
    d = ImageDraw.Draw(img)

    def p(x, y):  # points in a 0..1 square
        return (x * s, y * s)

    # An isometric box: the top face a rhombus, two side faces below it.
    top = [p(0.50, 0.20), p(0.80, 0.36), p(0.50, 0.52), p(0.20, 0.36)]
    left = [p(0.20, 0.36), p(0.50, 0.52), p(0.50, 0.82), p(0.20, 0.66)]
    right = [p(0.50, 0.52), p(0.80, 0.36), p(0.80, 0.66), p(0.50, 0.82)]
    width = max(2, s // 90)
    for face, colour in ((left, LEFT), (right, RIGHT), (top, TOP)):
        d.polygon(face, fill=colour, outline=OUTLINE, width=width)
    # The tape: along the top face's middle and down the front of the left face.
    band = 0.035
    d.polygon([p(0.35 - band, 0.28 + band / 2), p(0.35 + band, 0.28 - band / 2),
               p(0.65 + band, 0.44 - band / 2), p(0.65 - band, 0.44 + band / 2)], fill=TAPE)
    d.polygon([p(0.35 - band, 0.44 - band / 2), p(0.35 + band, 0.44 + band / 2),
               p(0.35 + band, 0.74 + band / 2), p(0.35 - band, 0.74 - band / 2)], fill=TAPE)
    for face in (left, right, top):
        d.line(face + face[:1], fill=OUTLINE, width=width, joint="curve")
    return img.resize((size, size), Image.LANCZOS)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "..", "..", "web", "icons")
    os.makedirs(out, exist_ok=True)
    for size in (192, 512):
        path = os.path.join(out, "icon-%d.png" % size)
        icon(size).save(path, optimize=True)
        print(path, os.path.getsize(path), "bytes")


if __name__ == "__main__":
    main()
