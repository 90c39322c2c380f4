#!/usr/bin/env python3
"""Draws the pictures of the shortcut registry's commands (transport, marks, logging, markers and the
general commands) as PNG files in pictures/, each in its normal form and its "_on" form, with the drawing
helpers of the style's pictures. The registry relies only on the names; run again after changing a drawing."""
import importlib.util
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
_style_module = importlib.util.spec_from_file_location("style_pictures", os.path.join(HERE, "..", "style", "make-style-pictures.py"))
style = importlib.util.module_from_spec(_style_module)
_style_module.loader.exec_module(style)
OUT = os.path.join(HERE, "pictures")

# Drawn on a 24-unit grid, written at the 20 pixels the shortcut editor's rows reserve.
SIZE = 24
PIXELS = 20
NORMAL = (150, 156, 166, 255)
ON = (255, 122, 26, 255)
CLEAR = (215, 70, 60, 255)
ADD = (90, 190, 90, 255)

rect, disc, segment, union, minus, triangle = style.rect, style.disc, style.segment, style.union, style.minus, style.triangle


def polygon(*points):
    """Even-odd fill of a closed polygon."""
    def inside(x, y):
        hit = False
        n = len(points)
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                hit = not hit
        return hit
    return inside


def arc(cx, cy, r, width, start, end):
    """A ring piece from angle start to end in degrees, counter-clockwise on screen, 0 pointing right."""
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        if abs(d - r) > width / 2.0:
            return False
        angle = math.degrees(math.atan2(cy - y, x - cx)) % 360.0
        return (angle - start) % 360.0 <= (end - start) % 360.0
    return inside


def arrow_head(cx, cy, r, angle, size, clockwise):
    """A triangle at the end of an arc, pointing along the arc."""
    a = math.radians(angle)
    px, py = cx + r * math.cos(a), cy - r * math.sin(a)
    # Tangent on screen for a counter-clockwise turn; reversed for clockwise.
    tx, ty = -math.sin(a), -math.cos(a)
    if clockwise:
        tx, ty = -tx, -ty
    nx, ny = math.cos(a), -math.sin(a)
    tip = (px + tx * size, py + ty * size)
    return triangle(tip[0], tip[1], px + nx * size * 0.8, py + ny * size * 0.8, px - nx * size * 0.8, py - ny * size * 0.8)


def outline(x0, y0, x1, y1, w):
    return minus(rect(x0, y0, x1, y1), rect(x0 + w, y0 + w, x1 - w, y1 - w))


def cross(cx, cy, r):
    return union(segment(cx - r, cy - r, cx + r, cy + r, 2.2), segment(cx + r, cy - r, cx - r, cy + r, 2.2))


def plus(cx, cy, r):
    return union(rect(cx - r, cy - 1.1, cx + r, cy + 1.1), rect(cx - 1.1, cy - r, cx + 1.1, cy + r))


def mirrored(shape):
    return lambda x, y: shape(SIZE - x, y)


def star(cx, cy, r):
    points = []
    for i in range(10):
        radius = r if i % 2 == 0 else r * 0.45
        a = math.radians(90 + i * 36)
        points.append((cx + radius * math.cos(a), cy - radius * math.sin(a)))
    return polygon(*points)


# Marks: brackets for the player's in and out points.
MARK_IN = union(rect(7, 4, 9.5, 20), rect(7, 4, 14, 6.5), rect(7, 17.5, 14, 20))
MARK_OUT = mirrored(MARK_IN)
# Log entry points: a flag on a staff, to the right for in, to the left for out.
SET_IN = union(rect(6, 3, 8.2, 21), triangle(8.2, 3, 8.2, 12, 17, 7.5))
SET_OUT = mirrored(SET_IN)
# A timeline marker.
MARKER = polygon((7, 4), (17, 4), (17, 13), (12, 19), (7, 13))
LIST = union(rect(3, 6, 13, 8), rect(3, 11, 13, 13), rect(3, 16, 13, 18))


