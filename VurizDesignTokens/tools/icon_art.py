#!/usr/bin/env python3
"""Draws the design system's icons as 24-point SVG documents.

An icon is a body (closed shapes: stroked in the outline style, filled in the "-fill" style),
details (strokes on the body; in the filled style they are cut out of it, so the icon keeps its
shape when tinted), cuts (always cut out: the gap around a badge or a slash) and overlays (drawn
on top: badges, slashes). Letters and digits come from a small stroke alphabet, so no font is
needed to draw an icon. `draw(raw_value)` returns the SVG text of an icon this module knows, or
None; icons drawn by hand live beside the module's resources and take precedence.

Usage: icon_art.py out_dir raw_value...   (writes <raw_value>.svg files, for looking at them)
"""
import math
import os
import sys

SW = 2  # stroke width of the outline style

# ---------------------------------------------------------------------------------------------
# Path helpers (all coordinates in the 24 × 24 box)


def circle(cx, cy, r):
    return f"M{cx - r:g} {cy:g}A{r:g} {r:g} 0 1 0 {cx + r:g} {cy:g}A{r:g} {r:g} 0 1 0 {cx - r:g} {cy:g}Z"


def ellipse(cx, cy, rx, ry):
    return f"M{cx - rx:g} {cy:g}A{rx:g} {ry:g} 0 1 0 {cx + rx:g} {cy:g}A{rx:g} {ry:g} 0 1 0 {cx - rx:g} {cy:g}Z"


def rect(x, y, w, h, r=0):
    if r <= 0:
        return f"M{x:g} {y:g}H{x + w:g}V{y + h:g}H{x:g}Z"
    return (f"M{x + r:g} {y:g}H{x + w - r:g}A{r:g} {r:g} 0 0 1 {x + w:g} {y + r:g}V{y + h - r:g}"
            f"A{r:g} {r:g} 0 0 1 {x + w - r:g} {y + h:g}H{x + r:g}A{r:g} {r:g} 0 0 1 {x:g} {y + h - r:g}"
            f"V{y + r:g}A{r:g} {r:g} 0 0 1 {x + r:g} {y:g}Z")


def poly(*points, closed=True):
    d = "M" + "L".join(f"{x:g} {y:g}" for x, y in points)
    return d + ("Z" if closed else "")


def line(x1, y1, x2, y2):
    return f"M{x1:g} {y1:g}L{x2:g} {y2:g}"


def dot(x, y):
    return f"M{x:g} {y:g}h0.01"


def arc(cx, cy, r, start_deg, end_deg, clockwise=True):
    """An arc about (cx, cy) from start to end (degrees, 0 = up, growing clockwise)."""
    def at(deg):
        t = math.radians(deg)
        return cx + r * math.sin(t), cy - r * math.cos(t)
    sx, sy = at(start_deg)
    ex, ey = at(end_deg)
    sweep = (end_deg - start_deg) % 360 if clockwise else (start_deg - end_deg) % 360
    large = 1 if sweep > 180 else 0
    return f"M{sx:.2f} {sy:.2f}A{r:g} {r:g} 0 {large} {1 if clockwise else 0} {ex:.2f} {ey:.2f}"


def arrow_head(x, y, deg, size=3.2):
    """An open arrow head with its tip at (x, y) pointing towards `deg` (0 = up, clockwise)."""
    t = math.radians(deg)
    dx, dy = math.sin(t), -math.cos(t)
    px, py = -dy, dx
    bx, by = x - dx * size, y - dy * size
    return poly((bx + px * size, by + py * size), (x, y), (bx - px * size, by - py * size), closed=False)


def circular_arrow(cx, cy, r, start, end, clockwise=True, head=3):
    """An arc with an arrow head at its end, tangent to the arc."""
    t = math.radians(end)
    ex, ey = cx + r * math.sin(t), cy - r * math.cos(t)
    direction = end + (90 if clockwise else -90)
    return [arc(cx, cy, r, start, end, clockwise), arrow_head(ex, ey, direction, head)]


# The stroke alphabet: each glyph in a 10 × 14 box (baseline at 14; lower case from 5 to 14).
GLYPHS = {
    "0": "M5 0C1.5 0 0 3 0 7S1.5 14 5 14S10 11 10 7S8.5 0 5 0Z",
    "1": "M2 3L6 0V14M2 14H10",
    "2": "M0.5 3.5C1 1 3 0 5 0C8 0 10 2 9.5 4.5C9 7 0 11 0 14H10",
    "3": "M0.5 2C2 0.5 3.5 0 5 0C8 0 9.5 1.5 9.5 3.5C9.5 5.5 7.5 6.7 4.5 6.7C8 6.7 10 8 10 10.3C10 12.7 8 14 5 14"
         "C3 14 1.3 13.3 0 12",
    "4": "M7.5 14V0L0 10H10",
    "5": "M9 0H1.5L0.8 6.3C2 5.5 3.3 5.2 5 5.2C8 5.2 10 7 10 9.6C10 12.3 8 14 5 14C3 14 1.2 13.3 0 12",
    "6": "M8.5 1C7.5 0.3 6.3 0 5 0C2 0 0 3 0 8C0 12 2 14 5 14C8 14 10 12 10 9.5C10 7 8 5.3 5.2 5.3C2.5 5.3 0.5 7 0 8.5",
    "7": "M0 0H10L3.5 14",
    "8": "M5 6.5C2.3 6.5 0.8 5.2 0.8 3.3C0.8 1.3 2.5 0 5 0S9.2 1.3 9.2 3.3C9.2 5.2 7.7 6.5 5 6.5Z"
         "M5 6.5C8 6.5 10 8 10 10.2C10 12.5 8 14 5 14S0 12.5 0 10.2C0 8 2 6.5 5 6.5Z",
    "9": "M1.5 13C2.5 13.7 3.7 14 5 14C8 14 10 11 10 6C10 2 8 0 5 0C2 0 0 2 0 4.5C0 7 2 8.7 4.8 8.7C7.5 8.7 9.5 7 10 5.5",
    "A": "M0 14L5 0L10 14M2 8.5H8",
    "a": "M1 6.5C2 5.4 3.3 5 4.8 5C7.3 5 9 6.3 9 8.5V14M9 9.6C7.5 9.3 5.5 9.3 4 9.6C1.5 10.1 0.5 11 0.5 12.2"
         "C0.5 13.3 1.5 14 3.3 14C5.8 14 8 12.8 9 11",
    "b": "M0.5 0V14M0.5 9.5C0.5 6.8 2.5 5 5 5C7.8 5 9.5 7 9.5 9.5S7.8 14 5 14C2.5 14 0.5 12.2 0.5 9.5",
    "c": "M9 6.5C8 5.5 6.7 5 5.2 5C2.3 5 0.5 7 0.5 9.5S2.3 14 5.2 14C6.7 14 8 13.5 9 12.5",
    "e": "M0.7 9.5H9.3C9.3 7 7.5 5 5 5C2.5 5 0.7 7 0.7 9.5S2.5 14 5.2 14C6.7 14 8 13.5 9 12.5",
    "f": "M8 0.8C7.4 0.3 6.7 0 5.8 0C4 0 3 1.2 3 3V14M0.5 5.5H7.5",
    "i": "M5 6V14M5 2.2V2.3",
    "n": "M1 5V14M1 8.5C1 6.3 2.7 5 4.8 5C7.3 5 9 6.3 9 8.8V14",
    "G": "M9.5 2C8.5 0.7 7 0 5.2 0C2 0 0 3 0 7S2 14 5.2 14C8 14 10 12.3 10 9V7.5H5.5",
    "K": "M1 0V14M9.5 0L1 8.5M4 5.5L9.5 14",
    "L": "M1 0V14H9",
    "X": "M0.5 0L9.5 14M9.5 0L0.5 14",
    "Z": "M0.5 0H9.5L0.5 14H9.5",
    "?": "M1 3.5C1.5 1.3 3.2 0 5.2 0C7.8 0 9.5 1.6 9.5 3.8C9.5 6.8 5 7.3 5 10M5 13.6V13.7",
    "!": "M5 0V9.5M5 13.6V13.7",
    "/": "M2 14L8 0",
    "中": "M1 3H9V9.5H1ZM5 0V14",
    "ア": "M0.5 1.5H9.5C9.5 4 8 5.5 6 6.5M5 4V8C5 11 3.5 13 1 14",
    "가": "M0.5 1.5H5.5C5.5 7 3.5 11 0.5 13.5M8 0V14M8 6.5H10",
    "文": "M5 0V2M0.5 2.5H9.5M2.5 4.5C4 8.5 6.5 12 9.5 14M7.5 4.5C6 8.5 3.5 12 0.5 14",
}


