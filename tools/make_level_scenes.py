#!/usr/bin/env python3
"""Writes the campaign level scenes and what they share.

Shared templates (content/resources/Level/): the placement canvas with the placement
controller and its panels, the roster button, the 2D grid cell, the indicator tile, the
camera rig, "Mobile Manager" with the battle camera, the battle services, the slot for
the battle HUD, and the panel animations. The battle HUD itself and the campaign HUD
(pause, results, diamonds) are made by tools/make_hud.py. Battlefields (content/resources/Battlefields/):
one ground with relief per field and the obstacle templates. Scenes
(content/scenes/<field>.json): a battlefield plus the shared templates, a small file each.

Run from the repository root:  python3 tools/make_level_scenes.py
The grid panel's row count follows "gridSize" of content/resources/Level data.json.
"""
import json
import math
import os
import re

from content_root import content_root
from ui_json import rect, stretch, image, el

ROOT = content_root()
RES = os.path.join(ROOT, "resources")
BOLD, REGULAR = "Fonts/DejaVuSans-Bold", "Fonts/DejaVuSans"


def write(rel, data, note, compact=False):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write("// " + note + " Made by tools/make_level_scenes.py; edit there.\n")
        if compact:
            json.dump(data, f, separators=(",", ":"))
        else:
            json.dump(data, f, indent=1)
        f.write("\n")


def level_grid_size():
    text = open(os.path.join(RES, "Level data.json")).read()
    text = re.sub(r"^\s*//.*$", "", text, flags=re.M)
    return json.loads(text)["gridSize"]


# ------------------------------------------------------------------ interface helpers

def text(value, size, color="#ffffff", align="middle center", bold=False, shadow=True):
    comps = [{"type": "Text", "text": value, "fontSize": size, "color": color, "alignment": align,
              "raycastTarget": False, "font": BOLD if bold else REGULAR}]
    if shadow:
        comps.append({"type": "Shadow", "effectColor": [0, 0, 0, 0.75], "effectDistance": [2, -2]})
    return comps


def label(name, value, size, rect_comp, **kw):
    return el(name, rect_comp, text(value, size, **kw))


def call(method, arg=None, target=".", component="CharacterPlacement"):
    c = {"target": target, "component": component, "method": method}
    if arg is not None:
        c["arg"] = arg
    return c


def button(name, rect_comp, caption, on_click, color="#ffffff", size=26, caption_name="Label", ink="#1f2937"):
    # White buttons with dark labels: the erase button turns white again when a unit is
    # picked, and its own colour shows erase mode.
    return el(name, rect_comp,
              [image(color),
               {"type": "Button", "onClick": on_click, "highlightedColor": [0.88, 0.92, 1, 1],
                "pressedColor": [0.7, 0.75, 0.82, 1]},
               {"type": "Outline", "effectColor": [0, 0, 0, 0.45], "effectDistance": [2, 2]}],
              [el(caption_name, stretch(), text(caption, size, color=ink, bold=True, shadow=False))])


# ------------------------------------------------------------------ animations

def slide_clip(start, end, seconds=0.3):
    keys = [{"t": 0, "value": list(start)}]
    if seconds > 0:
        keys.append({"t": seconds, "value": list(end)})
    return {"type": "AnimationClip", "length": max(seconds, 0.01), "loop": False,
            "curves": [{"path": "", "property": "RectTransform.anchoredPosition", "keys": keys}]}


def bool_controller(param, off_state, on_state, off_clip, on_clip, default):
    return {"type": "AnimatorController", "parameters": [{"name": param, "type": "bool"}], "defaultState": default,
            "states": [{"name": off_state, "clip": off_clip}, {"name": on_state, "clip": on_clip}],
            "transitions": [
                {"from": off_state, "to": on_state, "conditions": [{"parameter": param, "equals": True}]},
                {"from": on_state, "to": off_state, "conditions": [{"parameter": param, "equals": False}]}]}


