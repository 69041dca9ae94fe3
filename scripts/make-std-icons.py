#!/usr/bin/env python3
"""Draws the standard icon masks of the base style and writes gui/styles/YStdIconData.cpp.

Two sets of 138 coverage masks, 13 x 13 and 26 x 26, in the order of the standard icon names. Each
icon is a signed distance shape (the helpers of make-std-cursors.py) drawn in a 26-unit square and
sampled 4 x 4 a pixel at either size; the masks are stored as "MASK" streams inside zlib streams.
Names without a drawing (two that name outside services) get an empty entry, which the style hands out as an empty mask.

Run from the repository root: python3 scripts/make-std-icons.py
"""

import importlib.util
import math
import os
import re
import struct
import sys
import zlib

_here = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location("cursors", os.path.join(_here, "make-std-cursors.py"))
c = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(c)


def _icon_names():
    # The one list of the standard icon names is the C++ table that every reader looks names up in.
    path = os.path.join(_here, "..", "graphics", "names", "YStdNames.cpp")
    with open(path, encoding="utf-8") as source:
        text = source.read()
    table = text[text.index("kIconNames[138]"):]
    table = table[table.index("{") + 1:table.index("};")]
    return tuple(re.findall(r'"([^"]*)"', table))


NAMES = _icon_names()
assert len(NAMES) == 138


def rotate(points, angle):
    return c.transform([(x - 13, y - 13) for x, y in points], (13, 13), angle)


def chevron(angle, half):
    # Pointing right in local coordinates, turned by angle about the centre.
    pts = [(9, 4), (18, 13), (9, 22)]
    return c.union(c.capsule(*rotate(pts[:2], angle)[0], *rotate(pts[:2], angle)[1], half),
                   c.capsule(*rotate(pts[1:], angle)[0], *rotate(pts[1:], angle)[1], half))


def triangle(angle):
    return c.polygon(rotate([(8, 4), (20, 13), (8, 22)], angle))


def cross(half, reach):
    a, b = 13 - reach, 13 + reach
    return c.union(c.capsule(a, a, b, b, half), c.capsule(a, b, b, a, half))


def plus(half, reach):
    return c.union(c.capsule(13 - reach, 13, 13 + reach, 13, half), c.capsule(13, 13 - reach, 13, 13 + reach, half))


def frame(left, top, right, bottom, half):
    return c.ring(c.box(left + half, top + half, right - half, bottom - half), half)


def star(outer, inner):
    pts = []
    for i in range(10):
        r = outer if i % 2 == 0 else inner
        a = -math.pi / 2 + i * math.pi / 5
        pts.append((13 + r * math.cos(a), 14 + r * math.sin(a)))
    return c.polygon(pts)


def magnifier(extra):
    lens = c.ring(c.circle(11, 11, 6.5), 1.7)
    handle = c.capsule(16, 16, 23, 23, 2.2)
    return c.union(lens, handle, *extra)


def check():
    return c.union(c.capsule(5, 14, 10, 19, 2.2), c.capsule(10, 19, 21, 7, 2.2))


