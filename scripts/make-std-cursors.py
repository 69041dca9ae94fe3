#!/usr/bin/env python3
"""Draws the sixteen standard cursors of the base style and writes gui/styles/YStdCursorData.cpp.

Each cursor is a 64 x 64 picture (shown at double density) with a black outline, a white fill and
antialiased edges (4 x 4 samples a pixel). Shapes are signed distance functions (negative inside);
a sample inside the shape is white deeper than the outline width and black nearer the edge, and
"marks" draw black details inside a shape. The pictures are stored as uncompressed 32-bit TGA
images (top-left origin) inside zlib streams.

Run from the repository root: python3 scripts/make-std-cursors.py
"""

import math
import os
import struct
import sys
import zlib

SIZE = 64
OUTLINE = 2.0
SAMPLES = 4


def seg_dist(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length = dx * dx + dy * dy
    t = 0.0 if length == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length))
    qx, qy = ax + t * dx - px, ay + t * dy - py
    return math.sqrt(qx * qx + qy * qy)


def polygon(points):
    edges = list(zip(points, points[1:] + points[:1]))

    def sdf(x, y):
        d = min(seg_dist(x, y, a[0], a[1], b[0], b[1]) for a, b in edges)
        inside = False
        for (ax, ay), (bx, by) in edges:
            if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                inside = not inside
        return -d if inside else d

    return sdf


def capsule(ax, ay, bx, by, radius):
    return lambda x, y: seg_dist(x, y, ax, ay, bx, by) - radius


def circle(cx, cy, radius):
    return lambda x, y: math.hypot(x - cx, y - cy) - radius


def box(left, top, right, bottom):
    return polygon([(left, top), (right, top), (right, bottom), (left, bottom)])


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def ring(shape, half_width):
    return lambda x, y: abs(shape(x, y)) - half_width


def transform(points, origin, angle, scale=1.0):
    c, s = math.cos(angle), math.sin(angle)
    return [(origin[0] + scale * (px * c - py * s), origin[1] + scale * (px * s + py * c)) for px, py in points]


def arrow_points(tip, scale=1.0):
    shape = [(0, 0), (0, 42), (10, 33), (17, 49), (23, 46), (16, 31), (29, 31)]
    return [(tip[0] + scale * x, tip[1] + scale * y) for x, y in shape]


def double_arrow(centre, half_length, angle):
    # Along +x in local coordinates: shaft of half-width 3, heads of half-width 10 and length 12.
    h = half_length
    local = [(-h, 0), (-h + 12, -10), (-h + 12, -3), (h - 12, -3), (h - 12, -10), (h, 0),
             (h - 12, 10), (h - 12, 3), (-h + 12, 3), (-h + 12, 10)]
    return polygon(transform(local, centre, angle))


def dashed_rect(left, top, right, bottom, dash, gap):
    parts = []
    x = left
    while x < right:
        end = min(x + dash, right)
        parts.append(box(x, top - 1.5, end, top + 1.5))
        parts.append(box(x, bottom - 1.5, end, bottom + 1.5))
        x += dash + gap
    y = top + gap
    while y < bottom - 2:
        end = min(y + dash, bottom - 2)
        parts.append(box(left - 1.5, y, left + 1.5, end))
        parts.append(box(right - 1.5, y, right + 1.5, end))
        y += dash + gap
    return union(*parts)


def none(_x, _y):
    return 1e9


