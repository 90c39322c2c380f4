#!/usr/bin/env python3
"""Draws the star pictures of the log table's rating column (one per rating, 1 to 5) as PNG files in
this folder. The delegate relies only on the size (12 x 12); run again after changing a drawing."""
import importlib.util
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
_style_module = importlib.util.spec_from_file_location("style_pictures", os.path.join(HERE, "..", "style", "make-style-pictures.py"))
style = importlib.util.module_from_spec(_style_module)
_style_module.loader.exec_module(style)


def inside_star(x, y, cx, cy, outer, inner):
    # Point-in-polygon test against the ten corners of a five-pointed star.
    corners = []
    for i in range(10):
        r = outer if i % 2 == 0 else inner
        a = -math.pi / 2 + i * math.pi / 5
        corners.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    hit = False
    j = len(corners) - 1
    for i in range(len(corners)):
        xi, yi = corners[i]
        xj, yj = corners[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            hit = not hit
        j = i
    return hit


# Pale for a low rating, deep gold for the top one.
FILLS = {1: (200, 190, 150), 2: (220, 200, 120), 3: (235, 200, 80), 4: (245, 190, 40), 5: (250, 175, 0)}
SIZE = 12
SAMPLES = 4

for rating, fill in FILLS.items():
    pixels = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            covered = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    px = x + (sx + 0.5) / SAMPLES
                    py = y + (sy + 0.5) / SAMPLES
                    covered += inside_star(px, py, SIZE / 2, SIZE / 2 + 0.5, SIZE / 2, SIZE / 4.6)
            alpha = round(255 * covered / (SAMPLES * SAMPLES))
            row.append(fill + (alpha,))
        pixels.append(row)
    style.write_png(os.path.join(HERE, "rating-%d.png" % rating), pixels)