def shapes():
    right, down, left, up = 0.0, math.pi / 2, math.pi, -math.pi / 2
    drawn = {
        "left": chevron(left, 2.6), "right": chevron(right, 2.6), "up": chevron(up, 2.6), "down": chevron(down, 2.6),
        "leftthin": chevron(left, 1.2), "rightthin": chevron(right, 1.2), "upthin": chevron(up, 1.2),
        "downthin": chevron(down, 1.2),
        "righttriangle": triangle(right), "lefttriangle": triangle(left), "uptriangle": triangle(up),
        "downtriangle": triangle(down),
        "add": plus(2.2, 9), "delete": cross(2.2, 7.5), "minus": c.capsule(4, 13, 22, 13, 2.2),
        "mul": cross(1.8, 5.5), "div": c.union(c.capsule(5, 13, 21, 13, 1.8), c.circle(13, 6.5, 2.2), c.circle(13, 19.5, 2.2)),
        "close": cross(1.8, 8), "maximize": c.union(frame(4, 4, 22, 22, 1.3), c.box(4, 4, 22, 8)),
        "unmaximize": c.union(frame(8, 4, 22, 18, 1.3), frame(4, 8, 18, 22, 1.3), c.box(4, 8, 18, 11)),
        "minimize": c.box(5, 18, 21, 22),
        "ok": check(), "cancel": cross(2.2, 8),
        "play": c.polygon([(7, 4), (21, 13), (7, 22)]), "pause": c.union(c.box(6, 5, 11, 21), c.box(15, 5, 20, 21)),
        "record": c.circle(13, 13, 8), "stop": c.box(6, 6, 20, 20),
        "bullet1": c.circle(13, 13, 4.5), "bullet2": c.ring(c.circle(13, 13, 4), 1.3), "bullet3": c.box(9, 9, 17, 17),
        "checkboxoff": frame(3, 3, 23, 23, 1.3), "checkboxon": c.union(frame(3, 3, 23, 23, 1.3), check()),
        "checkboxgrayed": c.union(frame(3, 3, 23, 23, 1.3), c.box(8, 8, 18, 18)),
        "starfull": star(11, 4.5), "starempty": c.ring(star(10, 4.2), 1.2),
        "zoomin": magnifier([c.capsule(8, 11, 14, 11, 1.2), c.capsule(11, 8, 11, 14, 1.2)]),
        "zoomout": magnifier([c.capsule(8, 11, 14, 11, 1.2)]), "search": magnifier([]),
        "menu": c.union(c.box(4, 5, 22, 8), c.box(4, 11.5, 22, 14.5), c.box(4, 18, 22, 21)),
        "grid": c.union(frame(3, 3, 23, 23, 1.0), c.box(12.5, 3, 13.5, 23), c.box(3, 12.5, 23, 13.5)),
        "list": c.union(*[c.box(9, y, 23, y + 3) for y in (5, 11.5, 18)], *[c.box(3, y, 6, y + 3) for y in (5, 11.5, 18)]),
        "arrow": c.polygon([(p[0] * 0.5 + 6, p[1] * 0.5 + 1) for p in c.arrow_points((0, 0))]),
    }
    return drawn


def arc(cx, cy, r, half, start, end):
    # A ring segment from angle start to end (radians, clockwise on screen), round ends.
    def sdf(x, y):
        a = math.atan2(y - cy, x - cx)
        span = (end - start) % (2 * math.pi)
        rel = (a - start) % (2 * math.pi)
        if rel <= span:
            return abs(math.hypot(x - cx, y - cy) - r) - half
        ends = [(cx + r * math.cos(t), cy + r * math.sin(t)) for t in (start, end)]
        return min(math.hypot(x - ex, y - ey) for ex, ey in ends) - half
    return sdf


def speaker():
    return c.polygon([(3, 10), (8, 10), (14, 4), (14, 22), (8, 16), (3, 16)])


def heart():
    return c.union(c.circle(9, 10, 5.2), c.circle(17, 10, 5.2), c.polygon([(4.2, 11.5), (21.8, 11.5), (13, 22)]))


def gear():
    def sdf(x, y):
        a = math.atan2(y - 13, x - 13)
        r = math.hypot(x - 13, y - 13)
        outer = 9.5 if math.cos(8 * a) > 0 else 7.5
        return max(r - outer, 3.2 - r)
    return sdf


