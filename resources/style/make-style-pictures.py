#!/usr/bin/env python3
"""Draws the pictures of the application style (tab close, tree expanders, folders, servers, device,
warning icon, the table buttons and the thumbnail slider's thumb) as PNG files in pictures/. The style relies only on the names and
the sizes; run again after changing a drawing."""
import os
import struct
import zlib

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pictures")
SAMPLES = 4


def write_png(path, pixels):
    height = len(pixels)
    width = len(pixels[0])
    raw = b"".join(b"\x00" + b"".join(struct.pack("BBBB", *p) for p in row) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(os.path.join(HERE, path), "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        out.write(chunk(b"IEND", b""))


def render(w, h, layers):
    """layers: list of (inside(x, y) -> bool, (r, g, b, a)), painted in order with supersampling."""
    pixels = []
    for py in range(h):
        row = []
        for px in range(w):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = px + (sx + 0.5) / SAMPLES
                    y = py + (sy + 0.5) / SAMPLES
                    colour = (0, 0, 0, 0)
                    for inside, c in layers:
                        if inside(x, y):
                            colour = c
                    a = colour[3] / 255.0
                    acc[0] += colour[0] * a
                    acc[1] += colour[1] * a
                    acc[2] += colour[2] * a
                    acc[3] += a
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            if alpha > 0:
                row.append(tuple(int(round(v / acc[3])) for v in acc[:3]) + (int(round(alpha * 255)),))
            else:
                row.append((0, 0, 0, 0))
        pixels.append(row)
    return pixels


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def segment(ax, ay, bx, by, width):
    def inside(x, y):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / float(dx * dx + dy * dy)))
        qx, qy = ax + t * dx, ay + t * dy
        return (x - qx) ** 2 + (y - qy) ** 2 <= (width / 2.0) ** 2
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(shape, hole):
    return lambda x, y: shape(x, y) and not hole(x, y)


def triangle(ax, ay, bx, by, cx, cy):
    def side(px, py, qx, qy, x, y):
        return (qx - px) * (y - py) - (qy - py) * (x - px)

    def inside(x, y):
        d1 = side(ax, ay, bx, by, x, y)
        d2 = side(bx, by, cx, cy, x, y)
        d3 = side(cx, cy, ax, ay, x, y)
        neg = d1 < 0 or d2 < 0 or d3 < 0
        pos = d1 > 0 or d2 > 0 or d3 > 0
        return not (neg and pos)
    return inside


GREY = (140, 148, 157, 255)
WHITE = (235, 238, 241, 255)
ORANGE = (211, 79, 0, 255)
DARK = (60, 66, 74, 255)


def tab_close():
    cross = union(segment(6.5, 6.5, 13.5, 13.5, 2.0), segment(13.5, 6.5, 6.5, 13.5, 2.0))
    write_png("tab-close.png", render(20, 20, [(cross, GREY)]))
    write_png("tab-close-hover.png", render(20, 20, [(disc(10, 10, 8), DARK), (cross, WHITE)]))
    write_png("tab-close-on.png", render(20, 20, [(disc(10, 10, 8), ORANGE), (cross, WHITE)]))


def tree_expanders():
    box = minus(rect(0, 0, 9, 9), rect(1, 1, 8, 8))
    inner = rect(1, 1, 8, 8)
    bar = rect(2, 4, 7, 5)
    stem = rect(4, 2, 5, 7)
    frame = (110, 118, 127, 255)
    fill = (28, 33, 39, 255)
    write_png("tree-plus.png", render(9, 9, [(inner, fill), (box, frame), (union(bar, stem), WHITE)]))
    write_png("tree-minus.png", render(9, 9, [(inner, fill), (box, frame), (bar, WHITE)]))


def folders():
    body = union(rect(1, 5, 17, 15), rect(1, 3, 7, 5))
    hollow = minus(body, union(rect(2.5, 6.5, 15.5, 13.5), rect(2.5, 4.5, 5.5, 6.5)))
    tan = (190, 140, 70, 255)
    bright = (255, 122, 26, 255)
    write_png("folder.png", render(18, 18, [(body, tan), (rect(1, 7, 17, 8), (150, 105, 50, 255))]))
    write_png("folder_selected.png", render(18, 18, [(body, bright), (rect(1, 7, 17, 8), (200, 80, 10, 255))]))
    write_png("empty_folder.png", render(18, 18, [(hollow, tan)]))
    write_png("empty_folder_selected.png", render(18, 18, [(hollow, bright)]))


def servers():
    def draw(case, lamp):
        shapes = []
        for top in (2, 7, 12):
            shapes.append((rect(2, top, 16, top + 4), case))
            shapes.append((rect(3, top + 1.5, 9, top + 2.5), (30, 34, 40, 255)))
            shapes.append((disc(13.5, top + 2, 1.1), lamp))
        return shapes
    write_png("server.png", render(18, 18, draw((150, 158, 167, 255), (90, 200, 90, 255))))
    write_png("server_selected.png", render(18, 18, draw((255, 122, 26, 255), (255, 240, 200, 255))))


def device():
    body = union(rect(4, 4, 15, 17), rect(7, 1, 15, 4), triangle(4, 4, 7, 1, 7, 4))
    contacts = union(*[rect(x, 2, x + 1, 5) for x in (8, 10, 12)])
    write_png("device.png", render(18, 18, [(body, (150, 158, 167, 255)), (contacts, (210, 170, 60, 255)),
                                           (rect(6, 9, 13, 15), (60, 66, 74, 255))]))


def warning():
    outer = triangle(8.5, 0.5, 16.5, 16, 0.5, 16)
    inner = triangle(8.5, 2.8, 14.6, 14.8, 2.4, 14.8)
    mark = union(segment(8.5, 6, 8.5, 10.5, 1.8), disc(8.5, 13, 1.0))
    write_png("warning.png", render(17, 17, [(outer, (120, 60, 0, 255)), (inner, (255, 176, 0, 255)),
                                            (mark, (20, 20, 20, 255))]))


def buttons():
    glyphs = {
        "up": triangle(10, 5, 15.5, 14, 4.5, 14),
        "down": triangle(4.5, 6, 15.5, 6, 10, 15),
        "add": union(rect(4, 9, 16, 11), rect(9, 4, 11, 16)),
        "remove": rect(4, 9, 16, 11),
    }
    plate = disc(10, 10, 9.5)
    for name, glyph in glyphs.items():
        write_png(name + ".png", render(20, 20, [(plate, (30, 36, 43, 255)), (glyph, GREY)]))
        write_png(name + "_hover.png", render(20, 20, [(plate, DARK), (glyph, WHITE)]))
        write_png(name + "_on.png", render(20, 20, [(plate, ORANGE), (glyph, WHITE)]))


def thumbnail_thumb():
    body = union(rect(2, 1, 14, 12), triangle(2, 12, 14, 12, 8, 18))
    inner = union(rect(3, 2, 13, 12), triangle(3, 12, 13, 12, 8, 16.8))
    write_png("thumbnail-thumb.png", render(16, 19, [(body, (20, 20, 22, 255)), (inner, (170, 174, 180, 255)),
                                                    (rect(3, 2, 13, 4), (215, 218, 222, 255))]))


if __name__ == "__main__":
    os.makedirs(HERE, exist_ok=True)
    tab_close()
    tree_expanders()
    folders()
    servers()
    device()
    warning()
    buttons()
    thumbnail_thumb()