def write_animations(layout):
    a = "resources/Level/Anim/"
    shown, hidden = layout["left"], (layout["left"][0] - 300, layout["left"][1])  # the tab stays in sight
    write(a + "Side panel in.json", slide_clip(hidden, shown), "The roster panel slides in.")
    write(a + "Side panel out.json", slide_clip(shown, hidden), "The roster panel slides out.")
    write(a + "Side panel.json", bool_controller("hide panel", "In", "Out", "Level/Anim/Side panel in",
                                                 "Level/Anim/Side panel out", "In"),
          "The roster panel: \"hide panel\" slides it out.")
    shown, hidden = layout["bar"], (layout["bar"][0], layout["bar"][1] - 200)
    write(a + "Button bar in.json", slide_clip(hidden, shown), "The button bar rises.")
    write(a + "Button bar out.json", slide_clip(shown, hidden), "The button bar sinks.")
    write(a + "Button bar.json", bool_controller("hide", "In", "Out", "Level/Anim/Button bar in",
                                                 "Level/Anim/Button bar out", "In"),
          "The button bar: \"hide\" sinks it.")
    shown, hidden = layout["grid"], (layout["grid"][0] + 1400, layout["grid"][1])
    write(a + "Grid panel hidden.json", slide_clip(hidden, hidden, 0), "The 2D grid out of sight.")
    write(a + "Grid panel in.json", slide_clip(hidden, shown, 0.35), "The 2D grid slides in.")
    write(a + "Grid panel out.json", slide_clip(shown, hidden, 0.35), "The 2D grid slides out.")
    c = bool_controller("show", "Hidden", "Shown", "Level/Anim/Grid panel hidden", "Level/Anim/Grid panel in", "Hidden")
    c["states"].append({"name": "Leaving", "clip": "Level/Anim/Grid panel out"})
    c["transitions"] = [
        {"from": "Hidden", "to": "Shown", "conditions": [{"parameter": "show", "equals": True}]},
        {"from": "Leaving", "to": "Shown", "conditions": [{"parameter": "show", "equals": True}]},
        {"from": "Shown", "to": "Leaving", "conditions": [{"parameter": "show", "equals": False}]}]
    write(a + "Grid panel.json", c, "The 2D grid panel: \"show\" slides it in.")
    shown, hidden = layout["game"], (layout["game"][0], layout["game"][1] + 200)
    write(a + "Game panel hidden.json", slide_clip(hidden, hidden, 0), "The battle HUD out of sight.")
    write(a + "Game panel in.json", slide_clip(hidden, shown), "The battle HUD drops in.")
    write(a + "Game panel out.json", slide_clip(shown, hidden), "The battle HUD leaves.")
    c = bool_controller("show", "Hidden", "Shown", "Level/Anim/Game panel hidden", "Level/Anim/Game panel in", "Hidden")
    c["states"].append({"name": "Leaving", "clip": "Level/Anim/Game panel out"})
    c["transitions"] = [
        {"from": "Hidden", "to": "Shown", "conditions": [{"parameter": "show", "equals": True}]},
        {"from": "Leaving", "to": "Shown", "conditions": [{"parameter": "show", "equals": True}]},
        {"from": "Shown", "to": "Leaving", "conditions": [{"parameter": "show", "equals": False}]}]
    write(a + "Game panel.json", c, "The battle HUD panel: \"show\" drops it in.")

    def alpha(v0, v1, seconds):
        keys = [{"t": 0, "value": v0}] + ([{"t": seconds, "value": v1}] if seconds > 0 else [])
        return {"type": "AnimationClip", "length": max(seconds, 0.01), "loop": False,
                "curves": [{"path": "", "property": "CanvasGroup.alpha", "keys": keys}]}
    write(a + "Fade in.json", alpha(1, 0, 0.6), "The screen comes out of black.")
    write(a + "Fade clear.json", alpha(0, 0, 0), "Nothing over the screen.")
    write(a + "Fade out.json", alpha(0, 1, 0.5), "The screen goes black.")
    write(a + "Fade.json", {
        "type": "AnimatorController", "parameters": [{"name": "fade", "type": "trigger"}], "defaultState": "Fade in",
        "states": [{"name": "Fade in", "clip": "Level/Anim/Fade in"}, {"name": "Clear", "clip": "Level/Anim/Fade clear"},
                   {"name": "Fade out", "clip": "Level/Anim/Fade out"}],
        "transitions": [{"from": "Fade in", "to": "Clear", "exitTime": 1},
                        {"from": "any", "to": "Fade out", "conditions": [{"parameter": "fade"}]}]},
          "The screen fade: \"fade\" goes to black.")
    shake = [(0, [0, 0, 0]), (0.05, [0.35, -0.2, 0]), (0.1, [-0.3, 0.25, 0]), (0.15, [0.25, 0.15, 0]),
             (0.2, [-0.2, -0.2, 0]), (0.27, [0.1, 0.08, 0]), (0.35, [0, 0, 0])]
    # Held at rest for a while before the clip ends, so the rig is left exactly in place.
    write(a + "Shake.json", {"type": "AnimationClip", "length": 0.45, "loop": False, "curves": [
        {"path": "", "property": "localPosition", "keys": [{"t": t, "value": v} for t, v in shake]}]},
          "A short shake of the camera rig.")
    write(a + "Camera rig.json", {
        "type": "AnimatorController", "parameters": [{"name": "shake", "type": "trigger"}], "defaultState": "Still",
        "states": [{"name": "Still", "clip": None}, {"name": "Shake", "clip": "Level/Anim/Shake"}],
        "transitions": [{"from": "Still", "to": "Shake", "conditions": [{"parameter": "shake"}]},
                        {"from": "Shake", "to": "Still", "exitTime": 1}]},
          "The camera rig: \"shake\" shakes it once.")