def more_shapes():
    up_arrow = c.polygon([(13, 3), (20, 11), (15.5, 11), (15.5, 17), (10.5, 17), (10.5, 11), (6, 11)])
    down_arrow = c.polygon([(13, 17), (20, 9), (15.5, 9), (15.5, 3), (10.5, 3), (10.5, 9), (6, 9)])
    bar = c.box(4, 20, 22, 23)
    folder = c.polygon([(3, 6), (10, 6), (12, 8), (23, 8), (23, 21), (3, 21)])
    return {
        "download": c.union(down_arrow, bar), "upload": c.union(up_arrow, bar),
        "export": c.union(c.polygon(rotate([(13, 3), (20, 11), (15.5, 11), (15.5, 17), (10.5, 17), (10.5, 11), (6, 11)], math.pi / 2)), c.box(3, 4, 6, 22)),
        "directory": folder, "load": folder,
        "directoryup": c.union(c.ring(folder, 1.2), c.polygon([(13, 10), (18, 15), (8, 15)]), c.box(11.5, 14, 14.5, 18)),
        "save": c.union(frame(3, 3, 23, 23, 1.4), c.box(8, 3, 18, 10), c.box(7, 15, 19, 23)),
        "eye": c.union(c.ring(c.polygon([(2, 13), (7, 7), (13, 5.5), (19, 7), (24, 13), (19, 19), (13, 20.5), (7, 19)]), 1.2), c.circle(13, 13, 3.5)),
        "duplicate": c.union(frame(3, 3, 17, 17, 1.3), c.box(9, 9, 23, 23)),
        "clipboardcopy": c.union(frame(3, 3, 17, 17, 1.3), frame(9, 9, 23, 23, 1.3)),
        "clipboardpaste": c.union(frame(4, 5, 22, 24, 1.3), c.box(9, 2, 17, 7)),
        "lock": c.union(c.box(5, 12, 21, 23), arc(13, 12, 5, 1.5, math.pi, 0)),
        "unlock": c.union(c.box(5, 12, 21, 23), arc(18, 8, 5, 1.5, math.pi, 0.0 - 0.3)),
        "undo": c.union(arc(13, 14, 7, 1.6, math.pi, math.pi / 2), c.polygon([(1.5, 12), (10.5, 12), (6, 18)])),
        "redo": c.union(arc(13, 14, 7, 1.6, math.pi / 2, 0), c.polygon([(15.5, 12), (24.5, 12), (20, 18)])),
        "repeat": c.union(arc(13, 13, 8, 1.6, -math.pi / 2, math.pi * 1.25), c.polygon([(13, 1.5), (19, 5), (13, 8.5)])),
        "reset": c.union(arc(13, 13, 8, 1.6, -math.pi / 2 + 0.4, -math.pi / 2), c.polygon([(13, 1.5), (7, 5), (13, 8.5)])),
        "sound": c.union(speaker(), arc(14, 13, 5, 1.2, -0.9, 0.9), arc(14, 13, 9, 1.2, -0.9, 0.9)),
        "mute": c.union(speaker(), c.capsule(17, 9, 23, 17, 1.3), c.capsule(17, 17, 23, 9, 1.3)),
        "start": c.union(c.box(4, 5, 8, 21), c.polygon([(9, 13), (21, 5), (21, 21)])),
        "nextsong": c.union(c.polygon([(4, 5), (17, 13), (4, 21)]), c.box(18, 5, 22, 21)),
        "prevsong": c.union(c.polygon([(22, 5), (9, 13), (22, 21)]), c.box(4, 5, 8, 21)),
        "rewindleft": c.union(c.polygon([(13, 5), (2, 13), (13, 21)]), c.polygon([(24, 5), (13, 13), (24, 21)])),
        "rewindright": c.union(c.polygon([(2, 5), (13, 13), (2, 21)]), c.polygon([(13, 5), (24, 13), (13, 21)])),
        "heartfull": heart(), "heartempty": c.ring(heart(), 1.2),
        "settings": gear(), "process": c.union(gear(), c.circle(13, 13, 1.5)),
        "clock": c.union(c.ring(c.circle(13, 13, 9.5), 1.3), c.capsule(13, 13, 13, 7, 1.3), c.capsule(13, 13, 17, 15, 1.3)),
        "user": c.union(c.circle(13, 8, 4.5), c.polygon([(4, 23), (6, 16), (10, 14), (16, 14), (20, 16), (22, 23)])),
        "bell": c.union(c.polygon([(6, 18), (7.5, 9), (10, 5.5), (16, 5.5), (18.5, 9), (20, 18), (22, 20), (4, 20)]), c.circle(13, 22, 2.2), c.circle(13, 4, 1.6)),
        "pin": c.union(c.circle(13, 9, 6), c.capsule(13, 14, 13, 24, 1.4)),
        "fullscreen": c.union(*[c.capsule(ax, ay, bx, by, 1.4) for ax, ay, bx, by in
                               ((4, 4, 10, 4), (4, 4, 4, 10), (22, 4, 16, 4), (22, 4, 22, 10),
                                (4, 22, 10, 22), (4, 22, 4, 16), (22, 22, 16, 22), (22, 22, 22, 16))]),
        "mail": c.union(frame(3, 6, 23, 20, 1.3), c.capsule(4, 7, 13, 14, 1.2), c.capsule(22, 7, 13, 14, 1.2)),
        "message": c.union(c.ring(c.box(4, 4, 22, 17), 1.3), c.polygon([(8, 17), (13, 17), (8, 22)])),
        "meters": c.union(c.box(4, 14, 8, 22), c.box(11, 8, 15, 22), c.box(18, 4, 22, 22)),
        "eq": c.union(*[c.capsule(x, 4, x, 22, 0.8) for x in (7, 13, 19)], c.box(4.5, 14, 9.5, 17), c.box(10.5, 7, 15.5, 10), c.box(16.5, 16, 21.5, 19)),
        "graph": c.union(c.capsule(3, 3, 3, 23, 1), c.capsule(3, 23, 23, 23, 1), c.capsule(5, 19, 11, 11, 1.3), c.capsule(11, 11, 15, 15, 1.3), c.capsule(15, 15, 22, 6, 1.3)),
        "swap": c.union(c.capsule(5, 9, 20, 9, 1.3), c.polygon([(23, 9), (18, 5), (18, 13)]), c.capsule(6, 17, 21, 17, 1.3), c.polygon([(3, 17), (8, 13), (8, 21)])),
        "link": c.union(c.ring(c.box(3, 9, 14, 17), 1.3), c.ring(c.box(12, 9, 23, 17), 1.3)),
        "signal": c.union(*[c.capsule(x, 13 - 8 * math.sin(i * 0.9), x + 2.5, 13 - 8 * math.sin((i + 1) * 0.9), 1.2) for i, x in enumerate(range(2, 22, 3))]),
        "keyboard": c.union(frame(2, 6, 24, 20, 1.2), *[c.box(x, 9, x + 2, 11) for x in (5, 9, 13, 17)], c.box(7, 15, 19, 17)),
        "collapse": c.union(triangle(math.pi / 2), c.box(4, 21, 22, 23)),
        "collapseh": c.union(triangle(0.0), c.box(21, 4, 23, 22)),
        "showpopup": c.union(frame(3, 3, 23, 23, 1.3), c.polygon([(8, 10), (18, 10), (13, 16)])),
        "parallel": c.union(c.capsule(4, 8, 22, 8, 1.4), c.capsule(4, 18, 22, 18, 1.4)),
        "serial": c.union(c.box(3, 9, 10, 17), c.box(16, 9, 23, 17), c.capsule(10, 13, 16, 13, 1.2)),
        "aim": c.union(c.ring(c.circle(13, 13, 7), 1.2), c.capsule(13, 2, 13, 9, 1.1), c.capsule(13, 17, 13, 24, 1.1), c.capsule(2, 13, 9, 13, 1.1), c.capsule(17, 13, 24, 13, 1.1)),
        "bypass": c.union(c.capsule(3, 18, 9, 18, 1.3), c.capsule(17, 18, 23, 18, 1.3), c.capsule(9, 18, 16, 10, 1.3)),
        "panic": c.union(c.ring(c.polygon([(13, 3), (24, 22), (2, 22)]), 1.2), c.capsule(13, 9, 13, 15, 1.4), c.circle(13, 19, 1.5)),
    }