def glyph(ch, x, y, height, width=None):
    """A glyph scaled to `height` with its top-left corner at (x, y); returns a transformed path."""
    s = height / 14
    sx = (width / 10) if width else s
    return ("G", x, y, (sx, s), GLYPHS[ch])


# ---------------------------------------------------------------------------------------------
# Icon model


class Icon:
    def __init__(self, body=(), details=(), cuts=(), overlays=(), filled_overlays=(), detail_width=SW,
                 front=()):
        self.body = list(body)
        # Shapes in front of the body: drawn after it in the same style, with a gap cut around them.
        self.front = list(front)
        self.details = list(details)
        self.cuts = list(cuts) + [c for shape in self.front for c in (("F", shape), ("S", shape, SW + 2.4))]
        self.overlays = list(overlays)
        self.filled_overlays = list(filled_overlays)
        self.detail_width = detail_width

    def badge(self, kind, cx=18, cy=6, r=4.5):
        """Adds a badge at the top-right corner, cut free of the body."""
        self.cuts.append(("F", circle(cx, cy, r + 1.6)))
        marks = {
            "plus": [line(cx - 2.6, cy, cx + 2.6, cy), line(cx, cy - 2.6, cx, cy + 2.6)],
            "check": [poly((cx - 2.6, cy), (cx - 0.6, cy + 2), (cx + 2.8, cy - 2), closed=False)],
            "question": [glyph("?", cx - 2.3, cy - 3.6, 7.2, 4.6)],
            "sparkle": [sparkle_path(cx, cy, 4.2)],
            "search": [circle(cx - 0.8, cy - 0.8, 2.6), line(cx + 1.2, cy + 1.2, cx + 3.4, cy + 3.4)],
            "heart": [heart_path(cx, cy + 0.4, 3.6)],
            "heart-fill": [heart_path(cx, cy + 0.4, 3.6)],
        }[kind]
        if kind in ("sparkle", "heart-fill"):
            self.filled_overlays.extend(marks)
        else:
            self.overlays.extend(marks)
        return self

    def slash(self):
        """Adds a slash from the top-left to the bottom-right corner, cut free of the body."""
        self.cuts.append(("S", line(3.5, 2, 22, 20.5), SW + 2.6))
        self.overlays.append(line(3, 3, 21, 21))
        return self


def sparkle_path(cx, cy, r):
    k = r * 0.28
    return (f"M{cx:g} {cy - r:g}Q{cx + k:g} {cy - k:g} {cx + r:g} {cy:g}Q{cx + k:g} {cy + k:g} {cx:g} {cy + r:g}"
            f"Q{cx - k:g} {cy + k:g} {cx - r:g} {cy:g}Q{cx - k:g} {cy - k:g} {cx:g} {cy - r:g}Z")


def heart_path(cx, cy, r):
    return (f"M{cx:g} {cy + r:g}C{cx - r * 2.2:g} {cy - r * 0.2:g} {cx - r * 0.9:g} {cy - r * 1.9:g} {cx:g} {cy - r * 0.55:g}"
            f"C{cx + r * 0.9:g} {cy - r * 1.9:g} {cx + r * 2.2:g} {cy - r * 0.2:g} {cx:g} {cy + r:g}Z")


def render_path(item):
    """Returns (d, transform) for a path item."""
    if isinstance(item, tuple) and item[0] == "G":
        _, x, y, (sx, sy), d = item
        return d, f"translate({x:g} {y:g}) scale({sx:.4f} {sy:.4f})", max(sx, sy)
    return item, None, 1


def stroke_el(item, colour, width):
    d, transform, scale = render_path(item)
    t = f' transform="{transform}"' if transform else ""
    return (f'<path d="{d}"{t} fill="none" stroke="{colour}" stroke-width="{width / scale:.3f}" '
            'stroke-linecap="round" stroke-linejoin="round"/>')


def fill_el(item, colour):
    d, transform, _ = render_path(item)
    t = f' transform="{transform}"' if transform else ""
    return f'<path d="{d}"{t} fill="{colour}"/>'


# ---------------------------------------------------------------------------------------------
# Shapes shared by several icons

BUBBLE = "M5 4H19A2 2 0 0 1 21 6V15A2 2 0 0 1 19 17H10L6 20.5V17H5A2 2 0 0 1 3 15V6A2 2 0 0 1 5 4Z"
BUBBLE_SQUARE = "M3 4H21V17H10L6 20.5V17H3Z"
BUBBLE_ROUND = "M12 3.5C17 3.5 20.5 6.7 20.5 10.75C20.5 14.8 17 18 12 18C10.9 18 9.9 17.85 9 17.6L4.5 20L5.6 16C4.3 14.6 3.5 12.8 3.5 10.75C3.5 6.7 7 3.5 12 3.5Z"
BOOK_OPEN = "M12 6.5C9.5 4.8 6.5 4.3 3 4.5V18.5C6.5 18.3 9.5 18.8 12 20.5C14.5 18.8 17.5 18.3 21 18.5V4.5C17.5 4.3 14.5 4.8 12 6.5Z"
PERSON_HEAD = circle(12, 7.5, 4)
PERSON_BODY = "M4 21C4 16.5 7.5 13.5 12 13.5C16.5 13.5 20 16.5 20 21Z"
BELL = "M6 16.5V11A6 6 0 0 1 18 11V16.5L20 18.5H4Z"
LOCK_BODY = rect(4.5, 10.5, 15, 10.5, 2.5)
DOC = "M6 3H14L19 8V21H6Z"
ENVELOPE = rect(3, 5.5, 18, 13, 2)
FLAG = "M5 4C8 2.5 10 5.5 13 4.5C15 3.8 17 3.5 19 4.5V13C17 12 15 12.3 13 13C10 14 8 11 5 12.5Z"
CALENDAR = rect(3.5, 5, 17, 15.5, 2.5)
MIC = rect(9, 3, 6, 11, 3)
SPEAKER = "M4 9H7.5L12 5V19L7.5 15H4Z"
PUZZLE = ("M5 7H9C9 4 12.5 4 12.5 7H16.5V11C19.5 11 19.5 14.5 16.5 14.5V19H12.5C12.5 16 9 16 9 19H5V14.5"
          "C8 14.5 8 11 5 11Z")
LIGHTBULB = "M9 17V15.5C7 14.2 5.5 12.3 5.5 9.8A6.5 6.5 0 0 1 18.5 9.8C18.5 12.3 17 14.2 15 15.5V17Z"
TAG = "M3.5 3.5H11.5L20.5 12.5L12.5 20.5L3.5 11.5Z"
CROWN = "M3.5 8L8 12L12 5L16 12L20.5 8L19 18.5H5Z"
DIAMOND = "M7 4H17L21 9.5L12 20.5L3 9.5Z"
TV = rect(2.5, 5.5, 19, 12.5, 2.5)
KEYBOARD = rect(2.5, 6, 19, 12.5, 2.5)
CLIPBOARD = rect(5, 4.5, 14, 17, 2.5)
HAND = (rect(7, 10.5, 10.5, 10, 4.5) + rect(7, 5.5, 2.6, 9, 1.3) + rect(9.9, 3.5, 2.6, 10, 1.3)
        + rect(12.8, 4, 2.6, 10, 1.3) + rect(15.7, 6, 2.4, 8.5, 1.2)
        + "M7.5 15L4 11.2C3.2 10.3 4.2 8.9 5.3 9.6L8.5 12.5Z")
