#!/usr/bin/env python3
"""Draws the star pictures of the log table's rating column (one per rating, 1 to 5) as PNG files in
this folder. The delegate relies only on the size (12 x 12); run again after changing a drawing."""
import math
import struct
import zlib


def png(path, pixels):
    height = len(pixels)
    width = len(pixels[0])
    raw = b"".join(b"\x00" + b"".join(struct.pack("BBBB", *p) for p in row) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        out.write(chunk(b"IEND", b""))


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
    png("rating-%d.png" % rating, pixels)