def last_shapes():
    pencil = c.polygon([(3, 23), (5, 16), (17, 4), (22, 9), (10, 21)])
    lines = lambda ys, l, r: c.union(*[c.capsule(l, y, r, y, 1.2) for y in ys])
    return {
        "rotate-left": c.union(arc(13, 14, 8, 1.6, math.pi * 1.05, math.pi * 0.75), c.polygon([(1.5, 12), (10, 12), (5.5, 18)])),
        "rotate-right": c.union(arc(13, 14, 8, 1.6, math.pi * 0.25, -0.05), c.polygon([(16, 12), (24.5, 12), (20.5, 18)])),
        "report": c.union(c.ring(c.box(5, 3, 21, 23), 1.2), lines((8, 12, 16), 8, 18)),
        "reorder": c.union(lines((9, 17), 4, 22), c.polygon([(13, 1), (18, 5), (8, 5)]), c.polygon([(13, 25), (18, 21), (8, 21)])),
        "sort": c.union(c.capsule(4, 7, 22, 7, 1.3), c.capsule(4, 13, 17, 13, 1.3), c.capsule(4, 19, 11, 19, 1.3)),
        "sortdown": c.union(c.capsule(4, 7, 11, 7, 1.3), c.capsule(4, 13, 17, 13, 1.3), c.capsule(4, 19, 22, 19, 1.3)),
        "saveas": c.union(frame(3, 3, 19, 19, 1.3), c.box(7, 3, 15, 8), c.capsule(14, 23, 23, 14, 1.6)),
        "import": c.union(c.polygon(rotate([(13, 17), (20, 9), (15.5, 9), (15.5, 3), (10.5, 3), (10.5, 9), (6, 9)], -math.pi / 2)), c.box(20, 4, 23, 22)),
        "drive": c.union(c.ring(c.box(3, 8, 23, 19), 1.3), c.circle(18.5, 13.5, 1.6)),
        "enable": c.union(arc(13, 14, 8, 1.6, -math.pi / 2 + 0.6, -math.pi / 2 - 0.6), c.capsule(13, 3, 13, 12, 1.6)),
        "pencil": pencil, "selector": c.union(c.polygon([(3, 3), (3, 17), (7, 13), (10, 20), (13, 19), (10, 12), (15, 12)]), c.ring(c.box(14, 14, 23, 23), 0.9)),
        "eraser": c.union(c.polygon([(3, 17), (13, 7), (20, 14), (10, 24), (6, 24)]), c.ring(c.polygon([(13, 7), (17, 3), (24, 10), (20, 14)]), 1.1)),
        "hand": c.union(*[c.capsule(x, top, x, 16, 1.9) for x, top in ((7, 8), (11, 4), (15, 4), (19, 7))], c.box(5, 14, 21, 21), c.capsule(4, 16, 2, 11, 1.8)),
        "snaphorizontal": c.union(c.capsule(3, 13, 23, 13, 1.0), c.box(5, 6, 10, 13), c.box(15, 13, 20, 20)),
        "snapvertical": c.union(c.capsule(13, 3, 13, 23, 1.0), c.box(6, 5, 13, 10), c.box(13, 15, 20, 20)),
        "fadeout": c.polygon([(3, 5), (23, 21), (3, 21)]), "fadein": c.polygon([(3, 21), (23, 5), (23, 21)]),
        "input": c.union(c.capsule(2, 13, 13, 13, 1.4), c.polygon([(17, 13), (11, 8), (11, 18)]), c.ring(c.box(17, 6, 24, 20), 1.1)),
        "output": c.union(c.ring(c.box(2, 6, 9, 20), 1.1), c.capsule(9, 13, 19, 13, 1.4), c.polygon([(24, 13), (18, 8), (18, 18)])),
        "sidechain": c.union(c.capsule(3, 9, 23, 9, 1.3), c.capsule(13, 9, 13, 20, 1.3), c.circle(13, 20, 2.8)),
        "invertphase": c.union(c.ring(c.circle(13, 13, 7), 1.3), c.capsule(6, 20, 20, 6, 1.3)),
        "zoomdefault": magnifier([c.box(8, 8, 14, 14)]),
        "feedback": c.union(c.capsule(3, 17, 23, 17, 1.3), arc(13, 14, 6, 1.3, math.pi, 0), c.polygon([(19, 14), (22, 10), (15, 10)])),
        "www": c.union(c.ring(c.circle(13, 13, 9.5), 1.2), c.capsule(4, 13, 22, 13, 1.0), c.ring(c.polygon([(13, 3.5), (17, 13), (13, 22.5), (9, 13)]), 1.0)),
        "phone": c.union(c.ring(c.box(8, 2, 18, 24), 1.3), c.circle(13, 20.5, 1.3)),
        "video": c.union(c.box(3, 8, 17, 19), c.polygon([(17, 13), (23, 8), (23, 19)])),
        "audio": c.union(c.circle(8, 19, 3.6), c.circle(18, 17, 3.6), c.capsule(11.2, 19, 11.2, 6, 1.1), c.capsule(21.2, 17, 21.2, 4, 1.1), c.capsule(11.2, 6, 21.2, 4, 1.5)),
        "midi": c.union(c.ring(c.circle(13, 13, 9.5), 1.3), *[c.circle(13 + 5.5 * math.cos(a), 13 + 5.5 * math.sin(a), 1.5) for a in (math.pi, math.pi * 1.25, math.pi * 1.5, math.pi * 1.75, 0.0)]),
        "youtube": c.union(c.ring(c.box(2, 5, 24, 21), 1.5), c.polygon([(10, 9), (17, 13), (10, 17)])),
        "thumbup": c.union(c.box(3, 11, 7, 22), c.polygon([(9, 11), (13, 3), (15, 4), (14, 10), (22, 10), (21, 22), (9, 22)])),
        "thumbdown": c.union(c.box(3, 4, 7, 15), c.polygon([(9, 15), (13, 23), (15, 22), (14, 16), (22, 16), (21, 4), (9, 4)])),
        "presets": c.union(c.ring(c.box(3, 3, 23, 23), 1.2), lines((8, 13, 18), 12, 20), *[c.circle(7, y, 1.4) for y in (8, 13, 18)]),
        "randomize": c.union(c.ring(c.box(3, 3, 23, 23), 1.3), *[c.circle(x, y, 1.8) for x, y in ((8, 8), (13, 13), (18, 18), (18, 8), (8, 18))]),
        "analyse": c.union(c.capsule(3, 23, 23, 23, 1.0), *[c.box(x, 23 - h, x + 3, 23) for x, h in ((4, 6), (8, 12), (12, 17), (16, 10), (20, 5))]),
        "normalize": c.union(c.capsule(3, 4, 23, 4, 1.0), *[c.box(x, 5, x + 3, 22) for x in (5, 11, 17)]),
        "dragndrop": c.union(c.ring(c.box(3, 3, 16, 16), 1.0), c.polygon([(10, 10), (10, 24), (14, 20), (17, 25), (19, 24), (16, 19), (22, 19)])),
        "tap": c.union(c.circle(13, 9, 4.5), c.ring(c.circle(13, 9, 8), 1.0), c.capsule(13, 13, 13, 24, 2.0)),
        "layout": c.union(frame(3, 3, 23, 23, 1.2), c.box(10, 3, 11.5, 23), c.box(10, 12, 23, 13.5)),
        "morphing": c.union(c.circle(8, 13, 5), c.ring(c.box(14, 8, 24, 18), 1.2), c.capsule(11, 13, 16, 13, 1.0)),
        "network": c.union(c.circle(13, 5, 3), c.circle(5, 21, 3), c.circle(21, 21, 3), c.capsule(13, 5, 5, 21, 1.0), c.capsule(13, 5, 21, 21, 1.0), c.capsule(5, 21, 21, 21, 1.0)),
        "metervu": c.union(arc(13, 20, 10, 1.2, math.pi, 0), c.capsule(13, 20, 19, 11, 1.3), c.circle(13, 20, 2.0)),
        "help": c.union(c.ring(c.circle(13, 13, 10.5), 1.2), arc(13, 10, 3.8, 1.5, math.pi, math.pi * 0.5),
                        c.capsule(13, 13.8, 13, 15.5, 1.5), c.circle(13, 19.6, 1.6)),
        "stepsequencer": c.union(*[c.box(3 + 6 * i, 3 + 6 * j, 7 + 6 * i, 7 + 6 * j) if (i + j) % 2 == 0 else c.ring(c.box(3 + 6 * i, 3 + 6 * j, 7 + 6 * i, 7 + 6 * j), 0.6) for i in range(4) for j in range(4)]),
    }