THUMB = ("M7.5 11L11 3.8C12.6 3.8 13.5 4.9 13.3 6.5L12.8 9.5H18.5C19.8 9.5 20.7 10.7 20.4 12L18.8 18.5"
         "C18.5 19.6 17.6 20.3 16.5 20.3H7.5ZM3 11H6V20.3H3Z")


# ---------------------------------------------------------------------------------------------
# The catalogue: raw value (without prefix) → (Icon builder, filled)


def numbers(n):
    return Icon([], [glyph(str(n), 7, 4, 16, 10)], detail_width=2.2)


def letter_tile(chars, height=10, width=None, shape=None, pad=0):
    shape = shape or rect(3, 3, 18, 18, 4.5)
    items = []
    w = width or height * 10 / 14
    total = len(chars) * w + (len(chars) - 1) * 1.2
    x = 12 - total / 2
    for ch in chars:
        items.append(glyph(ch, x, 12 - height / 2 + pad, height, w))
        x += w + 1.2
    return Icon([shape], items, detail_width=1.8)


def person_wave(auto):
    icon = Icon([circle(9, 7.5, 3.5), "M2.5 20.5C2.5 16.5 5.5 13.5 9 13.5C12.5 13.5 15.5 16.5 15.5 20.5Z"],
                overlays=[arc(15, 8.5, 3.5, 30, 150), arc(15, 8.5, 6.5, 35, 145)])
    if auto:
        icon.overlays = [thin(glyph("A", 15.5, 4, 9.5, 7), 1.8)]
    return icon


def speaker_slash():
    return Icon([SPEAKER], overlays=[arc(12.5, 12, 4, 45, 135), arc(12.5, 12, 7.5, 40, 140)]).slash()


def person(head=PERSON_HEAD, body=PERSON_BODY):
    return Icon([head, body])


