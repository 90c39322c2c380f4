#!/usr/bin/env python3
"""Draws the small status, padlock, sequence and handle pictures of the asset thumbnails as PNG files
in this folder. The painters rely only on the sizes; run again after changing a drawing."""
import importlib.util
import os

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location(
    "style_pictures", os.path.join(HERE, "..", "style", "make-style-pictures.py"))
_style = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_style)


def png(name, pixels):
    _style.write_png(os.path.join(HERE, name), pixels)


CLEAR = (0, 0, 0, 0)


def canvas(w, h):
    return [[CLEAR] * w for _ in range(h)]


def disc(w, h, colour, rim):
    p = canvas(w, h)
    cx, cy = (w - 1) / 2, (h - 1) / 2
    r = min(w, h) / 2 - 1
    for y in range(h):
        for x in range(w):
            d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
            if d <= r - 1:
                p[y][x] = colour
            elif d <= r:
                p[y][x] = rim
    return p


def box(w, h, colour, rim, lid=True):
    p = canvas(w, h)
    top, bottom, left, right = 1 + h // 5, h - 2, 1, w - 2
    for y in range(top, bottom + 1):
        for x in range(left, right + 1):
            edge = y in (top, bottom) or x in (left, right) or (lid and y == top + max(1, h // 5))
            p[y][x] = rim if edge else colour
    return p


def film(w, h, colour, rim):
    p = box(w, h, colour, rim, lid=False)
    top, bottom = 1 + h // 5, h - 2
    for x in range(2, w - 2, 3 if w > 8 else 2):
        p[top + 1][x] = rim
        p[bottom - 1][x] = rim
    return p


def padlock(size, colour, rim):
    p = canvas(size, size)
    body_top = size // 2
    for y in range(body_top, size - 1):
        for x in range(1, size - 1):
            p[y][x] = rim if y in (body_top, size - 2) or x in (1, size - 2) else colour
    # The shackle: an arch over the body.
    left, right = size // 4, size - 1 - size // 4
    for y in range(1, body_top):
        p[y][left] = rim
        p[y][right] = rim
    for x in range(left, right + 1):
        p[1][x] = rim
    return p


def sequence(size):
    p = canvas(size, size)
    colours = [(90, 160, 230, 255), (240, 200, 60, 255), (120, 200, 120, 255)]
    bar = max(1, size // 5)
    for i, colour in enumerate(colours):
        top = 1 + i * (bar + max(1, size // 10)) + size // 8
        start = 1 + (i * size) // 6
        for y in range(top, min(size - 1, top + bar)):
            for x in range(start, size - 1 - ((2 - i) * size) // 8):
                p[y][x] = colour
    return p


def bracket(w, h, opening_right):
    p = canvas(w, h)
    white, dark = (255, 255, 255, 255), (40, 40, 40, 255)
    stem = 1 if opening_right else w - 3
    for y in range(h):
        for x in range(stem, stem + 2):
            p[y][x] = white
    for x in range(1, w - 1):
        p[0][x] = white
        p[h - 1][x] = white
    # A dark outline keeps the handle readable on light pictures.
    for y in range(h):
        for x in range(w):
            if p[y][x] == CLEAR and any(
                0 <= y + dy < h and 0 <= x + dx < w and p[y + dy][x + dx] == white
                for dy in (-1, 0, 1) for dx in (-1, 0, 1)):
                p[y][x] = dark
    return p


def marker_handle(w, h):
    # Mid grey, so that tinting gives the marker's own colour; a darker rim.
    p = canvas(w, h)
    grey, rim = (128, 128, 128, 255), (60, 60, 60, 255)
    body = h - w // 2 - 1
    for y in range(h):
        half = (w - 1) / 2 if y < body else (w - 1) / 2 - (y - body + 1)
        if half < 0:
            continue
        for x in range(w):
            d = abs(x - (w - 1) / 2)
            if d <= half:
                p[y][x] = rim if (d > half - 1 or y == 0) else grey
    return p


GREY, GREY_RIM = (110, 110, 110, 255), (60, 60, 60, 255)
for suffix, (w, h) in (("", (16, 15)), ("_8", (8, 8))):
    png(f"subclip{suffix}.png", film(w, h, GREY, GREY_RIM))
    png(f"subclip_on{suffix}.png", film(w, h, (70, 150, 255, 255), (20, 60, 140, 255)))
    png(f"offline{suffix}.png", disc(w, h, GREY, GREY_RIM))
    png(f"offline_on{suffix}.png", disc(w, h, (230, 40, 40, 255), (120, 10, 10, 255)))
    png(f"archived{suffix}.png", box(w, h, GREY, GREY_RIM))
    png(f"archived_on{suffix}.png", box(w, h, (250, 170, 30, 255), (130, 80, 0, 255)))
for name, colour, rim in (("red", (220, 30, 30, 255), (110, 0, 0, 255)),
                          ("green", (40, 190, 60, 255), (0, 90, 20, 255)),
                          ("yellow", (245, 210, 40, 255), (130, 100, 0, 255))):
    png(f"padlock_{name}.png", padlock(18, colour, rim))
    png(f"padlock_{name}_small.png", padlock(9, colour, rim))
png("sequence.png", sequence(20))
png("sequence_small.png", sequence(10))
png("in-handle.png", bracket(7, 12, True))
png("out-handle.png", bracket(7, 12, False))
png("marker-handle.png", marker_handle(9, 13))


def user_small(w, h):
    # A head and shoulders in grey.
    p = canvas(w, h)
    grey, rim = (150, 150, 150, 255), (80, 80, 80, 255)
    cx = (w - 1) / 2
    for y in range(h):
        for x in range(w):
            head = ((x - cx) ** 2 + (y - 5) ** 2) ** 0.5
            body = ((x - cx) / 1.3) ** 2 + (y - h) ** 2
            if head <= 3.2:
                p[y][x] = grey
            elif head <= 4.2:
                p[y][x] = rim
            elif y >= 10 and body <= 49:
                p[y][x] = grey if body <= 36 else rim
    return p


png("user_small.png", user_small(20, 18))
