#!/usr/bin/env python3
"""Writes the battlefield ground: a height grid with gentle hills on the flanks, as a
terrain collider template and the matching render mesh. Run from the repository root:
python3 tools/make_battlefield.py
"""
import json
import math
import os

from content_root import content_root

ROOT = content_root("resources", "Battlefield")
WIDTH, DEPTH, STEP = 160.0, 120.0, 2.0          # metres along x and z, grid spacing
COLS, ROWS = int(WIDTH / STEP) + 1, int(DEPTH / STEP) + 1
HILLS = [  # x, z, radius, height
    (6, 34, 15, 4.0), (-14, -34, 13, 3.2), (34, -26, 9, 1.6), (-38, 28, 10, 2.2), (52, 30, 12, 3.0),
    (-56, -20, 11, 2.4),
]


def smoothstep(a, b, v):
    t = min(1.0, max(0.0, (v - a) / (b - a)))
    return t * t * (3 - 2 * t)


def height(x, z):
    h = sum(hh * math.exp(-((x - hx) ** 2 + (z - hz) ** 2) / (r * r)) for hx, hz, r, hh in HILLS)
    # The armies stand on flat ground in the middle band.
    return h * smoothstep(14, 24, abs(z))


def main():
    os.makedirs(ROOT, exist_ok=True)
    x0, z0 = -WIDTH / 2, -DEPTH / 2
    heights = [round(height(x0 + c * STEP, z0 + r * STEP), 3) for r in range(ROWS) for c in range(COLS)]
    vertices = [[c * STEP, heights[r * COLS + c], r * STEP] for r in range(ROWS) for c in range(COLS)]
    uvs = [[c / 8.0, r / 8.0] for r in range(ROWS) for c in range(COLS)]
    indices = []
    for r in range(ROWS - 1):
        for c in range(COLS - 1):
            p00, p10 = r * COLS + c, r * COLS + c + 1
            p01, p11 = (r + 1) * COLS + c, (r + 1) * COLS + c + 1
            indices += [p00, p01, p10, p10, p01, p11]
    with open(os.path.join(ROOT, "Ground mesh.json"), "w") as f:
        f.write("// The battlefield's surface. Made by tools/make_battlefield.py; edit there.\n")
        json.dump({"type": "Mesh", "vertices": vertices, "uvs": uvs, "indices": indices}, f, separators=(",", ":"))
        f.write("\n")
    ground = {
        "type": "Template", "name": "Battle ground", "tag": "Battle ground", "layer": 8,
        "position": [x0, 0, z0],
        "components": [
            {"type": "TerrainCollider", "navStatic": True, "columns": COLS, "rows": ROWS,
             "size": [WIDTH, 1, DEPTH], "heights": heights},
            {"type": "MeshRenderer", "mesh": "Battlefield/Ground mesh", "color": [0.37, 0.56, 0.26, 1],
             "castShadows": False},
        ],
    }
    with open(os.path.join(ROOT, "Ground.json"), "w") as f:
        f.write("// The battlefield's ground: walkable, with hills on the flanks. Made by tools/make_battlefield.py.\n")
        json.dump(ground, f, separators=(",", ":"))
        f.write("\n")
    print(f"ground {COLS} x {ROWS} points, highest {max(heights):.2f} m")


if __name__ == "__main__":
    main()
