#!/usr/bin/env python3
"""Draws the interface pictures of the menus (lock, arrows, panel and key frames, the
mouse) as PNG files under content/resources/UI/Icons, from signed distance shapes.
Run from the repository root: python3 tools/make_icons.py"""
import math
import os
import struct
import zlib

from content_root import content_root

OUT = content_root("resources", "UI", "Icons")


def write_png(path, w, h, pixels):
    raw = b"".join(b"\x00" + bytes(pixels[y * w * 4:(y + 1) * w * 4]) for y in range(h))

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


# ---------------------------------------------------------------- distances (pixels)
def box(px, py, cx, cy, hw, hh, r):
    qx, qy = abs(px - cx) - hw + r, abs(py - cy) - hh + r
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r


def circle(px, py, cx, cy, r):
    return math.hypot(px - cx, py - cy) - r


def segment(px, py, ax, ay, bx, by, r):
    dx, dy = bx - ax, by - ay
    t = max(0, min(1, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy) - r


def cover(d):
    return max(0.0, min(1.0, 0.5 - d))


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [0.0] * (w * h * 4)

    def paint(self, dist, color):
        """Lays a shape over what is there (alpha blending), colour in 0..1."""
        r, g, b, a = color
        for y in range(self.h):
            for x in range(self.w):
                c = cover(dist(x + 0.5, y + 0.5)) * a
                if c <= 0:
                    continue
                i = (y * self.w + x) * 4
                da = self.px[i + 3]
                oa = c + da * (1 - c)
                for k, v in enumerate((r, g, b)):
                    self.px[i + k] = (v * c + self.px[i + k] * da * (1 - c)) / oa if oa > 0 else 0
                self.px[i + 3] = oa

    def save(self, name):
        data = [max(0, min(255, int(round(v * 255)))) for v in self.px]
        write_png(os.path.join(OUT, name + ".png"), self.w, self.h, data)


WHITE = (1, 1, 1, 1)
INK = (0.12, 0.13, 0.16, 1)


def lock():
    c = Canvas(96, 96)
    # The shackle: a thick arc over the body.
    def shackle(x, y):
        ring = abs(math.hypot(x - 48, y - 40) - 19) - 6
        return max(ring, y - 46) if y < 46 else min(segment(x, y, 29, 40, 29, 52, 6), segment(x, y, 67, 40, 67, 52, 6))
    c.paint(lambda x, y: shackle(x, y) - 2, INK)
    c.paint(shackle, (0.85, 0.86, 0.9, 1))
    c.paint(lambda x, y: box(x, y, 48, 64, 31, 24, 7) - 2, INK)
    c.paint(lambda x, y: box(x, y, 48, 64, 31, 24, 7), (0.98, 0.76, 0.22, 1))
    c.paint(lambda x, y: min(circle(x, y, 48, 60, 6), box(x, y, 48, 70, 3, 8, 2)), (0.35, 0.22, 0.05, 1))
    c.save("lock")


def arrow(name, right):
    c = Canvas(96, 96)
    s = 1 if right else -1
    tip, back = 48 + s * 16, 48 - s * 12
    shape = lambda x, y: min(segment(x, y, back, 22, tip, 48, 9), segment(x, y, tip, 48, back, 74, 9))
    c.paint(shape, WHITE)
    c.save(name)


def frame():
    """A rounded white rectangle, nine-sliced by 24 pixels: panels and buttons tint it."""
    c = Canvas(64, 64)
    c.paint(lambda x, y: box(x, y, 32, 32, 31, 31, 18), WHITE)
    c.save("frame")


def outline_frame():
    c = Canvas(64, 64)
    c.paint(lambda x, y: abs(box(x, y, 32, 32, 29, 29, 16)) - 2.5, WHITE)
    c.save("frame outline")


def key():
    """A keyboard key: a light top on a darker base, nine-sliced by 22 pixels."""
    c = Canvas(64, 64)
    c.paint(lambda x, y: box(x, y, 32, 33, 30, 30, 12), (0.55, 0.58, 0.64, 1))
    c.paint(lambda x, y: box(x, y, 32, 29, 26, 25, 10), (0.94, 0.95, 0.97, 1))
    c.save("key")


def mouse(name, lit):
    """The mouse from above; `lit` is "left", "right", "wheel" or "none": the part in use."""
    c = Canvas(128, 192)
    body = lambda x, y: box(x, y, 64, 98, 50, 82, 46)
    c.paint(lambda x, y: body(x, y) - 3, INK)
    c.paint(body, (0.93, 0.94, 0.96, 1))
    hi = (0.96, 0.62, 0.16, 1)
    if lit == "left":
        c.paint(lambda x, y: max(body(x, y) + 3, x - 61, y - 84), hi)
    if lit == "right":
        c.paint(lambda x, y: max(body(x, y) + 3, 67 - x, y - 84), hi)
    c.paint(lambda x, y: segment(x, y, 64, 20, 64, 86, 1.5), INK)  # between the buttons
    c.paint(lambda x, y: segment(x, y, 14, 86, 114, 86, 1.5), INK)
    c.paint(lambda x, y: box(x, y, 64, 54, 9, 17, 8) - 2, INK)
    c.paint(lambda x, y: box(x, y, 64, 54, 9, 17, 8), hi if lit == "wheel" else (0.7, 0.72, 0.76, 1))
    for gy in (44, 51, 58, 65):
        c.paint(lambda x, y, gy=gy: segment(x, y, 58, gy, 70, gy, 1), (0.2, 0.2, 0.22, 0.5))
    c.save(name)


def sword():
    """A sword, point up: the battle's picture on the how-to-play screen."""
    c = Canvas(96, 96)
    blade = lambda x, y: segment(x, y, 48, 12, 48, 62, 6)
    c.paint(lambda x, y: blade(x, y) - 2, INK)
    c.paint(blade, (0.86, 0.88, 0.92, 1))
    guard = lambda x, y: segment(x, y, 28, 64, 68, 64, 5)
    c.paint(lambda x, y: guard(x, y) - 2, INK)
    c.paint(guard, (0.98, 0.76, 0.22, 1))
    grip = lambda x, y: min(segment(x, y, 48, 66, 48, 82, 4.5), circle(x, y, 48, 86, 6))
    c.paint(lambda x, y: grip(x, y) - 2, INK)
    c.paint(grip, (0.55, 0.33, 0.16, 1))
    c.save("sword")


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    lock()
    arrow("arrow right", True)
    arrow("arrow left", False)
    frame()
    outline_frame()
    key()
    mouse("mouse left", "left")
    mouse("mouse right", "right")
    mouse("mouse wheel", "wheel")
    sword()
    print("icons written to", os.path.normpath(OUT))