def build():
    c = {}

    def add(name, make, fill_too=True):
        c[name] = (make, False)
        if fill_too:
            c[name + "-fill"] = (make, True)

    c["ai-message"] = (lambda: Icon([BUBBLE], [], filled_overlays=[sparkle_path(10, 10.5, 4), sparkle_path(15.5, 7.8, 2)]),
                       False)
    add("airplane", lambda: Icon(["M12 2.5C13 2.5 13.5 3.5 13.5 5V9.5L21 14V16L13.5 13.5V18L16 20V21.5L12 20.5L8 21.5V20"
                                  "L10.5 18V13.5L3 16V14L10.5 9.5V5C10.5 3.5 11 2.5 12 2.5Z"]))
    c["alphabet-a"] = (lambda: Icon([], [glyph("A", 6, 4, 16, 12)], detail_width=2.2), False)
    c["alphabet-aa"] = (lambda: Icon([], [glyph("A", 2, 5, 14, 10), glyph("a", 13.5, 3.5, 15.5, 8.5)],
                                     detail_width=2), False)
    c["alphabet-abc"] = (lambda: Icon([], [glyph("a", 1, 5, 13, 6.2), glyph("b", 8.8, 5, 13, 6.4),
                                           glyph("c", 16.5, 5, 13, 6.2)], detail_width=1.8), False)

    # Arrows and motion
    def five(filled_disc):
        def make():
            if filled_disc:
                return Icon([circle(12, 12, 9.5)], [glyph("5", 9.3, 7.5, 9, 5.6)])
            return Icon([], [glyph("5", 9.3, 8, 8.5, 5.4)],
                        overlays=circular_arrow(12, 12, 8.5, 330, 270, True, 2.8))
        return make
    c["5-arrow-clockwise"] = (five(False), False)
    c["5-arrow-clockwise-1"] = (five(True), True)
    c["arrow-0-clockwise"] = (lambda: Icon(overlays=circular_arrow(12, 12.5, 8, 10, 330, True)), False)
    c["arrow-0-counterclockwise"] = (lambda: Icon(overlays=circular_arrow(12, 12.5, 8, 350, 30, False)), False)
    c["arrow-45-clockwise"] = (lambda: Icon(overlays=circular_arrow(12, 15, 8, 270, 80, True)), False)
    c["arrow-45-counterclockwise"] = (lambda: Icon(overlays=circular_arrow(12, 15, 8, 90, 280, False)), False)

    def double_arrow(left_first, triangles):
        def make():
            y1, y2 = 8, 16
            top_dir, bottom_dir = (-1, 1) if left_first else (1, -1)
            items, fills = [], []
            for y, d in ((y1, top_dir), (y2, bottom_dir)):
                tip = 4 if d < 0 else 20
                tail = 20 if d < 0 else 4
                if triangles:
                    base = tip - d * 4.5
                    items.append(line(tail, y, base, y))
                    fills.append(poly((tip, y), (base, y - 3.2), (base, y + 3.2)))
                else:
                    items.append(line(tail, y, tip, y))
                    items.append(arrow_head(tip, y, 270 if d < 0 else 90, 3.2))
            return Icon(overlays=items, filled_overlays=fills)
        return make
    c["arrow-left-arrow-right-triangle"] = (double_arrow(True, True), False)
    c["arrow-right-arrow-left-triangle"] = (double_arrow(False, True), False)
    c["arrow-right-arrow-left"] = (double_arrow(False, False), False)
    c["arrow-retry-mistake"] = (lambda: Icon([], [line(9.5, 9.5, 14.5, 14.5), line(14.5, 9.5, 9.5, 14.5)],
                                             overlays=circular_arrow(12, 12, 8.5, 330, 40, False, 2.8)), False)
    c["arrow-up-dashed-circle"] = (lambda: Icon(overlays=[line(12, 17, 12, 7.5), arrow_head(12, 7, 0, 3.5)]
                                                + [arc(12, 12, 9, a, a + 20) for a in range(0, 360, 36)]), False)
    c["download"] = (lambda: Icon(overlays=[line(12, 3.5, 12, 14.5), arrow_head(12, 15, 180, 4.5),
                                            poly((4, 15), (4, 20), (20, 20), (20, 15), closed=False)]), False)
    c["external-link"] = (lambda: Icon(overlays=[poly((11, 5), (5, 5), (5, 19), (19, 19), (19, 13), closed=False),
                                                 line(11, 13, 20, 4), poly((14, 4), (20, 4), (20, 10), closed=False)]),
                          False)
    c["exit"] = (lambda: Icon(overlays=[poly((12, 4), (5, 4), (5, 20), (12, 20), closed=False), line(9.5, 12, 20, 12),
                                        arrow_head(20.5, 12, 90, 3.5)]), False)
    c["nodes-arrow"] = (lambda: Icon([circle(5.5, 12, 2.5), circle(18.5, 5.5, 2.5), circle(18.5, 18.5, 2.5)],
                                     overlays=[line(8, 11, 14.5, 7.2), line(8, 13, 14.5, 16.8),
                                               arrow_head(15.8, 6.6, 62, 2.6), arrow_head(15.8, 17.4, 118, 2.6)]), False)

    # Assessment and text
    c["assess-error"] = (lambda: Icon(overlays=[line(4, 6, 20, 6), line(4, 11, 14, 11),
                                                poly((4, 17), (6, 15), (8, 17), (10, 15), (12, 17), (14, 15), (16, 17),
                                                     (18, 15), (20, 17), closed=False)]), False)
    c["assess-paraphrase"] = (lambda: Icon(overlays=[line(4, 6, 20, 6), line(4, 11, 12, 11)]
                                           + circular_arrow(17, 15.5, 4, 200, 110, True, 2.5)
                                           + [line(4, 16, 9, 16)]), False)
    c["asterisk"] = (lambda: Icon(overlays=[line(12, 4, 12, 20), line(5, 8, 19, 16), line(19, 8, 5, 16)]), False)
    add("attention", lambda: Icon(["M12 3.5L21.5 20H2.5Z"], [line(12, 9.5, 12, 14), dot(12, 17)]))
    add("bag", lambda: Icon(["M4.5 8.5H19.5L18.5 21H5.5Z"], overlays=[arc(12, 8.5, 4, 270, 90)]))
    add("bell-ring", lambda: Icon([BELL], [arc(12, 19.5, 2, 90, 270)],
                                  overlays=[arc(12, 11, 9.5, 300, 330), arc(12, 11, 9.5, 30, 60)]))
    c["bell-fill"] = (lambda: Icon([BELL], [], overlays=[arc(12, 19.5, 2, 90, 270)]), True)
    add("bg-circle", lambda: Icon([circle(12, 12, 9)]))
    add("bg-hexagon", lambda: Icon([poly((12, 2.5), (20.5, 7.25), (20.5, 16.75), (12, 21.5), (3.5, 16.75), (3.5, 7.25))]))
    add("bg-square", lambda: Icon([rect(3.5, 3.5, 17, 17, 4)]))
    c["bolt"] = (lambda: Icon(["M13.5 2.5L5 13.5H11L10 21.5L19 10H13Z"]), False)
    c["bolt-1"] = (lambda: Icon([circle(12, 12, 9.5)], ["M13 5.5L7.5 13H11.5L10.8 18.5L16.5 11H12.3Z"]), True)
    add("book-closed", lambda: Icon(["M7 3H19.5V21H7A2.5 2.5 0 0 1 4.5 18.5V5.5A2.5 2.5 0 0 1 7 3Z"],
                                    [line(8.5, 3.5, 8.5, 20.5), line(11.5, 8, 16.5, 8)]))
    c["book-open-fill"] = (lambda: Icon([BOOK_OPEN], [line(12, 6.5, 12, 20.5)]), True)
    add("book-open-person", lambda: Icon(["M12 10.5C9.8 9.3 7 9 4 9.2V19.5C7 19.3 9.8 19.6 12 21C14.2 19.6 17 19.3 20 19.5V9.2"
                                          "C17 9 14.2 9.3 12 10.5Z", circle(12, 4.8, 2.8)], [line(12, 10.5, 12, 21)]))
    add("book-open-search", lambda: Icon([BOOK_OPEN], [line(12, 6.5, 12, 20.5)]).badge("search"))
    add("book-open-sparkle", lambda: Icon([BOOK_OPEN], [line(12, 6.5, 12, 20.5)]).badge("sparkle"))
    add("briefcase", lambda: Icon([rect(3, 7.5, 18, 12.5, 2.5)], [line(3, 12.5, 21, 12.5)],
                                  overlays=[poly((9, 7.5), (9, 4.5), (15, 4.5), (15, 7.5), closed=False)]))
    add("bubble-2", lambda: Icon(["M3 4H14V11.5H8L5 14V11.5H3Z"], front=["M10 9.5H21V17H19V19.5L16 17H10Z"]))
    add("bubble-badge-plus", lambda: Icon([BUBBLE]).badge("plus", 18.5, 5.5))
    c["bubble-fill-1"] = (lambda: Icon([BUBBLE], [dot(8, 10.5), dot(12, 10.5), dot(16, 10.5)], detail_width=2.6), True)
    c["bubble-fill-2"] = (lambda: Icon([BUBBLE_ROUND], [line(8, 9, 16, 9), line(8, 12.8, 13.5, 12.8)]), True)
    add("bubble-heart", lambda: Icon([BUBBLE], [heart_path(12, 10.6, 3.4)]))
    add("bubble-left-and-bubble-right", lambda: Icon(["M2.5 4H13V11H7L4.5 13.5V11H2.5Z"],
                                                     front=["M21.5 10H11V17H17L19.5 19.5V17H21.5Z"]))
    add("bubble-left", lambda: Icon(["M6 4H20A1.5 1.5 0 0 1 21.5 5.5V15.5A1.5 1.5 0 0 1 20 17H7L2.5 20.5V17V5.5"
                                     "A1.5 1.5 0 0 1 4 4Z"]))
    add("bubble-questionmark", lambda: Icon([BUBBLE], [glyph("?", 9.3, 6.3, 8.2, 5.4)], detail_width=1.9))
    add("bubble-square", lambda: Icon([BUBBLE_SQUARE]))
    add("building-book", lambda: Icon(["M12 2.5L21 7.5H3Z", rect(3, 18.5, 18, 2.5)],
                                      overlays=[line(6, 10.5, 6, 15.5), line(10, 10.5, 10, 15.5), line(14, 10.5, 14, 15.5),
                                                line(18, 10.5, 18, 15.5)]))
    c["calendar-arrow-up"] = (lambda: Icon([CALENDAR], [line(3.5, 9.5, 20.5, 9.5), line(12, 18, 12, 12.5),
                                                       arrow_head(12, 12, 0, 2.6)],
                                           overlays=[line(8, 3, 8, 6), line(16, 3, 16, 6)]), False)
    c["calendar-checkmark"] = (lambda: Icon([CALENDAR], [line(3.5, 9.5, 20.5, 9.5),
                                                        poly((8.5, 14.5), (11, 17), (15.5, 12.5), closed=False)],
                                            overlays=[line(8, 3, 8, 6), line(16, 3, 16, 6)]), False)
    c["calendar-empty"] = (lambda: Icon([CALENDAR], overlays=[line(8, 3, 8, 6), line(16, 3, 16, 6)]), False)

    # Characters and languages
    c["character-language-a"] = (lambda: letter_tile("A", 11), False)
    c["character-language-cn"] = (lambda: letter_tile("中", 11), False)
    c["character-language-jp"] = (lambda: letter_tile("ア", 11), False)
    c["character-language-kr"] = (lambda: letter_tile("가", 11), False)
    c["character-letter-z"] = (lambda: Icon([], [glyph("Z", 6.5, 4, 16, 11)], detail_width=2.2), False)
    c["character-letter-z-message"] = (lambda: Icon([BUBBLE], [glyph("Z", 9, 6.8, 7.6, 6)], detail_width=1.8), False)
    c["character-phonetic"] = (lambda: Icon([], [glyph("/", 2, 5, 14, 6), glyph("e", 7, -0.5, 17, 10),
                                                 glyph("/", 16, 5, 14, 6)], detail_width=1.8), False)
    c["character-tones-a-pinyin"] = (lambda: Icon([], [glyph("a", 6.5, 2.5, 19, 11), line(7.5, 5, 16.5, 5)],
                                                  detail_width=2), False)
    c["character-tones-a-pinyin-message"] = (lambda: Icon([BUBBLE], [glyph("a", 8.8, 4.5, 11, 6.5), line(9, 7, 15, 7)],
                                                          detail_width=1.7), False)
    add("chart-bar", lambda: Icon([rect(4, 12, 4, 8, 1), rect(10, 7, 4, 13, 1), rect(16, 3.5, 4, 16.5, 1)]))
    add("chart-line", lambda: Icon([rect(3, 3, 18, 18, 4)],
                                   [poly((6.5, 15.5), (10, 11.5), (13, 13.5), (17.5, 8), closed=False)]))
    c["checklist"] = (lambda: Icon(overlays=[poly((3.5, 6), (5, 7.5), (8, 4.5), closed=False), line(11, 6, 20.5, 6),
                                             poly((3.5, 12.5), (5, 14), (8, 11), closed=False), line(11, 12.5, 20.5, 12.5),
                                             poly((3.5, 19), (5, 20.5), (8, 17.5), closed=False), line(11, 19, 20.5, 19)]),
                      False)
    add("checkmark-box", lambda: Icon([rect(3.5, 3.5, 17, 17, 4)], [poly((7.5, 12.5), (10.5, 15.5), (16.5, 9), closed=False)]))
    c["clock-fill-1"] = (lambda: Icon([circle(12, 13.5, 8)], [line(12, 13.5, 12, 9), line(12, 13.5, 15, 15)],
                                      overlays=[line(10, 2.5, 14, 2.5), line(18.5, 5.5, 19.8, 6.8)]), True)
    c["clothes-hanger"] = (lambda: Icon(overlays=["M10 6A2 2 0 1 1 12 8V10L21 17.5V19H3V17.5L12 10"]), False)
    c["creditcard"] = (lambda: Icon([rect(2.5, 5, 19, 14, 2.5)], [line(2.5, 9.5, 21.5, 9.5), line(6, 15, 10, 15)]), False)
    c["crown-plus"] = (lambda: Icon([CROWN]).badge("plus", 18.5, 5.5), False)
    c["currency"] = (lambda: Icon([circle(12, 12, 6)], overlays=[line(4.5, 4.5, 7.5, 7.5), line(19.5, 4.5, 16.5, 7.5),
                                                                line(4.5, 19.5, 7.5, 16.5), line(19.5, 19.5, 16.5, 16.5)]),
                     False)
    c["diamond-sparkle"] = (lambda: Icon([DIAMOND], [poly((3, 9.5), (21, 9.5), closed=False)]).badge("sparkle"), False)

    # Outside services, drawn as simple marks of our own
    c["discord-fill"] = (lambda: Icon(["M6 6C8 5 10 4.8 12 4.8C14 4.8 16 5 18 6C20 9 21 12.5 20.5 16.5C19 17.8 17.5 18.5 16 19"
                                       "L15 17C13 17.5 11 17.5 9 17L8 19C6.5 18.5 5 17.8 3.5 16.5C3 12.5 4 9 6 6Z"],
                                      [dot(9, 12), dot(15, 12)], detail_width=3.4), True)
    c["facebook-fill"] = (lambda: Icon([circle(12, 12, 9.5)], [glyph("f", 8.8, 6, 15.5, 7)], detail_width=2.4), True)
    c["google-fill"] = (lambda: Icon([circle(12, 12, 9.5)], [glyph("G", 8, 6.5, 11, 8)], detail_width=2.2), True)
    c["instagram-fill"] = (lambda: Icon([rect(3, 3, 18, 18, 5.5)], [circle(12, 12, 4), dot(17, 7)],
                                        detail_width=2.2), True)
    c["kakao-talk-fill"] = (lambda: Icon([ellipse(12, 11, 9.5, 7.5), "M6 16L5 20.5L10 17.5Z"],
                                         [glyph("K", 8.5, 7.2, 7.6, 6.5)], detail_width=2), True)
    c["line-fill"] = (lambda: Icon([rect(3, 3, 18, 18, 5.5)], [("G", 4.8, 4.5, (0.6, 0.6), BUBBLE_ROUND)],
                                   detail_width=1.8), True)
    c["linkedin-fill"] = (lambda: Icon([rect(3, 3, 18, 18, 3)], [glyph("i", 4.5, 5, 12, 6.5), glyph("n", 10.5, 5, 12, 7)],
                                       detail_width=2.2), True)
    c["reddit-fill"] = (lambda: Icon([ellipse(12, 14, 9, 6.5), circle(18, 4.5, 1.8)],
                                     [dot(8.8, 13), dot(15.2, 13), "M9 16.5C10.8 17.7 13.2 17.7 15 16.5"],
                                     overlays=["M12 7.5L13 3.5L16.5 4.3"]), True)
    c["threads-fill"] = (lambda: Icon([rect(3, 3, 18, 18, 5.5)],
                                      ["M15.5 13.5A3.5 3 0 1 1 15.5 11.5V14C15.5 15.5 17.5 15.5 17.5 13V12A5.5 5.5 0 1 0 14 17"],
                                      detail_width=1.8), True)
    c["tiktok-fill"] = (lambda: Icon([rect(3, 3, 18, 18, 5.5)],
                                     ["M13 6V14.5A2.5 2.5 0 1 1 10.5 12M13 6C13.5 8 15 9 17 9"], detail_width=2.2), True)
    c["youtube-fill"] = (lambda: Icon([rect(2, 5, 20, 14, 5)], [], cuts=[("F", poly((10, 8.5), (15.5, 12), (10, 15.5)))]),
                         True)
    c["x-fill"] = (lambda: Icon([rect(3, 3, 18, 18, 5.5)], [line(8, 8, 16, 16), line(16, 8, 8, 16)]), True)

    # Documents and mail
    add("doc", lambda: Icon([DOC], [poly((14, 3), (14, 8), (19, 8), closed=False)]))
    add("doc-on-doc", lambda: Icon(["M4.5 2.5H11.5L15.5 6.5V17H4.5Z"], front=["M8.5 7H15.5L19.5 11V21.5H8.5Z"]))
    c["document-text"] = (lambda: Icon([DOC], [poly((14, 3), (14, 8), (19, 8), closed=False), line(9, 12.5, 16, 12.5),
                                               line(9, 16.5, 14, 16.5)]), False)
    add("dumbbell", lambda: Icon([rect(2.5, 8.5, 3, 7, 1), rect(5.5, 6, 3.5, 12, 1.2), rect(15, 6, 3.5, 12, 1.2),
                                  rect(18.5, 8.5, 3, 7, 1)], overlays=[line(9, 12, 15, 12)]))
    c["earbuds"] = (lambda: Icon([circle(7, 7, 3.5), circle(17, 7, 3.5)], overlays=[line(6, 10.5, 6, 20), line(18, 10.5, 18, 20)]),
                    False)
    add("envelope", lambda: Icon([ENVELOPE], [poly((3.5, 7), (12, 13), (20.5, 7), closed=False)]))
    add("envelope-open", lambda: Icon(["M3 10L12 3.5L21 10V20H3Z"], [poly((3.5, 10.5), (12, 16), (20.5, 10.5), closed=False)]))
    c["eye-slash-fill"] = (lambda: Icon(["M2 12C4.5 7.5 8 5.5 12 5.5S19.5 7.5 22 12C19.5 16.5 16 18.5 12 18.5S4.5 16.5 2 12Z"],
                                        [circle(12, 12, 2.8)]).slash(), True)
    add("flag", lambda: Icon([FLAG], overlays=[line(5, 4, 5, 21)]))
    add("flag-2", lambda: Icon(["M5.5 3.5L20 8.5L5.5 13.5Z"], overlays=[line(5.5, 3.5, 5.5, 21)]))
    add("fork-knife", lambda: Icon(["M15.5 3C18.5 4.5 19 9 19 13H16.5Z"],
                                   overlays=[line(16.5, 13, 16.5, 21), line(7, 3, 7, 21), line(4.5, 3, 4.5, 8),
                                             line(9.5, 3, 9.5, 8), "M4.5 8C4.5 10 9.5 10 9.5 8"]))
    c["gift-fill"] = (lambda: Icon([rect(4, 11, 16, 10, 1.5), rect(3, 7.5, 18, 4, 1.2)], [line(12, 7.5, 12, 21)],
                                   overlays=["M12 7.5C10 3 6.5 4 7.5 6.5C8 7.5 10 7.5 12 7.5C14 7.5 16 7.5 16.5 6.5"
                                             "C17.5 4 14 3 12 7.5"]), True)
    c["globe-fill"] = (lambda: Icon([circle(12, 12, 9.5)], [line(3, 12, 21, 12), "M12 2.5C15.5 6 15.5 18 12 21.5"
                                                             "C8.5 18 8.5 6 12 2.5"], detail_width=1.6), True)
    add("graduationcap", lambda: Icon(["M12 4L22 9L12 14L2 9Z", "M6 11.5V16C8 18 16 18 18 16V11.5L12 14.5Z"],
                                      overlays=[line(21, 9.5, 21, 15)]))
    add("hand-thumbsup", lambda: Icon([THUMB]))
    add("hand-thumbsdown", lambda: Icon([flip_vertical(THUMB)]))
    add("hands-and-sparkles", lambda: Icon(["M3 14L7 12C8.5 11.3 10 12 10.5 13.5H15L20 11.5C21 11.2 21.8 12.4 21 13L15 17.5"
                                            "H9.5L5 20.5Z"]).badge("sparkle", 12, 5.5, 4))
    c["headphones"] = (lambda: Icon([rect(3.5, 13, 4.5, 7.5, 1.5), rect(16, 13, 4.5, 7.5, 1.5)],
                                    overlays=["M4 15V12A8 8 0 0 1 20 12V15"]), False)
    add("heart-2", lambda: Icon([heart_path(9, 11, 6)], front=[heart_path(15.5, 13.5, 5.5)]))
    add("keyboard", lambda: Icon([KEYBOARD], [dot(6.5, 10), dot(10, 10), dot(13.5, 10), dot(17, 10), dot(6.5, 13.5),
                                              dot(17, 13.5), line(9.5, 14.8, 14.5, 14.8)], detail_width=2.2))
    c["ligature-ae"] = (lambda: Icon([], [glyph("a", 2.5, -0.5, 19, 9.5), glyph("e", 11.5, -0.5, 19, 10)],
                                     detail_width=2), False)
    add("lightbulb", lambda: Icon([LIGHTBULB], [line(12, 17, 12, 13)], overlays=[line(9.5, 20.5, 14.5, 20.5)]))
    add("lightbulb-slash", lambda: Icon([LIGHTBULB], overlays=[line(9.5, 20.5, 14.5, 20.5)]).slash())
    c["line-3-horizontal-decrease"] = (lambda: Icon(overlays=[line(3.5, 6.5, 20.5, 6.5), line(6.5, 12, 17.5, 12),
                                                              line(9.5, 17.5, 14.5, 17.5)]), False)
    c["list"] = (lambda: Icon(overlays=[dot(4.5, 6.5), dot(4.5, 12), dot(4.5, 17.5), line(8.5, 6.5, 20, 6.5),
                                        line(8.5, 12, 20, 12), line(8.5, 17.5, 20, 17.5)]), False)
    add("list-bullet-clipboard", lambda: Icon([CLIPBOARD], [dot(8.5, 10.5), dot(8.5, 15), line(11.5, 10.5, 15.5, 10.5),
                                                            line(11.5, 15, 15.5, 15)],
                                              overlays=[rect(9, 2.8, 6, 3.5, 1.2)]))
    c["loading"] = (lambda: loading(), False)
    add("lock-open", lambda: Icon([LOCK_BODY], [line(12, 14.5, 12, 17)], overlays=["M8 10.5V7A4 4 0 0 1 15.8 5.8"]))
    c["magic-wand"] = (lambda: Icon(overlays=[line(4, 20, 15, 9), line(13.5, 7.5, 16.5, 10.5)],
                                    filled_overlays=[sparkle_path(18, 5, 3.5), sparkle_path(8.5, 5.5, 2.3),
                                                     sparkle_path(19, 14.5, 2.3)]), False)
    c["microphone-plus"] = (lambda: Icon([rect(7.5, 3, 6, 11, 3)], overlays=["M4.5 11A6 6 0 0 0 16.5 11", line(10.5, 17, 10.5, 21)])
                            .badge("plus", 18.5, 5.5, 3.8), False)
    add("microphone-slash", lambda: Icon([MIC], overlays=["M6 11A6 6 0 0 0 18 11", line(12, 17, 12, 21)]).slash())

    for n in range(10):
        c[f"number-{n}"] = ((lambda n=n: numbers(n)), False)

    add("paintpalette", lambda: Icon(["M12 3C7 3 3 6.8 3 11.5C3 16.5 7 20.5 11 20.5C12.5 20.5 13 19.5 12.5 18.3"
                                      "C12 17 12.8 15.5 14.5 15.5H17C19.5 15.5 21 14 21 11.5C21 6.8 17 3 12 3Z"],
                                     [dot(8, 9.5), dot(12, 7), dot(16, 9.5), dot(7.5, 14)], detail_width=2.8))
    c["pencil-fill"] = (lambda: Icon(["M4 20L5 15.5L15.5 5C16.5 4 18 4 19 5C20 6 20 7.5 19 8.5L8.5 19Z"],
                                     [line(13.5, 7, 17, 10.5)]), True)
    add("pencil-write", lambda: Icon(["M4 17L5 13L14 4C15 3 16.5 3 17.5 4C18.5 5 18.5 6.5 17.5 7.5L8.5 16.5Z"],
                                     overlays=[line(4, 21, 20, 21)]))
    c["person-2"] = (lambda: Icon([circle(9, 8, 3.5), "M2.5 20.5C2.5 16.5 5.5 13.5 9 13.5C12.5 13.5 15.5 16.5 15.5 20.5Z"],
                                  overlays=["M15 4.8A3.3 3.3 0 0 1 15 11.2", "M17 13.8C19.5 14.6 21.5 17 21.5 20.5"]), False)
    c["person-3"] = (lambda: Icon([circle(12, 7.5, 3.2), "M6.5 20.5C6.5 16.5 9 14 12 14C15 14 17.5 16.5 17.5 20.5Z"],
                                  overlays=[circle(5, 9.5, 2.2), circle(19, 9.5, 2.2), "M2 19C2 16.5 3 15 4.5 14.2",
                                            "M22 19C22 16.5 21 15 19.5 14.2"]), False)
    c["person-crop-circle-fill"] = (lambda: Icon([circle(12, 12, 10)], [circle(12, 9.5, 3), "M6.5 18C7.5 15.5 9.5 14.5 12 14.5"
                                                                          "C14.5 14.5 16.5 15.5 17.5 18"]), True)
    c["person-fill-1"] = (lambda: Icon([rect(3, 3, 18, 18, 5)], [circle(12, 10, 3), "M7 18C7.8 15.5 9.8 14.5 12 14.5"
                                                                  "C14.2 14.5 16.2 15.5 17 18"]), True)
    c["person-fill-badge-checkmark"] = (lambda: person().badge("check", 18.5, 5.5), True)
    c["person-fill-heart"] = (lambda: person().badge("heart", 18.5, 5.5), True)
    c["person-fill-heart-fill"] = (lambda: person().badge("heart-fill", 18.5, 5.5), True)
    c["person-fill-questionmark"] = (lambda: person().badge("question", 18.5, 5.5), True)
    add("person-wave-2", lambda: person_wave(False))
    add("person-wave-2-auto", lambda: person_wave(True))
    c["phone"] = (lambda: Icon(["M5 3.5H8.5L10 8L8 9.5C9 12 11.5 14.5 14 15.5L15.5 13.5L20 15V18.5C20 19.5 19 20.5 18 20.5"
                                "C10 20 4 14 3.5 6C3.5 4.5 4 3.5 5 3.5Z"]), False)
    c["phone-down"] = (lambda: Icon(["M2.5 14.5C2 12.5 3 11 5 10C9.5 8 14.5 8 19 10C21 11 22 12.5 21.5 14.5L17.5 15.5"
                                     "L16.5 12.5C13.5 11.7 10.5 11.7 7.5 12.5L6.5 15.5Z"]), False)
    add("play-quote", lambda: Icon([BUBBLE], [poly((10, 7.5), (15, 10.5), (10, 13.5))]))
    c["plus-circle-fill"] = (lambda: Icon([circle(12, 12, 9.5)], [line(12, 7.5, 12, 16.5), line(7.5, 12, 16.5, 12)]), True)
    add("popcorn", lambda: Icon(["M5 9H19L17 21H7Z", "M5.5 9A2.5 2.5 0 0 1 8 5A3 3 0 0 1 13.5 4A2.8 2.8 0 0 1 18.5 9Z"],
                                [line(10, 9, 10.5, 21), line(14, 9, 13.5, 21)]))
    c["pronunciation-lips"] = (lambda: Icon(["M2.5 12C5 8 8 6.5 10 7.5C11 8 11.5 8 12 7.5C12.5 8 13 8 14 7.5"
                                             "C16 6.5 19 8 21.5 12C18.5 16.5 15.5 18 12 18S5.5 16.5 2.5 12Z"],
                                            ["M4 12C9 13 15 13 20 12"]), False)
    add("puzzlepiece", lambda: Icon([PUZZLE]))
    c["quest-power-use"] = (lambda: Icon([poly((12, 2.5), (20.5, 7.25), (20.5, 16.75), (12, 21.5), (3.5, 16.75), (3.5, 7.25))],
                                         ["M13 6.5L8.5 13H11.5L11 17.5L15.5 11H12.5Z"]), False)
    c["question-exclamation"] = (lambda: Icon([], [glyph("?", 3.5, 4, 16, 9), glyph("!", 11.5, 4, 16, 10)],
                                              detail_width=2.2), False)
    c["questionmark"] = (lambda: Icon([], [glyph("?", 7, 3.5, 17, 10)], detail_width=2.2), False)
    add("questionmark-bubble-2", lambda: Icon([BUBBLE_ROUND], [glyph("?", 9.3, 6, 8.8, 5.4)], detail_width=1.9))
    add("questionmark-bubble-square", lambda: Icon([BUBBLE_SQUARE], [glyph("?", 9.3, 6.3, 8.2, 5.4)], detail_width=1.9))
    quote_marks = ["M8.5 8.5C7 8.5 6.5 10 6.5 11C6.5 12 7.2 12.6 8 12.6C8.8 12.6 9.3 12 9.3 11.3M6.5 11.5C6.5 13 7 14 8.5 14.5",
                   "M15 8.5C13.5 8.5 13 10 13 11C13 12 13.7 12.6 14.5 12.6C15.3 12.6 15.8 12 15.8 11.3M13 11.5C13 13 13.5 14 15 14.5"]
    c["quote-bubble-fill"] = (lambda: Icon([BUBBLE], quote_marks), True)
    c["quote-bubble-fill-1"] = (lambda: Icon([BUBBLE_ROUND], [s.replace("8.5", "8.3") for s in quote_marks]), True)
    c["quote-opening"] = (lambda: Icon(filled_overlays=[quote_glyph(4, 6), quote_glyph(13, 6)]), False)
    c["quote-closing"] = (lambda: Icon(filled_overlays=[rotate180(quote_glyph(4, 6)), rotate180(quote_glyph(13, 6))]), False)
    c["rectangle-on-rectangle"] = (lambda: Icon([rect(8, 8, 13, 11, 2.5)], overlays=[poly((5, 15), (3, 15), (3, 5), (16, 5),
                                                                                          (16, 6), closed=False)]), False)
    c["right-hand-rotate45-left-still"] = (lambda: Icon([rotate(HAND, -30)]), True)
    c["right-hand-rotate45-left-wave"] = (lambda: Icon([rotate(HAND, -30)],
                                                       overlays=[thin(arc(12, 12, 11, 15, 45), 1.8),
                                                                 thin(arc(12, 12, 11, 195, 225), 1.8)]), True)
    c["robot"] = (lambda: Icon([rect(4, 8, 16, 12, 3.5)], [dot(9, 13), dot(15, 13), line(10, 16.5, 14, 16.5)],
                               overlays=[line(12, 8, 12, 5), dot(12, 4), line(2.5, 12, 2.5, 16), line(21.5, 12, 21.5, 16)]),
                  False)
    add("rocket", lambda: Icon(["M12 2.5C15.5 5 16.5 9 16 14L14 17H10L8 14C7.5 9 8.5 5 12 2.5Z",
                                "M8 12.5L5 16V19L8.5 17Z", "M16 12.5L19 16V19L15.5 17Z"], [circle(12, 9.5, 1.8)],
                               overlays=[line(12, 19.5, 12, 21.5)]))
    c["shapes-stack"] = (lambda: Icon([circle(8, 8, 4.5), rect(12.5, 12.5, 8.5, 8.5, 1.5), poly((7.5, 13.5), (11.5, 20.5),
                                                                                              (3.5, 20.5))]), False)
    add("shrug", lambda: Icon([circle(12, 9, 3), "M8.5 21V16C8.5 14 10 13 12 13C14 13 15.5 14 15.5 16V21Z"],
                              overlays=[poly((8, 15), (4.5, 12), (3, 7.5), closed=False),
                                        poly((16, 15), (19.5, 12), (21, 7.5), closed=False)]))
    c["slider-horizontal-3"] = (lambda: Icon([circle(8, 6, 2.3), circle(16, 12, 2.3), circle(10, 18, 2.3)],
                                             overlays=[line(3, 6, 5.7, 6), line(10.3, 6, 21, 6), line(3, 12, 13.7, 12),
                                                       line(18.3, 12, 21, 12), line(3, 18, 7.7, 18), line(12.3, 18, 21, 18)]),
                                False)
    add("sliders", lambda: Icon([rect(3, 3, 18, 18, 4.5)], [line(8, 7, 8, 17), line(16, 7, 16, 17), line(6, 10, 10, 10),
                                                             line(14, 14, 18, 14)]))
    c["sound-waves"] = (lambda: Icon(overlays=[line(4, 10, 4, 14), line(8, 6, 8, 18), line(12, 3.5, 12, 20.5),
                                               line(16, 7.5, 16, 16.5), line(20, 10.5, 20, 13.5)]), False)
    add("sparkles-3", lambda: Icon([sparkle_path(9.5, 13, 7.5), sparkle_path(18, 5.5, 3.5), sparkle_path(18.5, 18.5, 2.8)]))
    c["sparkles"] = (lambda: Icon([sparkle_path(10, 13.5, 7), sparkle_path(18, 6, 3.8)]), False)
    add("speaker-wave-2-slash", speaker_slash)
    c["stop"] = (lambda: Icon([rect(5, 5, 14, 14, 3)]), False)
    add("subtitles", lambda: Icon([rect(2.5, 5, 19, 14, 3)], [line(6, 11.5, 11, 11.5), line(13.5, 11.5, 18, 11.5),
                                                              line(6, 15, 15, 15)]))
    add("subtitles-slash", lambda: Icon([rect(2.5, 5, 19, 14, 3)], [line(6, 15, 11, 15)]).slash())
    add("tag", lambda: Icon([TAG], [dot(8, 8)], detail_width=3))
    c["tools"] = (lambda: Icon(overlays=[arc(17, 7, 3.5, 225, 135), line(14.5, 9.5, 5, 19), line(5, 5, 11, 11),
                                         thin(line(13, 13, 18.5, 18.5), 4)]), False)
    c["wrench"] = (lambda: Icon(["M15.5 3A4.8 4.8 0 0 0 11.5 9.8L3.8 17.5A2 2 0 0 0 6.5 20.2L14.2 12.5"
                                 "A4.8 4.8 0 0 0 21 8.5L18 11.5L15 11L14.5 8L17.5 5A4.8 4.8 0 0 0 15.5 3Z"]), False)
    c["translate"] = (lambda: Icon([rect(2.5, 2.5, 12, 12, 2.5)], [glyph("A", 5.3, 4.8, 7, 6.4)], detail_width=1.6,
                                   front=[rect(10.5, 10, 11, 11.5, 2.5)],
                                   overlays=[thin(glyph("文", 12.6, 12.3, 7, 6.8), 1.6)]), False)
    c["translate-1"] = (lambda: Icon(["M2.5 2.5H14V11.5H8.5L5 14V11.5H2.5Z"], [glyph("A", 5.6, 4.2, 5.6, 5.2)],
                                     detail_width=1.5, front=["M10 12H21.5V19H19V21.5L15.5 19H10Z"],
                                     overlays=[thin(glyph("中", 13.6, 12.9, 5.4, 4.2), 1.5)]), False)
    c["trash-fill"] = (lambda: Icon(["M5.5 7H18.5L17.3 21H6.7Z"], [line(10, 10.5, 10, 17.5), line(14, 10.5, 14, 17.5)],
                                    overlays=[line(3.5, 6, 20.5, 6), "M9 6V4.5A1 1 0 0 1 10 3.5H14A1 1 0 0 1 15 4.5V6"]), True)
    c["tutor-fill"] = (lambda: Icon(["M12 2.5L20 6L12 9.5L4 6Z", circle(12, 12, 3.8),
                                     "M4.5 21.5C4.5 17.5 7.5 15.5 12 15.5C16.5 15.5 19.5 17.5 19.5 21.5Z"],
                                    overlays=[line(19, 6.5, 19, 10)]), True)
    add("tv", lambda: Icon([TV], overlays=[line(8.5, 21, 15.5, 21), poly((8.5, 2.5), (12, 5.5), (15.5, 2.5), closed=False)]))
    c["xmark-circle-fill"] = (lambda: Icon([circle(12, 12, 9.5)], [line(8.5, 8.5, 15.5, 15.5), line(15.5, 8.5, 8.5, 15.5)]),
                              True)

    # Brand marks (full colour), own simple designs in each service's colour
    brand = {
        "apple": ("#1D1D1F", lambda: Icon(["M12 7.5C10 6 6.5 6 5 8.5C3.5 11 4 15.5 6.5 18.5C8 20.5 9.5 20.8 12 19.8"
                                           "C14.5 20.8 16 20.5 17.5 18.5C20 15.5 20.5 11 19 8.5C17.5 6 14 6 12 7.5Z",
                                           "M12 7C12 5 13 3.5 15.5 3C15.5 5 14.5 6.5 12 7Z"])),
        "discord": ("#5865F2", c["discord-fill"][0]),
        "facebook": ("#1877F2", c["facebook-fill"][0]),
        "google": ("#4285F4", c["google-fill"][0]),
        "instagram": ("#E1306C", c["instagram-fill"][0]),
        "kakao-talk": ("#3C1E1E", c["kakao-talk-fill"][0]),
        "line": ("#06C755", c["line-fill"][0]),
        "linkedin": ("#0A66C2", c["linkedin-fill"][0]),
        "reddit": ("#FF4500", c["reddit-fill"][0]),
        "threads": ("#101010", c["threads-fill"][0]),
        "tiktok": ("#111111", c["tiktok-fill"][0]),
        "x": ("#0F1419", c["x-fill"][0]),
        "youtube": ("#FF0000", c["youtube-fill"][0]),
    }
    out = {"vad-ui-" + k: v for k, v in c.items()}
    for name, (colour, make) in brand.items():
        out["vad-brand-" + name] = (make, True, colour)
    out["vad-brand-apple"] = (brand["apple"][1], False, "#1D1D1F")
    out["vad-brand-apple-fill"] = (brand["apple"][1], True, "#000000")
    out["vad-brand-kakao-talk"] = (c["kakao-talk-fill"][0], True, "#3C1E1E", "#FEE500")
    return out


