#!/usr/bin/env python3
"""Draws the handle pictures of the timeline slider as PNG files beside this script. Mid grey shapes
tint to the mark's colour; the slider relies only on the names and sizes."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "style"))
import importlib

style = importlib.import_module("make-style-pictures")
style.HERE = os.path.dirname(os.path.abspath(__file__))

GREY = (128, 128, 128, 255)
EDGE = (40, 40, 40, 255)
BLACK = (10, 10, 10, 255)
WHITE_EDGE = (220, 220, 220, 255)


def flag(w, h, pointing_right):
    """A trim or log handle: an upright bar with a foot towards the timeline."""
    def inside(x, y):
        if pointing_right:
            return x < 2.5 or (y > h - 5 and x < w)
        return x > w - 2.5 or (y > h - 5 and x > 0)
    return inside


def marker(w, h, shrink=0.0):
    """A house shape pointing up at the playhead line: square body with a pointed top."""
    tip = w / 2.0

    def inside(x, y):
        if y < shrink or y > h - shrink or x < shrink or x > w - shrink:
            return False
        point = h * 0.35
        if y < point:
            return abs(x - tip) <= (y / point) * (tip - shrink)
        return True
    return inside


def draw(name, w, h, layers):
    style.write_png(name + ".png", style.render(w, h, layers))


draw("mark-in-handle", 7, 15, [(flag(7, 15, True), EDGE), (lambda x, y: flag(7, 15, True)(x, y) and 0.7 < x and y > 0.7, (220, 220, 220, 255))])
draw("mark-out-handle", 7, 15, [(flag(7, 15, False), EDGE), (lambda x, y: flag(7, 15, False)(x, y) and x < 6.3 and y > 0.7, (220, 220, 220, 255))])
draw("in-handle", 7, 12, [(flag(7, 12, True), GREY)])
draw("out-handle", 7, 12, [(flag(7, 12, False), GREY)])
draw("marker-handle", 9, 13, [(marker(9, 13), EDGE), (marker(9, 13, 1.0), GREY)])
draw("marker-handle-big", 11, 16, [(marker(11, 16), WHITE_EDGE), (marker(11, 16, 1.2), GREY)])
draw("marker-handle-black", 9, 13, [(marker(9, 13), (90, 90, 90, 255)), (marker(9, 13, 1.0), BLACK)])
draw("marker-handle-black-big", 11, 16, [(marker(11, 16), WHITE_EDGE), (marker(11, 16, 1.2), BLACK)])
