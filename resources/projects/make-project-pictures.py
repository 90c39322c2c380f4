#!/usr/bin/env python3
"""Draws the project tree's pictures (a project, a folder, a sequence) as 20 x 20 PNG files in this
folder. Run again after changing a drawing."""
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
SIZE = 20


def canvas():
    return [[CLEAR] * SIZE for _ in range(SIZE)]


def box(p, x0, y0, x1, y1, fill, rim):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            edge = x in (x0, x1) or y in (y0, y1)
            p[y][x] = rim if edge else fill


def folder():
    p = canvas()
    box(p, 2, 4, 8, 6, (230, 180, 70, 255), (150, 105, 30, 255))
    box(p, 1, 6, 18, 16, (240, 195, 85, 255), (150, 105, 30, 255))
    return p


def film(p, x0, y0, x1, y1, fill):
    rim = (40, 40, 40, 255)
    box(p, x0, y0, x1, y1, fill, rim)
    # Sprocket holes along the top and bottom edges.
    for x in range(x0 + 2, x1 - 1, 3):
        p[y0 + 1][x] = rim
        p[y1 - 1][x] = rim


def sequence():
    p = canvas()
    film(p, 1, 5, 18, 14, (120, 160, 210, 255))
    for x in (7, 12):
        for y in range(7, 13):
            p[y][x] = (40, 40, 40, 255)
    return p


def project():
    p = canvas()
    film(p, 4, 2, 18, 10, (150, 190, 230, 255))
    film(p, 1, 8, 15, 17, (90, 140, 200, 255))
    return p


png("folder.png", folder())
png("sequence_empty.png", sequence())
png("sequences.png", project())