def glyphs():
    """name → (shape, accent shape or None, accent colour)."""
    step_f = union(triangle(5, 6, 5, 18, 15, 12), rect(15.5, 6, 18.5, 18))
    step_f12 = union(triangle(2, 7, 2, 17, 8.5, 12), rect(9, 7, 11, 17), triangle(12.5, 7, 12.5, 17, 19, 12),
                     rect(19.5, 7, 21.5, 17))
    jog_f = union(arc(12, 12, 7.5, 2.4, 300, 170), arrow_head(12, 12, 7.5, 300, 4, True), disc(12, 12, 2))
    undo = union(arc(12, 13, 6.5, 2.4, 0, 150), arrow_head(12, 13, 6.5, 150, 4, False), rect(16.3, 13, 19.7, 19))
    corners = union(rect(3, 3, 10, 5.2), rect(3, 3, 5.2, 10), rect(14, 3, 21, 5.2), rect(18.8, 3, 21, 10),
                    rect(3, 18.8, 10, 21), rect(3, 14, 5.2, 21), rect(14, 18.8, 21, 21), rect(18.8, 14, 21, 21))
    picture = outline(3, 5, 21, 19, 2)
    small_squares = union(rect(3, 3, 8, 8), rect(10, 3, 15, 8), rect(3, 10, 8, 15), rect(10, 10, 15, 15))
    return {
        "icon_play": (triangle(7, 5, 7, 19, 19, 12), None, None),
        "icon_stop": (rect(6, 6, 18, 18), None, None),
        "icon_ff": (union(triangle(3, 6, 3, 18, 12, 12), triangle(12, 6, 12, 18, 21, 12)), None, None),
        "icon_rewind": (mirrored(union(triangle(3, 6, 3, 18, 12, 12), triangle(12, 6, 12, 18, 21, 12))), None, None),
        "icon_step_f": (step_f, None, None),
        "icon_step_b": (mirrored(step_f), None, None),
        "icon_step_f12": (step_f12, None, None),
        "icon_step_b12": (mirrored(step_f12), None, None),
        "icon_jog_f": (jog_f, None, None),
        "icon_jog_b": (mirrored(jog_f), None, None),
        # Aspect ratio: a wide frame with a double arrow across it.
        "icon_actside": (union(outline(2, 6, 22, 18, 2), rect(7, 11, 17, 13), triangle(5, 12, 8, 9, 8, 15),
                               triangle(19, 12, 16, 9, 16, 15)), None, None),
        "icon_log_next": (union(LIST, triangle(15, 9, 22, 9, 18.5, 16)), None, None),
        "icon_log_prev": (union(LIST, triangle(15, 15, 22, 15, 18.5, 8)), None, None),
        "icon_comment": (minus(union(rect(3, 4, 21, 16), triangle(6, 15, 12, 15, 5, 21)),
                               union(rect(6, 7.5, 18, 9), rect(6, 11, 14, 12.5))), None, None),
        # Poster frame: a picture with a hill and a sun.
        "icon_frame": (union(picture, triangle(5, 17, 11, 10, 16, 17), disc(16, 9.5, 1.8)), None, None),
        "icon_fullscreen": (corners, None, None),
        "icon_search": (union(arc(10, 10, 5.5, 2.4, 0, 359.9), segment(14, 14, 20, 20, 3)), None, None),
        "icon_undo": (undo, None, None),
        "icon_redo": (mirrored(undo), None, None),
        "icon_quit": (union(arc(12, 13, 7, 2.4, 120, 60), rect(10.8, 3, 13.2, 12)), None, None),
        "icon_markin": (MARK_IN, None, None),
        "icon_markout": (MARK_OUT, None, None),
        "icon_clearmarkin": (MARK_IN, cross(17, 17, 3.5), CLEAR),
        "icon_clearmarkout": (MARK_OUT, cross(7, 17, 3.5), CLEAR),
        "icon_gotomarkin": (union(MARK_IN, triangle(21, 7, 21, 17, 13, 12)), None, None),
        "icon_gotomarkout": (union(MARK_OUT, triangle(3, 7, 3, 17, 11, 12)), None, None),
        "icon_setin": (SET_IN, None, None),
        "icon_setout": (SET_OUT, None, None),
        "icon_createin": (SET_IN, plus(17.5, 17, 4), ADD),
        "icon_clearin": (SET_IN, cross(17, 17, 3.5), CLEAR),
        "icon_clearout": (SET_OUT, cross(7, 17, 3.5), CLEAR),
        "icon_log_del": (union(rect(4, 3, 6, 21), triangle(6, 3, 6, 10, 11, 6.5), rect(18, 3, 20, 21),
                               triangle(18, 3, 18, 10, 13, 6.5)), cross(12, 16, 3.5), CLEAR),
        "icon_setmarker": (MARKER, None, None),
        "icon_clearmarker": (MARKER, cross(17, 17, 3.5), CLEAR),
        "icon_marker_next": (union(polygon((3, 5), (11, 5), (11, 12), (7, 17), (3, 12)), triangle(13, 6, 13, 18, 21, 12)),
                             None, None),
        "icon_marker_prev": (mirrored(union(polygon((3, 5), (11, 5), (11, 12), (7, 17), (3, 12)),
                                            triangle(13, 6, 13, 18, 21, 12))), None, None),
        "icon_refresh": (union(arc(12, 12, 7, 2.4, 110, 50), arrow_head(12, 12, 7, 110, 4, False)), None, None),
        "icon_sizeicon_plus": (small_squares, plus(18, 18, 4.5), ADD),
        "icon_sizeicon_minus": (small_squares, rect(13.5, 16.9, 22.5, 19.1), CLEAR),
        **{"icon_rating_%d" % n: (union(star(12, 9, 7.5), *[disc(12 + (i - (n - 1) / 2.0) * 4, 20.5, 1.25)
                                                              for i in range(n)]), None, None)
           for n in range(1, 6)},
    }


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, (shape, accent, accent_colour) in glyphs().items():
        for suffix, colour in (("", NORMAL), ("_on", ON)):
            layers = [(shape, colour)]
            if accent is not None:
                layers.append((accent, accent_colour))
            scale = SIZE / float(PIXELS)
            scaled = [(lambda x, y, inside=inside: inside(x * scale, y * scale), c) for inside, c in layers]
            style.write_png(os.path.join(OUT, name + suffix + ".png"), style.render(PIXELS, PIXELS, scaled))


if __name__ == "__main__":
    main()