def mask_stream(shape, side):
    step = 1.0 / c.SAMPLES
    unit = 26.0 / side
    data = bytearray()
    for y in range(side):
        for x in range(side):
            hits = 0
            for sy in range(c.SAMPLES):
                for sx in range(c.SAMPLES):
                    if shape((x + (sx + 0.5) * step) * unit, (y + (sy + 0.5) * step) * unit) < 0:
                        hits += 1
            data.append(round(255 * hits / (c.SAMPLES * c.SAMPLES)))
    return b"MASK" + struct.pack("<iiii", side, side, 0, 0) + bytes(data)


def main():
    root = os.path.dirname(_here)
    target = os.path.join(root, "gui", "styles", "YStdIconData.cpp")
    drawn = shapes()
    drawn.update(more_shapes())
    drawn.update(last_shapes())
    unknown = set(drawn) - set(NAMES)
    assert not unknown, unknown
    out = ["// Generated by scripts/make-std-icons.py; edit the script and run it again instead.",
           "#include \"gui/styles/YStdIconData.h\"", "", "namespace", "{", ""]
    tables = {}
    total = 0
    for label, side in (("Small", 13), ("Large", 26)):
        rows = []
        for i, name in enumerate(NAMES):
            if name not in drawn:
                rows.append(f"    {{0, nullptr}}, // {name}")
                continue
            data = zlib.compress(mask_stream(drawn[name], side), 9)
            total += len(data)
            out.append(f"const unsigned char k{label}{i}[] = {{ // {name}")
            for start in range(0, len(data), 20):
                out.append("    " + ", ".join(f"0x{b:02x}" for b in data[start:start + 20]) + ",")
            out.append("};")
            rows.append(f"    {{{len(data)}, k{label}{i}}}, // {name}")
        tables[label] = rows
    out += ["", "} // namespace", ""]
    for label, side in (("Small", 13), ("Large", 26)):
        out.append(f"const YStdIconEntry kStdIcons{label}[kStdIconCount] = {{")
        out += tables[label]
        out += ["};", ""]
    with open(target, "w", encoding="ascii") as f:
        f.write("\n".join(out))
    print(f"wrote {target}: {len(drawn)} of 138 icons, {total} bytes of zlib streams", file=sys.stderr)


if __name__ == "__main__":
    main()