def rotate180(d):
    return ("R", 180, d)


def flip_vertical(d):
    """The shape mirrored top to bottom about the centre line."""
    return ("X", "matrix(1 0 0 -1 0 24)", d)


def rotate(d, deg):
    return ("R", deg, d)


def quote_glyph(x, y):
    return (f"M{x + 6:g} {y:g}C{x + 2:g} {y + 1:g} {x:g} {y + 4:g} {x:g} {y + 8:g}A{3:g} {3:g} 0 1 0 {x + 3:g} {y + 5:g}"
            f"C{x + 3.4:g} {y + 3:g} {x + 4.5:g} {y + 1.8:g} {x + 6.5:g} {y + 1.2:g}Z")


def loading():
    icon = Icon()
    icon.spokes = True
    return icon


# ---------------------------------------------------------------------------------------------


def _expand(item):
    """Turns rotated items into transformed path items."""
    if isinstance(item, tuple) and item[0] == "R":
        return ("X", f"rotate({item[1]} 12 12)", item[2])
    return item


def thin(item, width=1.5):
    """An overlay drawn with its own stroke width."""
    return ("W", width, item)


def _render_generic(item, filled, colour, width):
    if isinstance(item, tuple) and item[0] == "W":
        return _render_generic(_expand(item[2]), filled, colour, item[1])
    if isinstance(item, tuple) and item[0] == "X":
        _, transform, d = item
        if filled:
            return f'<path d="{d}" transform="{transform}" fill="{colour}"/>'
        return (f'<path d="{d}" transform="{transform}" fill="none" stroke="{colour}" stroke-width="{width}" '
                'stroke-linecap="round" stroke-linejoin="round"/>')
    return fill_el(item, colour) if filled else stroke_el(item, colour, width)


