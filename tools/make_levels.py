#!/usr/bin/env python3
"""Writes content/resources/Level data.json: the campaign level table and placement tuning.

Run from the repository root:  python3 tools/make_levels.py
The roster lists are parallel to the "Knights" folder in byte order of template names.
"""
import json
import os
import random

from content_root import content_root

KNIGHTS = ["Archer", "Crossbowman", "Giant", "Knight", "Militia", "Pyromancer", "Spearman", "Swordsman"]
COST = {"Militia": 20, "Swordsman": 40, "Spearman": 50, "Archer": 60, "Crossbowman": 80,
        "Knight": 150, "Pyromancer": 200, "Giant": 400}
# Sandbox unlock codes: 0 free, 999 by video, negative by campaign progress, else diamonds.
SHOP = {"Militia": 0, "Swordsman": 0, "Archer": 0, "Spearman": -3, "Crossbowman": 999,
        "Knight": 20, "Pyromancer": -12, "Giant": 60}
# The level (0-based) from which each unit is on the Knight roster.
OPENS_AT = {"Militia": 0, "Swordsman": 1, "Archer": 2, "Spearman": 3, "Crossbowman": 5,
            "Knight": 7, "Pyromancer": 10, "Giant": 13}

# Per level: formation size and the enemy mix (kind -> share of the filled cells).
PLAN = [
    (3, {"Militia": 1.0}, 0.78),
    (3, {"Militia": 0.6, "Swordsman": 0.4}, 0.9),
    (4, {"Militia": 0.5, "Swordsman": 0.3, "Archer": 0.2}, 0.7),
    (4, {"Swordsman": 0.5, "Spearman": 0.3, "Archer": 0.2}, 0.8),
    (5, {"Militia": 0.4, "Swordsman": 0.3, "Spearman": 0.2, "Archer": 0.1}, 0.7),
    (5, {"Swordsman": 0.4, "Spearman": 0.3, "Crossbowman": 0.3}, 0.75),
    (5, {"Militia": 0.3, "Swordsman": 0.3, "Archer": 0.2, "Crossbowman": 0.2}, 0.9),
    (6, {"Swordsman": 0.4, "Spearman": 0.3, "Knight": 0.1, "Archer": 0.2}, 0.7),
    (6, {"Militia": 0.5, "Knight": 0.2, "Crossbowman": 0.3}, 0.8),
    (6, {"Swordsman": 0.3, "Spearman": 0.3, "Knight": 0.2, "Archer": 0.2}, 0.9),
    (7, {"Militia": 0.4, "Swordsman": 0.2, "Pyromancer": 0.1, "Archer": 0.3}, 0.7),
    (7, {"Spearman": 0.4, "Knight": 0.2, "Crossbowman": 0.3, "Pyromancer": 0.1}, 0.75),
    (7, {"Swordsman": 0.4, "Knight": 0.3, "Archer": 0.3}, 0.85),
    (8, {"Militia": 0.5, "Spearman": 0.2, "Giant": 0.05, "Archer": 0.25}, 0.7),
    (8, {"Swordsman": 0.4, "Knight": 0.2, "Crossbowman": 0.3, "Giant": 0.1}, 0.7),
    (8, {"Spearman": 0.3, "Knight": 0.3, "Pyromancer": 0.1, "Archer": 0.3}, 0.8),
    (9, {"Militia": 0.4, "Swordsman": 0.3, "Crossbowman": 0.2, "Giant": 0.1}, 0.7),
    (9, {"Swordsman": 0.3, "Spearman": 0.2, "Knight": 0.2, "Archer": 0.2, "Pyromancer": 0.1}, 0.75),
    (9, {"Knight": 0.4, "Crossbowman": 0.4, "Giant": 0.2}, 0.7),
    (10, {"Militia": 0.4, "Swordsman": 0.2, "Spearman": 0.2, "Archer": 0.2}, 0.8),
    (10, {"Swordsman": 0.3, "Knight": 0.3, "Crossbowman": 0.3, "Giant": 0.1}, 0.7),
    (10, {"Spearman": 0.3, "Knight": 0.3, "Pyromancer": 0.2, "Archer": 0.2}, 0.75),
    (10, {"Knight": 0.4, "Giant": 0.2, "Crossbowman": 0.2, "Pyromancer": 0.2}, 0.75),
    (10, {"Giant": 0.3, "Knight": 0.3, "Pyromancer": 0.2, "Crossbowman": 0.2}, 0.85),
]
# The battlefields the levels are fought on, in turn.
SCENES = ["Meadow", "River ford", "Hill pass"]
# The player's budget against the value of the army it faces, per level: generous early,
# tight late. Found with tools/tune_budgets.py so that an army bought at random from the
# roster wins the first levels nearly always and the last ones seldom; a planned army
# still wins those.
BUDGET_FACTORS = [
    1.38, 1.79, 1.34, 1.15, 1.22, 1.14, 1.15, 1.17, 1.23, 1.08, 1.10, 1.35,
    1.17, 0.98, 1.39, 1.11, 1.17, 1.00, 1.16, 1.25, 1.23, 0.90, 0.87, 0.77,
]


