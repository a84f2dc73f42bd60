#!/usr/bin/env python3
"""Writes the pictures of the touch camera pad: the round pad with its ring and arrows,
and the knob. Run from the repository root: python3 tools/make_touch_pad.py
"""
import math
import os
import struct
import zlib

from content_root import content_root

ROOT = content_root("resources", "Touch")


def write_png(path, size, pixel):
    rows = bytearray()
    for y in range(size):
        rows.append(0)
        for x in range(size):
            rows.extend(pixel(x + 0.5, y + 0.5))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def coverage(d, edge):
    """How much of a pixel at distance d lies inside a circle of radius edge (soft edge)."""
    return min(1.0, max(0.0, edge - d + 0.5))


def pad_pixel(size):
    c = size / 2
    def pixel(x, y):
        dx, dy = x - c, y - c
        d = math.hypot(dx, dy)
        outer = coverage(d, c - 2)
        ring = outer * (1 - coverage(d, c - 12))
        fill = outer * 0.35
        # Four arrow heads pointing outwards, near the ring.
        arrow = 0.0
        for ax, ay in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            along = dx * ax + dy * ay
            across = abs(dx * ay - dy * ax)
            if c * 0.62 < along < c * 0.78 and across < (c * 0.78 - along) * 0.9:
                arrow = 1.0
        a = max(fill, ring * 0.9, arrow * 0.85 * outer)
        shade = 235 if (ring > 0.5 or arrow) else 30
        return bytes((shade, shade, shade, int(a * 255)))
    return pixel


def knob_pixel(size):
    c = size / 2
    def pixel(x, y):
        d = math.hypot(x - c, y - c)
        body = coverage(d, c - 2)
        rim = body * (1 - coverage(d, c - 8))
        light = 1 - 0.25 * min(1.0, d / c)
        v = int((250 if rim > 0.5 else 200) * light)
        return bytes((v, v, min(255, v + 10), int(body * 240)))
    return pixel


def main():
    os.makedirs(ROOT, exist_ok=True)
    write_png(os.path.join(ROOT, "pad.png"), 256, pad_pixel(256))
    write_png(os.path.join(ROOT, "knob.png"), 128, knob_pixel(128))


if __name__ == "__main__":
    main()
