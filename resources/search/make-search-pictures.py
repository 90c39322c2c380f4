#!/usr/bin/env python3
"""Draws the pictures of the search page (quick search and start buttons, the settings cogs, the row and
search add/remove buttons, the search item's icon) as PNG files in pictures/, with the drawing helpers of
the style's pictures. The page relies only on the names; run again after changing a drawing."""
import importlib.util
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
_style_module = importlib.util.spec_from_file_location("style_pictures", os.path.join(HERE, "..", "style", "make-style-pictures.py"))
style = importlib.util.module_from_spec(_style_module)
_style_module.loader.exec_module(style)
OUT = os.path.join(HERE, "pictures")

STATES = {
    "": (150, 156, 166, 255),
    "_on": (240, 140, 40, 255),
    "_hover": (210, 214, 222, 255),
    "_disabled": (80, 82, 88, 255),
}


def save(name, size, layers):
    style.write_png(os.path.join(OUT, name + ".png"), style.render(size, size, layers))


def magnifier(s, colour):
    r = s * 0.3
    c = s * 0.4
    lens = style.minus(style.disc(c, c, r), style.disc(c, c, r - s * 0.1))
    handle = style.segment(c + r * 0.7, c + r * 0.7, s * 0.9, s * 0.9, s * 0.14)
    return [(style.union(lens, handle), colour)]


def start(s, colour):
    ring = style.minus(style.disc(s / 2, s / 2, s * 0.45), style.disc(s / 2, s / 2, s * 0.36))
    arrow = style.triangle(s * 0.4, s * 0.3, s * 0.72, s * 0.5, s * 0.4, s * 0.7)
    return [(style.union(ring, arrow), colour)]


def cogs(s, colour):
    c = s / 2
    teeth = [style.segment(c, c, c + math.cos(a) * s * 0.46, c + math.sin(a) * s * 0.46, s * 0.16)
             for a in [i * math.pi / 4 for i in range(8)]]
    wheel = style.union(style.disc(c, c, s * 0.32), *teeth)
    return [(style.minus(wheel, style.disc(c, c, s * 0.14)), colour)]


def plus(s, colour):
    bar = s * 0.16
    return [(style.union(style.rect(s * 0.15, s / 2 - bar, s * 0.85, s / 2 + bar),
                         style.rect(s / 2 - bar, s * 0.15, s / 2 + bar, s * 0.85)), colour)]


def minus(s, colour):
    bar = s * 0.16
    return [(style.rect(s * 0.15, s / 2 - bar, s * 0.85, s / 2 + bar), colour)]


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for state, colour in STATES.items():
        save("quick_search" + state, 22, magnifier(22, colour))
        save("search" + state, 20, start(20, colour))
        if state != "_disabled":
            save("cogs" + state, 18, cogs(18, colour))
            save("add" + state, 16, plus(16, colour))
            save("remove" + state, 16, minus(16, colour))
        if state in ("", "_on"):
            save("plus" + state, 14, plus(14, colour))
            save("minus" + state, 14, minus(14, colour))
    save("icon", 16, magnifier(16, STATES[""]))
    save("icon_active", 16, magnifier(16, STATES["_on"]))