def formation(size, mix, fill, rng):
    """Front ranks melee, back ranks ranged; cells left empty at random."""
    cells = size * size
    filled = max(1, round(cells * fill))
    kinds = []
    for kind, share in mix.items():
        kinds += [kind] * round(filled * share)
    while len(kinds) < filled:
        kinds.append(max(mix, key=mix.get))
    kinds = kinds[:filled]
    ranged = {"Archer", "Crossbowman", "Pyromancer"}
    # The spawner fills column x from the front (x = 0 is nearest the Knight side).
    kinds.sort(key=lambda k: (k in ranged, -COST[k]))
    slots = sorted(rng.sample(range(cells), filled))
    units = [None] * cells
    for slot, kind in zip(slots, kinds):
        units[slot] = "Enemies/" + kind
    return units


def main(root=None, budget_factors=None, quiet=False):
    factors = budget_factors or BUDGET_FACTORS
    rng = random.Random(7)
    levels = []
    for i, (size, mix, fill) in enumerate(PLAN):
        units = formation(size, mix, fill, rng)
        value = sum(COST[u.split("/")[1]] for u in units if u)
        factor = factors[i]
        coins = int(round(value * factor / 10.0)) * 10
        levels.append({
            "gridSize": size,
            "units": units,
            "playerCoins": coins,
            # The last battle is fought on the open meadow, where a planned army can win it.
            "scene": SCENES[i % len(SCENES)] if i < len(PLAN) - 1 else SCENES[0],
            "knights": [],
            "list_knightEnable": [OPENS_AT[k] <= i for k in KNIGHTS],
            "list_knight_Class": [],
        })
    data = {
        "type": "LevelData",
        "levels": levels,
        "armyToEdit": 0,
        "customEnemyImages": [],
        "customKnightImages": ["Portraits/" + k for k in KNIGHTS],  # made by tools/make_portraits.cpp
        "list_enemyCosts": [COST[k] for k in KNIGHTS],
        "list_knightCosts": [COST[k] for k in KNIGHTS],
        "list_ShopCosts": [SHOP[k] for k in KNIGHTS],
        "customImages": True,
        "spawnDelay": 0.08,
        "grid": False,
        "buttonHighlight": "#ffd24a",
        "tileColor": [0.2, 0.9, 0.3, 0.55],
        "invalidPosition": [0.95, 0.2, 0.15, 0.55],
        "removeColor": [1.0, 0.55, 0.1, 0.6],
        "eraseButtonColor": "#ff7b3a",
        "selectedPanelColor": "#4a90e2",
        "borderColor": "#e8e2c8",
        "demoCharacterAlpha": 0.5,
        "buttonEffectTime": 0.6,
        "checkRange": 1.2,
        "rotationStep": 45,
        "placeRange": 120,
        "gridSize": 6,
        "snappingKey": "left ctrl",
        "spreadUnits": True,
    }
    root = root or content_root("resources")
    with open(os.path.join(root, "Level data.json"), "w") as f:
        f.write("// Campaign levels and placement tuning. Made by tools/make_levels.py; edit there.\n")
        json.dump(data, f, indent=1)
        f.write("\n")
    for i, l in enumerate(levels if not quiet else []):
        n = sum(1 for u in l["units"] if u)
        print(f"level {i + 1:2d}: {l['gridSize']}x{l['gridSize']} {n:3d} enemies, {l['playerCoins']:5d} coins")


if __name__ == "__main__":
    main()