def pen():
    d = (0.45, 0.893)
    n = (-d[1], d[0])
    tip = (8.0, 0.0)
    base = (tip[0] + d[0] * 12, tip[1] + d[1] * 12)
    end = (base[0] + d[0] * 36, base[1] + d[1] * 36)
    w = 6.0
    body = polygon([tip, (base[0] + n[0] * w, base[1] + n[1] * w), (end[0] + n[0] * w, end[1] + n[1] * w),
                    (end[0] - n[0] * w, end[1] - n[1] * w), (base[0] - n[0] * w, base[1] - n[1] * w)])
    cap = (base[0] + d[0] * 28, base[1] + d[1] * 28)
    marks = union(capsule(base[0] + n[0] * w, base[1] + n[1] * w, base[0] - n[0] * w, base[1] - n[1] * w, 0.9),
                  capsule(cap[0] + n[0] * w, cap[1] + n[1] * w, cap[0] - n[0] * w, cap[1] - n[1] * w, 0.9),
                  capsule(tip[0] + d[0] * 2, tip[1] + d[1] * 2, tip[0] + d[0] * 8, tip[1] + d[1] * 8, 0.9))
    return body, marks


def eraser():
    d = (0.6, 0.8)
    n = (-d[1], d[0])
    edge = (14.0, 5.0)
    w, length = 9.0, 34.0
    far = (edge[0] + d[0] * length, edge[1] + d[1] * length)
    body = polygon([(edge[0] + n[0] * w, edge[1] + n[1] * w), (far[0] + n[0] * w, far[1] + n[1] * w),
                    (far[0] - n[0] * w, far[1] - n[1] * w), (edge[0] - n[0] * w, edge[1] - n[1] * w)])
    band = (edge[0] + d[0] * 12, edge[1] + d[1] * 12)
    band2 = (edge[0] + d[0] * 15, edge[1] + d[1] * 15)
    marks = union(capsule(band[0] + n[0] * w, band[1] + n[1] * w, band[0] - n[0] * w, band[1] - n[1] * w, 1.0),
                  capsule(band2[0] + n[0] * w, band2[1] + n[1] * w, band2[0] - n[0] * w, band2[1] - n[1] * w, 1.0))
    return body, marks


def hand():
    finger = capsule(19, 6, 19, 30, 5)
    palm = polygon([(9, 26), (41, 26), (41, 46), (35, 56), (15, 56), (9, 46)])
    knuckles = union(capsule(27, 28, 27, 30, 4.5), capsule(34, 29, 34, 31, 4.5), capsule(40, 31, 40, 34, 4))
    thumb = capsule(10, 44, 3, 32, 4)
    marks = union(capsule(24.5, 30, 24.5, 38, 0.9), capsule(31, 32, 31, 38, 0.9), capsule(37.5, 33, 37.5, 38, 0.9))
    return union(finger, palm, knuckles, thumb), marks


def hourglass():
    cx, cy = 14, 22
    glass = polygon([(cx - 10, cy - 16), (cx + 10, cy - 16), (cx + 10, cy - 12), (cx + 2, cy), (cx + 10, cy + 12),
                     (cx + 10, cy + 16), (cx - 10, cy + 16), (cx - 10, cy + 12), (cx - 2, cy), (cx - 10, cy - 12)])
    bars = union(box(cx - 13, cy - 21, cx + 13, cy - 15), box(cx - 13, cy + 15, cx + 13, cy + 21))
    sand = union(polygon([(cx - 5, cy - 9), (cx + 5, cy - 9), (cx, cy - 3)]),
                 polygon([(cx, cy + 5), (cx + 6, cy + 12), (cx - 6, cy + 12)]))
    return union(glass, bars), sand


def no_sign():
    cx, cy = 25, 18
    r = 16
    disc = circle(cx, cy, r)
    ring_shape = ring(circle(cx, cy, r - 3.5), 3.5)
    k = (r - 4) / math.sqrt(2)
    bar = capsule(cx - k, cy - k, cx + k, cy + k, 3.5)
    return union(ring_shape, lambda x, y: max(bar(x, y), disc(x, y))), none


def pin_arrow():
    arrow = polygon(arrow_points((1, 1)))
    head = circle(40, 40, 7)
    needle = capsule(40, 46, 40, 60, 2.5)
    body = capsule(34, 40, 46, 40, 2.5)
    return union(arrow, head, needle, body), none


