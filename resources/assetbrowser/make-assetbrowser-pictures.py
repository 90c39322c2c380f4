#!/usr/bin/env python3
"""Draws the asset browser's toolbar pictures (the five view-mode buttons in their normal and pressed
states, the button plate and the two thumbnail-size marks) as PNG files in pictures/, with the drawing
helpers of the style's pictures. The browser relies only on the names; run again after changing a drawing."""
import importlib.util
import os

HERE = os.path.dirname(os.path.abspath(__file__))
_style_module = importlib.util.spec_from_file_location("style_pictures", os.path.join(HERE, "..", "style", "make-style-pictures.py"))
style = importlib.util.module_from_spec(_style_module)
_style_module.loader.exec_module(style)
OUT = os.path.join(HERE, "pictures")

NORMAL = (150, 156, 166, 255)
PRESSED = (240, 140, 40, 255)
SIZE = 20


def save(name, w, h, layers):
    style.write_png(os.path.join(OUT, name + ".png"), style.render(w, h, layers))


def details(s):
    # A table: a header bar and three rows of two cells.
    shapes = [style.rect(2, 3, s - 2, 6)]
    for y in (8, 12, 16):
        shapes += [style.rect(2, y, 8, y + 2), style.rect(9, y, s - 2, y + 2)]
    return style.union(*shapes)


def thumbs(s):
    return style.union(style.rect(3, 3, 9, 9), style.rect(11, 3, 17, 9), style.rect(3, 11, 9, 17), style.rect(11, 11, 17, 17))


def lines(s):
    # A list: a small picture and a line of text per row.
    shapes = []
    for y in (3, 9, 15):
        shapes += [style.rect(2, y, 6, y + 3), style.rect(8, y + 1, s - 2, y + 2.5)]
    return style.union(*shapes)


def tapes(s):
    reel = lambda cx: style.minus(style.disc(cx, 9, 4), style.disc(cx, 9, 1.5))
    return style.union(reel(6), reel(14), style.rect(2, 14, s - 2, 17))


def folders(s):
    return style.union(style.rect(2, 5, 9, 8), style.rect(2, 7, s - 2, 16))


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for name, glyph in (("list", details), ("thumbs", thumbs), ("details", lines), ("tapes", tapes), ("folders", folders)):
        save(name, SIZE, SIZE, [(glyph(SIZE), NORMAL)])
        save(name + "-on", SIZE, SIZE, [(glyph(SIZE), PRESSED)])
    save("button-tool-normal", 24, 24, [(style.union(style.rect(2, 1, 22, 23), style.rect(1, 2, 23, 22)), (36, 41, 48, 255))])
    save("thumbnail-smaller", 12, 16, [(style.rect(3, 5, 9, 10), NORMAL)])
    save("thumbnail-larger", 16, 16, [(style.rect(1, 2, 15, 13), NORMAL)])