def icon_svg(icon, filled, colour="#000", tile=None):
    if getattr(icon, "spokes", False):
        spokes = []
        for i in range(8):
            t = math.radians(i * 45)
            x1, y1 = 12 + 4.5 * math.sin(t), 12 - 4.5 * math.cos(t)
            x2, y2 = 12 + 9 * math.sin(t), 12 - 9 * math.cos(t)
            spokes.append(f'<path d="M{x1:.2f} {y1:.2f}L{x2:.2f} {y2:.2f}" stroke="{colour}" stroke-width="2.2" '
                          f'stroke-linecap="round" opacity="{0.25 + 0.75 * (8 - i) / 8:.2f}"/>')
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">'
                + "".join(spokes) + "</svg>\n")
    icon.body = [_expand(i) for i in icon.body]
    parts, mask = [], []
    for item in icon.body:
        parts.append(_render_generic(item, filled, colour, SW))
    for item in icon.details:
        if filled:
            mask.append(stroke_el(item, "#000", icon.detail_width))
        else:
            parts.append(stroke_el(item, colour, icon.detail_width))
    for cut in icon.cuts:
        mask.append(fill_el(cut[1], "#000") if cut[0] == "F" else stroke_el(cut[1], "#000", cut[2]))
    svg = ['<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">']
    if mask:
        svg.append('<defs><mask id="cut" maskUnits="userSpaceOnUse" x="0" y="0" width="24" height="24">'
                   '<rect width="24" height="24" fill="#fff"/>' + "".join(mask) + "</mask></defs>")
    if tile:
        # A brand mark whose glyph sits on a coloured tile: the tile shows through the cut-outs.
        svg.append(f'<rect x="1" y="1" width="22" height="22" rx="6" fill="{tile}"/>')
    svg.append(('<g mask="url(#cut)">' if mask else "<g>") + "".join(parts) + "</g>")
    for item in icon.front:
        svg.append(_render_generic(_expand(item), filled, colour, SW))
    for item in icon.overlays:
        svg.append(_render_generic(_expand(item), False, colour, SW))
    for item in icon.filled_overlays:
        svg.append(_render_generic(_expand(item), True, colour, SW))
    svg.append("</svg>\n")
    return "".join(svg)


_CATALOGUE = None


def draw(raw):
    """Returns the SVG text of the icon `raw`, or None when this module does not draw it."""
    global _CATALOGUE
    if _CATALOGUE is None:
        _CATALOGUE = build()
    entry = _CATALOGUE.get(raw)
    if entry is None:
        return None
    make, filled = entry[0], entry[1]
    colour = entry[2] if len(entry) > 2 else "#000"
    tile = entry[3] if len(entry) > 3 else None
    return icon_svg(make(), filled, colour, tile)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for raw in sys.argv[2:]:
        svg = draw(raw)
        if svg is None:
            sys.exit(f"icon_art.py: no drawing for {raw}")
        with open(os.path.join(out, raw + ".svg"), "w", encoding="utf-8") as f:
            f.write(svg)


if __name__ == "__main__":
    main()
