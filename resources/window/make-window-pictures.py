#!/usr/bin/env python3
"""Draws the pictures of the main window's own commands (layout, tray, record, the side panels, the
channels and the three modes) in their normal and "_on" forms, the toolbar's logo and the button frames
of the window's style sheet (":/buttons/red*", ":/style/button-*"), as PNG files in pictures/, with the
drawing helpers of the shortcut pictures. Run again after changing a drawing."""
import importlib.util
import os

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location(
    "shortcut_pictures", os.path.join(HERE, "..", "shortcuts", "make-shortcut-pictures.py"))
shortcuts = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(shortcuts)
style = shortcuts.style
OUT = os.path.join(HERE, "pictures")

rect, disc, segment, union, minus, triangle = style.rect, style.disc, style.segment, style.union, style.minus, style.triangle
outline, arc, arrow_head, polygon = shortcuts.outline, shortcuts.arc, shortcuts.arrow_head, shortcuts.polygon

# Digits of a 3 x 5 grid, rows from the top.
DIGITS = {
    "1": ["010", "110", "010", "010", "111"],
    "2": ["111", "001", "111", "100", "111"],
    "3": ["111", "001", "011", "001", "111"],
    "4": ["101", "101", "111", "001", "001"],
    "5": ["111", "100", "111", "001", "111"],
    "6": ["111", "100", "111", "101", "111"],
    "7": ["111", "001", "010", "010", "010"],
    "8": ["111", "101", "111", "101", "111"],
}


def digit(d, x0, y0, cell):
    cells = [rect(x0 + c * cell, y0 + r * cell, x0 + (c + 1) * cell, y0 + (r + 1) * cell)
             for r, row in enumerate(DIGITS[d]) for c, bit in enumerate(row) if bit == "1"]
    return union(*cells)


def glyphs():
    lock = union(minus(arc(12, 10, 4.5, 2.2, 0, 180), rect(0, 10, 24, 24)), rect(6, 10, 18, 20))
    tray = union(outline(3, 4, 21, 20, 2), rect(3, 14, 21, 16))
    docks = union(outline(2, 4, 22, 20, 2), rect(8, 4, 10, 20))
    camera = union(rect(3, 7, 15, 17), triangle(15, 12, 21, 7, 21, 17))
    card = polygon((6, 3), (15, 3), (19, 7), (19, 21), (6, 21))
    player = union(outline(2, 5, 22, 19, 2), triangle(10, 8.5, 10, 15.5, 15.5, 12))
    found = {
        "icon_lockwindow": (lock, None, None),
        "icon_resetlayout": (union(docks, arc(15.5, 12, 3.5, 1.8, 100, 40), arrow_head(15.5, 12, 3.5, 100, 2.5, False)),
                             None, None),
        "icon_cycletrays": (union(tray, triangle(9, 7, 9, 12, 14, 9.5)), None, None),
        "icon_showtray": (tray, None, None),
        "icon_record": (disc(12, 12, 7), None, None),
        "icon_recstop": (union(outline(4, 4, 20, 20, 2), rect(9, 9, 15, 15)), None, None),
        "icon_actbrowse": (union(outline(2, 4, 22, 20, 2), rect(2, 4, 10, 20)), None, None),
        "icon_actlog": (union(outline(2, 4, 22, 20, 2), rect(14, 4, 22, 20)), None, None),
        "icon_ingest": (camera, None, None),
        "icon_device": (minus(card, union(rect(9, 6, 10.5, 10), rect(12, 6, 13.5, 10), rect(15, 8, 16.5, 10))), None, None),
        "icon_browser": (player, None, None),
    }
    for n in range(1, 9):
        found["icon_ch%d" % n] = (union(outline(3, 3, 21, 21, 2), digit(str(n), 8.5, 6.5, 2.3)), None, None)
    return found


def logo():
    """A wordless mark for the toolbar's far end: a play triangle in a ring, 64 x 24 pixels."""
    width, height = 64, 24
    shapes = [(union(arc(12, 12, 9, 2.4, 0, 359.9), triangle(9, 7, 9, 17, 17, 12)), (255, 122, 26, 255)),
              (union(rect(26, 9, 60, 11), rect(26, 14, 50, 16)), (150, 156, 166, 255))]
    style.write_png(os.path.join(OUT, "logo.png"), style.render(width, height, shapes))


def rounded(x0, y0, x1, y1, r):
    return union(rect(x0 + r, y0, x1 - r, y1), rect(x0, y0 + r, x1, y1 - r), disc(x0 + r, y0 + r, r),
                 disc(x1 - r, y0 + r, r), disc(x0 + r, y1 - r, r), disc(x1 - r, y1 - r, r))


def button_frames():
    """Frames the style sheet stretches as border images: the queue buttons' red ones (16 x 16, 5-pixel
    borders) and the message boxes' buttons (24 x 24, 10-pixel borders). Only the borders and a flat
    middle, so that any size repeats them cleanly."""
    frames = {
        "red": (16, 3, (122, 34, 34, 255), (70, 22, 24, 255)),
        "red_hover": (16, 3, (178, 52, 46, 255), (104, 30, 30, 255)),
        "red_on": (16, 3, (255, 122, 26, 255), (150, 40, 32, 255)),
        "red_disabled": (16, 3, (66, 46, 48, 255), (44, 34, 36, 255)),
        "button-normal": (24, 4, (78, 86, 99, 255), (42, 48, 58, 255)),
        "button-depressed": (24, 4, (255, 122, 26, 255), (28, 32, 38, 255)),
    }
    for name, (size, radius, edge, fill) in frames.items():
        layers = [(rounded(0, 0, size, size, radius), edge), (rounded(1, 1, size - 1, size - 1, radius - 1), fill)]
        style.write_png(os.path.join(OUT, name + ".png"), style.render(size, size, layers))


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, (shape, accent, accent_colour) in glyphs().items():
        for suffix, colour in (("", shortcuts.NORMAL), ("_on", shortcuts.ON)):
            layers = [(shape, colour)]
            if accent is not None:
                layers.append((accent, accent_colour))
            scale = shortcuts.SIZE / float(shortcuts.PIXELS)
            scaled = [(lambda x, y, inside=inside: inside(x * scale, y * scale), c) for inside, c in layers]
            style.write_png(os.path.join(OUT, name + suffix + ".png"), style.render(shortcuts.PIXELS, shortcuts.PIXELS, scaled))
    logo()
    button_frames()


if __name__ == "__main__":
    main()