# ------------------------------------------------------------------ placement canvas

PANEL = "#1f2937e8"
TAB = "#4a90e2"


def placement_canvas(layout, grid_cells):
    left_w, left_h = 300, 990
    stats_rows = []
    for i, (caption, field) in enumerate([("Damage", "Damage"), ("Health", "Health"), ("Range", "Range"),
                                          ("Speed", "Speed")]):
        y = -44 - i * 36
        stats_rows.append(label(caption + " label", caption, 24, rect((0, 1), (0, 1), (0, 1), (14, y), (130, 34)),
                                align="middle left", color="#c9d4e3"))
        stats_rows.append(label(field, "0", 24, rect((1, 1), (1, 1), (1, 1), (-14, y), (120, 34)),
                                align="middle right", bold=True))
    left = el("Left panel", rect((0, 1), (0, 1), (0, 1), layout["left"], (left_w, left_h)),
              [image(PANEL), {"type": "Outline", "effectColor": [0.55, 0.65, 0.8, 0.8], "effectDistance": [2, 2]},
               {"type": "Animator", "controller": "Level/Anim/Side panel"}],
              [label("Title", "Units", 30, rect((0.5, 1), (0.5, 1), (0.5, 1), (0, -8), (280, 44)), bold=True),
               el("Roster", rect((0.5, 1), (0.5, 1), (0.5, 1), (0, -58), (272, 670)),
                  [{"type": "GridLayoutGroup", "cellSize": [120, 160], "spacing": [16, 10],
                    "constraint": "fixed column count", "constraintCount": 2, "childAlignment": "upper center"}]),
               button("Stats tab", rect((0, 1), (0, 1), (0, 1), (14, -736), (130, 50)), "Stats",
                      [call("switchPanelContent", True)], color="#ffffff", size=24),
               button("Map tab", rect((1, 1), (1, 1), (1, 1), (-14, -736), (130, 50)), "Map",
                      [call("switchPanelContent", False)], color="#ffffff", size=24),
               el("Stats panel", rect((0.5, 1), (0.5, 1), (0.5, 1), (0, -792), (272, 190)),
                  [image("#111827cc", raycast=False)],
                  [label("Name", "", 28, rect((0.5, 1), (0.5, 1), (0.5, 1), (0, -6), (250, 38)), bold=True,
                         color="#ffd24a")] + stats_rows),
               el("Map panel", rect((0.5, 1), (0.5, 1), (0.5, 1), (0, -792), (272, 190)),
                  [image("#ffffff", raycast=False, sprite="Level/Map view sprite")],
                  [{"name": "Map camera", "position": [0, 64, 0], "rotation": [90, 0, 0],
                    "components": [{"type": "Camera", "fieldOfView": 58, "farClip": 300,
                                    "background": [0.2, 0.26, 0.22, 1], "targetTexture": "Level/Map view"}]}]),
               el("Hide button", rect((1, 1), (1, 1), (0, 1), (0, -8), (56, 120)),
                  [image("#2b3a52"), {"type": "Button", "onClick": [call("showHideLeftPanel")]}],
                  [label("Label", "\u25c0\u25b6", 20, stretch(), bold=True)])])
    top = el("Top bar", rect((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 72)), [image("#111827d0", raycast=False)],
             [label("Level caption", "Level", 28, rect((0, 0.5), (0, 0.5), (0, 0.5), (270, 0), (320, 60)),
                    bold=True, align="middle left"),
              el("Coins", rect((1, 0.5), (1, 0.5), (1, 0.5), (-24, 0), (250, 56)), [image("#00000066", raycast=False)],
                 [el("Coin", rect((0, 0.5), (0, 0.5), (0, 0.5), (12, 0), (36, 36)), [image("#ffcc33", raycast=False),
                     {"type": "Outline", "effectColor": [0.55, 0.4, 0.05, 1], "effectDistance": [2, 2]}]),
                  label("Amount", "0", 34, rect((1, 0.5), (1, 0.5), (1, 0.5), (-14, 0), (180, 52)), bold=True,
                        color="#ffd24a", align="middle right")])])
    bar_buttons = [("Erase button", "Erase", [call("erasingMode")]),
                   ("Clear button", "Clear", [call("clear")]),
                   ("Grid button", "Grid Layout", [call("showGrid")]),
                   ("Save army", "Save army", [call("btnSaveArmy")]),
                   ("Load army", "Load army", [call("btnLoadArmy")])]
    # Wide enough for a sixth button (the battle start) beside these five.
    bar = el("Button bar", rect((0.5, 0), (0.5, 0), (0.5, 0), layout["bar"], (1340, 84)),
             [{"type": "Animator", "controller": "Level/Anim/Button bar"}],
             [el("Buttons", stretch(), [{"type": "GridLayoutGroup", "cellSize": [196, 76], "spacing": [12, 0],
                                         "childAlignment": "middle center"}],
                 [button(n, rect(), c, b, size=25) for n, c, b in bar_buttons] +
                 [button("Start button", rect(), "START", [call("startBattle")], color="#2e9e4f", size=32)]),
              label("Army message", "", 22, rect((0.5, 1), (0.5, 1), (0.5, 0), (0, 8), (1340, 34)),
                    color="#e5e7eb")])
    g = grid_cells
    cells_w = round(400 + (g - 1) * 2.6 / (g * 1.05) * 20) + 2
    cells_h = round(400 + (g - 1) * 2.6 / (g * 1.1) * 20) + 2
    grid = el("Grid panel", rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (layout["grid"][0] + 1400, layout["grid"][1]),
                                 (cells_w + 110, cells_h + 110)),
              [image(PANEL), {"type": "Outline", "effectColor": [0.55, 0.65, 0.8, 0.8], "effectDistance": [2, 2]},
               {"type": "Animator", "controller": "Level/Anim/Grid panel"}],
              [label("Title", "Grid Layout: click a cell", 26, rect((0.5, 1), (0.5, 1), (0.5, 1), (0, -10), (560, 40)),
                     bold=True),
               el("Cells", rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (20, -18), (cells_w, cells_h)),
                  [image("#0b1220aa", raycast=False),
                   {"type": "GridLayoutGroup", "startCorner": "lower left", "startAxis": "vertical",
                    "constraint": "fixed row count", "constraintCount": g, "childAlignment": "middle center"}],
                  [el("Enemy arrow", rect((0, 0.5), (0, 0.5), (1, 0.5), (-6, 0), (40, 160)),
                      [{"type": "LayoutElement", "ignoreLayout": True}],
                      [label("Label", "\u25c0", 34, stretch(), color="#ff8a7a", bold=True)])])])
    fade = el("Fade", stretch(), [image("#000000", raycast=False),
                                  {"type": "CanvasGroup", "alpha": 1, "interactable": False, "blocksRaycasts": False},
                                  {"type": "Animator", "controller": "Level/Anim/Fade"}])
    placement = {
        "type": "CharacterPlacement",
        "leftPanelAnimator": "Left panel", "buttonsAnimator": "Button bar", "gamePanel": "Battle HUD/Game panel",
        "grid": "Grid panel", "transition": "Fade", "characterPanel": "Roster", "button": "Level/Roster button",
        "indicator": "Level/Indicator", "characterStatsPanel": "Left panel/Stats panel",
        "topDownMapPanel": "Left panel/Map panel", "gridCell": "Level/Grid cell",
        "gridButton": "Button bar/Buttons/Grid button", "eraseButton": "Button bar/Buttons/Erase button",
        "statsButton": "Left panel/Stats tab", "topDownButton": "Left panel/Map tab",
        "battleIndicator": "Battle HUD/Game panel/Battle bar/Fill", "speedSetting": "Battle HUD/Game panel/Speed",
        "statsName": "Left panel/Stats panel/Name", "statsDamage": "Left panel/Stats panel/Damage",
        "statsHealth": "Left panel/Stats panel/Health", "statsRange": "Left panel/Stats panel/Range",
        "statsSpeed": "Left panel/Stats panel/Speed", "coinsText": "Top bar/Coins/Amount",
        "levelInfo": "Top bar/Level caption", "gridButtonText": "Button bar/Buttons/Grid button/Label",
        "gridPanel": "Grid panel/Cells", "gridArrow": "Grid panel/Cells/Enemy arrow",
        "armyMessage": "Button bar/Army message"}
    # References are paths from the root; "Roster" lives in the left panel.
    placement["characterPanel"] = "Left panel/Roster"
    return {"type": "Template", "name": "Placement canvas",
            "components": [{"type": "Canvas", "renderMode": "screen space", "scaleMode": "scale with screen size",
                            "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5}, placement],
            "children": [top, left, grid, bar, {"template": "Level/Battle HUD", "name": "Battle HUD"}, fade]}


def roster_button():
    return {"type": "Template", "name": "Roster button",
            "components": [rect(size=(120, 160)), image("#ffffff", preserveAspect=True),
                           {"type": "Outline", "enabled": False, "effectColor": "#ffd24a", "effectDistance": [5, 5]},
                           {"type": "Button", "onClick": [call("Select", component="CharacterSelector")],
                            "highlightedColor": [0.9, 0.95, 1, 1], "pressedColor": [0.75, 0.78, 0.85, 1]},
                           {"type": "CharacterSelector"}],
            "children": [label("Cost", "0", 22, rect((0.5, 0), (0.5, 0), (0.5, 0), (0, -1), (120, 22)), bold=True,
                               color="#ffd24a"),
                         label("Name", "", 16, rect((0.5, 1), (0.5, 1), (0.5, 1), (0, 1), (128, 22)), bold=True)]}


def grid_cell():
    return {"type": "Template", "name": "Grid cell",
            "components": [rect(size=(40, 40)), image("#ffffff40"),
                           {"type": "Button", "highlightedColor": [1, 1, 0.6, 1], "pressedColor": [0.8, 0.8, 0.5, 1]}],
            "children": [el("Picture", stretch(), [image("#ffffff", raycast=False, preserveAspect=True)])]}


def indicator():
    return {"type": "Template", "name": "Indicator",
            "components": [{"type": "MeshRenderer", "mesh": "Cube", "shader": "Unlit/UnlitAlphaWithFade",
                            "color": [0.2, 0.9, 0.3, 0.55], "castShadows": False, "receiveShadows": False}],
            "children": [{"name": "Facing", "position": [0, 0.6, 0.3], "scale": [0.14, 1.2, 0.36],
                          "components": [{"type": "MeshRenderer", "mesh": "Cube", "shader": "Unlit/UnlitAlphaWithFade",
                                          "color": [1, 1, 1, 0.8], "castShadows": False}]}]}


def battle_view_camera():
    # A sky from the horizon up and distance fog, so the field never ends in a hard line.
    return {"type": "Camera", "fieldOfView": 50, "farClip": 400, "background": [0.8, 0.86, 0.9, 1],
            "sky": True, "skyTop": [0.27, 0.48, 0.8, 1], "fogStart": 45, "fogEnd": 120}


def camera_rig():
    return {"type": "Template", "name": "Camera rig", "children": [
        {"name": "Shaker", "components": [{"type": "Animator", "controller": "Level/Anim/Camera rig"}], "children": [
            {"name": "Main Camera", "tag": "MainCamera", "rotation": [38, 0, 0],
             "components": [battle_view_camera(), {"type": "AudioListener"}, {"type": "CamController"}]}]}]}


def mobile_manager():
    # TouchPlay picks the battle camera of the way the game is played (the desktop's free
    # camera or the touch rig) and, in touch play, switches the pad on before the
    # placement controller, listed after this template in every scene, is created.
    return {"type": "Template", "name": "Mobile Manager",
            "components": [{"type": "TouchPlay", "pad": "Mobile_Joystick", "rigCamera": "Mobile Camera/Battle Camera",
                            "desktopCamera": "Battle Camera"}],
            "children": [
        {"name": "Battle Camera", "tag": "MainCamera", "active": False, "position": [0, 22, -36], "rotation": [32, 0, 0],
         "components": [battle_view_camera(), {"type": "AudioListener"}, {"type": "BattleFraming"},
                        {"type": "CamController"}]},
        {"template": "Touch/Mobile Camera"},
        {"template": "Touch/Mobile_Joystick"}]}


def battle_services():
    return {"type": "Template", "name": "Battle services", "children": [
        {"name": "WalkArea", "components": [{"type": "WalkArea", "center": [0, 0, 0], "area": [80, 30, 56]}]},
        {"name": "GameManager", "components": [
            {"type": "GameManager", "Blood_Prefabs": "Effects/Blood splash", "Blood_in_Ground": "Effects/Blood decal",
             "blood_Max": 16}]},
        {"name": "SoundManager", "components": [
            {"type": "AudioSource", "playOnAwake": False},
            {"type": "SoundManager",
             "myClips": ["Sounds/hit blue", "Sounds/click", "Sounds/double click", "Sounds/victory", "Sounds/lose",
                         "Sounds/tada", "Sounds/not enough coin", "Sounds/menu beep", "Sounds/squish"],
             "clipSlapHits": ["Sounds/slap 1", "Sounds/slap 2", "Sounds/slap 3"]}]},
        {"name": "Sound Themes", "components": [
            {"type": "AudioSource", "clip": "Sounds/music battle", "loop": True, "playOnAwake": True, "volume": 0.35}]}]}


# ------------------------------------------------------------------ battlefields

WIDTH, DEPTH, STEP = 160.0, 120.0, 2.0
COLS, ROWS = int(WIDTH / STEP) + 1, int(DEPTH / STEP) + 1


def smoothstep(a, b, v):
    t = min(1.0, max(0.0, (v - a) / (b - a)))
    return t * t * (3 - 2 * t)


def bumps(x, z, hills):
    return sum(h * math.exp(-((x - hx) ** 2 + (z - hz) ** 2) / (r * r)) for hx, hz, r, h in hills)


def meadow(x, z):
    # Rolling grass: a low swell between the armies, hills beyond the flanks.
    # Kept low where the armies shoot at each other: arrows fly a fixed arc.
    swell = 0.22 * math.exp(-(x * x) / 60.0) * math.cos(z / 9.0)
    ripple = 0.1 * math.sin(x / 7.0) * math.sin(z / 6.0)
    flank = bumps(x, z, [(8, 34, 15, 4.5), (-18, -34, 13, 3.4), (40, -30, 10, 2.2), (-42, 30, 11, 2.6)])
    return swell + ripple * smoothstep(0, 6, abs(x)) + flank * smoothstep(14, 24, abs(z))


def river(x, z):
    # A river along z at x = 0 with steep banks, shallow at the ford in the middle.
    ford = smoothstep(4, 8, abs(z))
    depth = 0.12 + 2.58 * ford
    bed = -depth * (1 - smoothstep(3.5, 5.5, abs(x)))
    banks = 0.05 * smoothstep(6, 12, abs(x)) * (1 - smoothstep(30, 40, abs(x)))
    flank = bumps(x, z, [(30, 34, 12, 3.0), (-30, -34, 12, 3.0), (-45, 25, 10, 2.0)])
    return bed + banks + flank * smoothstep(16, 26, abs(z))


def hills(x, z):
    # Two ridges from the flanks leave a pass across the middle of the field.
    ridge = 6.5 * math.exp(-(x * x) / 90.0) * smoothstep(7, 17, abs(z))
    knolls = bumps(x, z, [(30, 20, 9, 1.6), (-30, -20, 9, 1.6), (45, -5, 8, 1.2), (-45, 6, 8, 1.2)])
    return ridge + knolls * smoothstep(12, 20, abs(z)) + 0.12 * math.sin(x / 5.0) * math.cos(z / 4.0)


FIELDS = {
    "Meadow": {"height": meadow, "color": [0.37, 0.56, 0.26, 1], "sun": [52, -35, 0], "light": [1, 0.96, 0.88, 1]},
    "River ford": {"height": river, "color": [0.33, 0.52, 0.28, 1], "sun": [46, 30, 0], "light": [1, 0.95, 0.9, 1]},
    "Hill pass": {"height": hills, "color": [0.45, 0.5, 0.3, 1], "sun": [38, -60, 0], "light": [1, 0.9, 0.78, 1]},
}


def write_ground(name, look):
    x0, z0 = -WIDTH / 2, -DEPTH / 2
    hf = look["height"]
    heights = [round(hf(x0 + c * STEP, z0 + r * STEP), 3) for r in range(ROWS) for c in range(COLS)]
    vertices = [[c * STEP, heights[r * COLS + c], r * STEP] for r in range(ROWS) for c in range(COLS)]
    uvs = [[c / 8.0, r / 8.0] for r in range(ROWS) for c in range(COLS)]
    indices = []
    for r in range(ROWS - 1):
        for c in range(COLS - 1):
            p00, p10 = r * COLS + c, r * COLS + c + 1
            p01, p11 = (r + 1) * COLS + c, (r + 1) * COLS + c + 1
            indices += [p00, p01, p10, p10, p01, p11]
    write(f"resources/Battlefields/{name} mesh.json",
          {"type": "Mesh", "vertices": vertices, "uvs": uvs, "indices": indices}, f"The surface of {name}.", True)
    write(f"resources/Battlefields/{name} ground.json", {
        "type": "Template", "name": "Battle ground", "tag": "Battle ground", "layer": 8, "position": [x0, 0, z0],
        "components": [
            {"type": "TerrainCollider", "navStatic": True, "columns": COLS, "rows": ROWS, "size": [WIDTH, 1, DEPTH],
             "heights": heights},
            {"type": "MeshRenderer", "mesh": f"Battlefields/{name} mesh", "color": look["color"], "castShadows": False}]},
          f"The ground of {name}: walkable, with its relief.", True)
    return hf


def obstacle_templates():
    b = "resources/Battlefields/"
    write(b + "Rock.json", {"type": "Template", "name": "Rock", "layer": 8, "components": [
        {"type": "BoxCollider", "size": [1, 1, 1], "navStatic": True},
        {"type": "MeshRenderer", "mesh": "Cube", "color": [0.5, 0.49, 0.46, 1]}]}, "A boulder units walk around.")
    write(b + "Tree.json", {"type": "Template", "name": "Tree", "layer": 8, "components": [
        {"type": "CapsuleCollider", "center": [0, 2, 0], "radius": 0.5, "height": 4, "navStatic": True}], "children": [
        {"name": "Trunk", "position": [0, 1.5, 0], "scale": [0.6, 1.5, 0.6],
         "components": [{"type": "MeshRenderer", "mesh": "Cylinder", "color": [0.45, 0.3, 0.17, 1]}]},
        {"name": "Crown", "position": [0, 4.2, 0], "scale": [3, 3.6, 3],
         "components": [{"type": "MeshRenderer", "mesh": "Sphere", "color": [0.22, 0.45, 0.18, 1]}]}]},
          "A tree units walk around.")
    write(b + "Fence.json", {"type": "Template", "name": "Fence", "layer": 8, "components": [
        {"type": "BoxCollider", "center": [0, 0.55, 0], "size": [6, 1.1, 0.3], "navStatic": True}], "children": [
        {"name": "Rail", "position": [0, 0.8, 0], "scale": [6, 0.14, 0.12],
         "components": [{"type": "MeshRenderer", "mesh": "Cube", "color": [0.55, 0.4, 0.25, 1]}]},
        {"name": "Rail low", "position": [0, 0.4, 0], "scale": [6, 0.14, 0.12],
         "components": [{"type": "MeshRenderer", "mesh": "Cube", "color": [0.55, 0.4, 0.25, 1]}]}] + [
        {"name": f"Post {i}", "position": [-3 + i * 2, 0.55, 0], "scale": [0.2, 1.1, 0.2],
         "components": [{"type": "MeshRenderer", "mesh": "Cube", "color": [0.45, 0.32, 0.2, 1]}]} for i in range(4)]},
          "A stretch of wooden fence.")
    write(b + "Water.json", {"type": "Template", "name": "Water", "components": [
        {"type": "MeshRenderer", "mesh": "Plane", "shader": "Unlit/UnlitAlphaWithFade",
         "color": [0.2, 0.45, 0.75, 0.6], "castShadows": False, "receiveShadows": False}]}, "Still water.")
    write(b + "Bridge.json", {"type": "Template", "name": "Bridge", "layer": 8, "tag": "Battle ground",
                              "components": [{"type": "BoxCollider", "size": [1, 1, 1], "navStatic": True},
                                             {"type": "MeshRenderer", "mesh": "Cube", "color": [0.5, 0.36, 0.22, 1]}]},
          "A plank bridge.")


def on_ground(hf, x, z):
    return round(hf(x, z), 2)


def rock(hf, x, z, size, yaw=0):
    return {"template": "Battlefields/Rock", "position": [x, round(on_ground(hf, x, z) + size[1] * 0.4, 2), z],
            "rotation": [0, yaw, 4], "scale": list(size)}


def tree(hf, x, z):
    return {"template": "Battlefields/Tree", "position": [x, round(on_ground(hf, x, z) - 0.1, 2), z]}


def field_objects(name, hf):
    if name == "Meadow":
        return [rock(hf, 0, 5, (3, 2.6, 2.2), 30), rock(hf, -3, -7, (2.4, 2.2, 3.2), -20), tree(hf, 4, -2),
                tree(hf, -5, 14), tree(hf, 12, 17), {"template": "Battlefields/Fence", "position":
                [22, on_ground(hf, 22, -17), -17]}]
    if name == "River ford":
        return [{"template": "Battlefields/Water", "position": [0, -0.06, 0], "scale": [0.9, 1, 12]},
                {"template": "Battlefields/Bridge", "name": "Bridge", "position": [0, 0.2, -16], "scale": [14, 0.4, 4]},
                rock(hf, 6, 7, (2, 1.6, 2), 15), rock(hf, -6, -6, (1.8, 1.4, 2.4), -30), tree(hf, 8, -10),
                tree(hf, -9, 12)]
    return [rock(hf, 0, 9, (3.2, 3, 3), 20), rock(hf, 0, -9, (3, 2.6, 3.4), -15), rock(hf, 3, 0, (1.4, 1.2, 1.6), 40),
            tree(hf, -6, 16), tree(hf, 7, -16)]


def write_scene(name, look, hf):
    objects = [
        {"template": f"Battlefields/{name} ground"},
        {"name": "Sun", "rotation": look["sun"],
         "components": [{"type": "Light", "color": look["light"], "intensity": 1.1, "shadows": True}]},
    ] + field_objects(name, hf) + [
        {"template": "Level/Camera rig", "position": [3, 29, -41]},
        {"template": "Level/Mobile Manager"},
        {"template": "Level/Battle services"},
        {"name": "EnemyArmy", "position": [-20, 0, 0], "components": [{"type": "EnemyArmy"}]},
        {"template": "Level/Placement canvas",
         "components": [{"type": "CharacterPlacement", "cameraAnimator": "Camera rig/Shaker"}]},
        {"template": "Level/Campaign HUD"},
    ]
    path = os.path.join(ROOT, "scenes", name + ".json")
    with open(path, "w") as f:
        f.write(f"// A campaign battlefield, {name}: the Enemy army forms at x < 0, the Knights stand at x > 0.\n")
        f.write("// Made by tools/make_level_scenes.py; edit there.\n")
        f.write('{\n  "type": "Scene",\n  "objects": [\n')
        f.write(",\n".join("    " + json.dumps(o) for o in objects))
        f.write("\n  ]\n}\n")


def main():
    layout = {"left": (0, -80), "bar": (0, 24), "grid": (300, -10), "game": (0, -84)}
    g = 2 * level_grid_size()
    write_animations(layout)
    write("resources/Level/Map view.json", {"type": "RenderTexture", "width": 544, "height": 380},
          "The top view of the field the map tab shows.")
    write("resources/Level/Map view sprite.json", {"type": "Sprite", "texture": "Level/Map view"},
          "The map tab's picture.")
    write("resources/Level/Placement canvas.json", placement_canvas(layout, g),
          "The placement screen: roster, stats and map, coins, grid panel, buttons, fade.")
    write("resources/Level/Roster button.json", roster_button(), "One unit button of the roster.")
    write("resources/Level/Grid cell.json", grid_cell(), "One cell of the 2D placement grid.")
    write("resources/Level/Indicator.json", indicator(), "The placement tile; its child shows the facing.")
    write("resources/Level/Camera rig.json", camera_rig(), "The placement camera on a rig that can shake.")
    write("resources/Level/Mobile Manager.json", mobile_manager(), "The battle camera set, on at the battle start.")
    write("resources/Level/Battle services.json", battle_services(), "What every battle needs: sounds, music, blood.")
    obstacle_templates()
    for name, look in FIELDS.items():
        hf = write_ground(name, look)
        write_scene(name, look, hf)
        print(f"{name}: ground {COLS} x {ROWS}, highest {max(hf(x, z) for x in range(-80, 81, 4) for z in range(-60, 61, 4)):.2f}")


if __name__ == "__main__":
    main()