def cursors():
    arrow = polygon(arrow_points((1, 1)))
    small_arrow = polygon(arrow_points((10, 0), 0.8))
    cross_centre = (25, 22)
    cross = union(box(cross_centre[0] - 3, cross_centre[1] - 20, cross_centre[0] + 3, cross_centre[1] + 20),
                  box(cross_centre[0] - 20, cross_centre[1] - 3, cross_centre[0] + 20, cross_centre[1] + 3))
    ibeam = union(box(10, 3, 16, 35), box(4, 1, 22, 6), box(4, 32, 22, 37))
    selection = union(small_arrow, dashed_rect(26, 38, 60, 60, 6, 4))
    move = union(double_arrow((35, 33), 27, 0.0), double_arrow((35, 33), 27, math.pi / 2))
    size = double_arrow((30, 18), 25, math.pi / 4)
    arrowud = double_arrow((30, 23), 22, math.pi / 2)
    arrowlr = double_arrow((36, 16), 26, 0.0)
    hollow = ring(polygon(arrow_points((12, 2))), 2.6)
    pin = pin_arrow()
    return [
        ((1, 1), (arrow, none)),
        ((14, 22), hourglass()),
        ((25, 22), (cross, circle(cross_centre[0], cross_centre[1], 1.2))),
        ((13, 19), (ibeam, none)),
        ((19, 1), hand()),
        ((25, 18), no_sign()),
        ((8, 0), pen()),
        ((14, 5), eraser()),
        ((10, 0), (selection, none)),
        ((35, 33), (move, none)),
        ((30, 18), (size, none)),
        ((30, 23), (arrowud, none)),
        ((36, 16), (arrowlr, none)),
        ((10, 0), (hollow, none)),
        ((1, 1), pin),
        ((1, 1), pin),
    ]


def render(shape, marks):
    pixels = bytearray()
    step = 1.0 / SAMPLES
    for y in range(SIZE):
        for x in range(SIZE):
            coverage = 0
            white = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    px, py = x + (sx + 0.5) * step, y + (sy + 0.5) * step
                    d = shape(px, py)
                    if d < 0:
                        coverage += 1
                        if d < -OUTLINE and marks(px, py) >= 0:
                            white += 1
            alpha = round(255 * coverage / (SAMPLES * SAMPLES))
            grey = round(255 * white / coverage) if coverage else 0
            pixels += bytes((grey, grey, grey, alpha))
    return bytes(pixels)


def tga(pixels):
    # Uncompressed true-colour, 64 x 64, 32 bits, 8 alpha bits, rows from the top.
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, SIZE, SIZE, 32, 0x28)
    return header + pixels


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    target = os.path.join(root, "gui", "styles", "YStdCursorData.cpp")
    streams = []  # one zlib stream per distinct picture
    entries = []  # (hotspot, index of its stream)
    cache = {}
    for hotspot, (shape, marks) in cursors():
        key = (id(shape), id(marks))
        if key not in cache:
            cache[key] = len(streams)
            streams.append(zlib.compress(tga(render(shape, marks)), 9))
        entries.append((hotspot, cache[key]))
    out = ["// Generated by scripts/make-std-cursors.py; edit the script and run it again instead.",
           "#include \"gui/styles/YStdCursorData.h\"", "", "namespace", "{", ""]
    for i, data in enumerate(streams):
        out.append(f"const unsigned char kPicture{i}[] = {{")
        for start in range(0, len(data), 20):
            out.append("    " + ", ".join(f"0x{b:02x}" for b in data[start:start + 20]) + ",")
        out.append("};")
        out.append("")
    out += ["} // namespace", "", "const YStdCursorEntry kStdCursorTable[kStdCursorCount] = {"]
    for hotspot, i in entries:
        out.append(f"    {{{hotspot[0]}, {hotspot[1]}, {len(streams[i])}, 0, kPicture{i}}},")
    out.append("};")
    with open(target, "w", encoding="ascii") as f:
        f.write("\n".join(out) + "\n")
    print(f"wrote {target}: {sum(len(d) for d in streams)} bytes of zlib streams", file=sys.stderr)


if __name__ == "__main__":
    main()
