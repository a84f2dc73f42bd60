#!/usr/bin/env python3
"""Writes the menu scene (content/scenes/Menu.json) and the interface templates every
screen shares (content/resources/UI/): buttons, panels with their in/out animation, the
fade, dropdowns, sliders, level buttons and pages. Run from the repository root:

    python3 tools/make_icons.py && python3 tools/make_menu.py

The canvases scale with the window height against 1920 x 1080, so everything a screen
shows sits within the middle 1350 units: the layout holds from 5:4 to 21:9."""
import json
import os

from content_root import content_root
from ui_json import rect, stretch

ROOT = content_root()
UI = "UI"

BOLD = "Fonts/DejaVuSans-Bold"
REGULAR = "Fonts/DejaVuSans"
GOLD = "#f2b84b"
PANEL = [0.09, 0.11, 0.16, 1]
BUTTON = "#3a6ea5"
ROW = [1, 1, 1, 0.05]
TEXT = "#f4f5f8"
MUTED = "#b8bfcc"


def write(path, header, data):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        f.write("// " + header + " Made by tools/make_menu.py; edit there.\n")
        f.write(json.dumps(data, indent=1, ensure_ascii=False))
        f.write("\n")


# ---------------------------------------------------------------- building blocks
def image(color="#ffffff", sprite=None, sliced=False, raycast=True, aspect=False):
    c = {"type": "Image", "color": color, "raycastTarget": raycast}
    if sprite:
        c["sprite"] = sprite
    if sliced:
        c["imageType"] = "sliced"
    if aspect:
        c["preserveAspect"] = True
    return c


def text(value, size=36, color=TEXT, align="middle center", font=REGULAR, wrap=True):
    return {"type": "Text", "text": value, "fontSize": size, "color": color, "alignment": align,
            "raycastTarget": False, "font": font, "wrap": wrap}


def shadow(dx=3, dy=-3, alpha=0.5):
    return {"type": "Shadow", "effectColor": [0, 0, 0, alpha], "effectDistance": [dx, dy]}


def obj(name, components, children=None, active=True):
    o = {"name": name, "components": components}
    if children:
        o["children"] = children
    if not active:
        o["active"] = False
    return o


def call(target, component, method, arg=None):
    c = {"target": target, "component": component, "method": method}
    if arg is not None:
        c["arg"] = arg
    return c


CLICK = call("SoundManager", "SoundManager", "soundClick")


def label(name, value, rt, size=36, color=TEXT, align="middle center", font=REGULAR):
    return obj(name, [rt, text(value, size, color, align, font)])


def button(name, caption, rt, calls, template="UI/Button", size=None):
    """A copy of a button template with its label and bindings."""
    o = {"template": template, "name": name,
         "components": [rt, {"type": "Button", "onClick": calls}],
         "children": [{"modify": "Label", "components": [{"type": "Text", "text": caption}]}]}
    if size:
        o["children"][0]["components"][0]["fontSize"] = size
    return o


# ---------------------------------------------------------------- shared templates
def sprites():
    def sprite(name, texture, border=None):
        s = {"type": "Sprite", "texture": "UI/Icons/" + texture, "rect": [0, 0, 0, 0], "pivot": [0.5, 0.5]}
        if border:
            s["border"] = [border] * 4
        write(f"resources/UI/Sprites/{name}.json", f"The picture {texture}.png as a sprite.", s)

    sprite("Frame", "frame", 24)
    sprite("Frame outline", "frame outline", 22)
    sprite("Key", "key", 22)
    for n in ("lock", "arrow left", "arrow right", "mouse left", "mouse right", "mouse wheel", "sword"):
        sprite(n[0].upper() + n[1:], n)


def animations():
    def clip(name, header, length, curves):
        write(f"resources/UI/Anim/{name}.json", header, {"type": "AnimationClip", "length": length, "curves": curves})

    def curve(path, prop, keys):
        return {"path": path, "property": prop, "keys": [{"t": t, "value": v} for t, v in keys]}

    clip("Panel in", "A panel fades and grows in, and takes clicks again.", 0.3, [
        curve("", "CanvasGroup.alpha", [(0, 0), (0.3, 1)]),
        curve("", "CanvasGroup.blocksRaycasts", [(0, 1)]),
        curve("", "CanvasGroup.interactable", [(0, 1)]),
        curve("", "localScale", [(0, [0.94, 0.94, 1]), (0.3, [1, 1, 1])])])
    clip("Panel out", "A panel fades and shrinks away and lets clicks through at once.", 0.25, [
        curve("", "CanvasGroup.alpha", [(0, 1), (0.25, 0)]),
        curve("", "CanvasGroup.blocksRaycasts", [(0, 0)]),
        curve("", "CanvasGroup.interactable", [(0, 0)]),
        curve("", "localScale", [(0, [1, 1, 1]), (0.25, [0.94, 0.94, 1])])])
    write("resources/UI/Anim/Panel controller.json",
          "Panels: the bool \"enabled\" shows (In) or hides (Out) the panel.",
          {"type": "AnimatorController", "parameters": [{"name": "enabled", "type": "bool", "default": True}],
           "defaultState": "In", "states": [{"name": "In", "clip": "UI/Anim/Panel in"},
                                            {"name": "Out", "clip": "UI/Anim/Panel out"}],
           "transitions": [{"from": "In", "to": "Out", "conditions": [{"parameter": "enabled", "equals": False}]},
                           {"from": "Out", "to": "In", "conditions": [{"parameter": "enabled", "equals": True}]}]})
    clip("Fade", "The screen goes black before a scene is left.", 0.5,
         [curve("", "CanvasGroup.alpha", [(0, 0), (0.5, 1)])])
    clip("Reveal", "A scene appears out of black.", 0.4, [curve("", "CanvasGroup.alpha", [(0, 1), (0.4, 0)])])
    write("resources/UI/Anim/Fade controller.json", "The fade: a scene opens with Reveal; the trigger \"fade\" darkens it.",
          {"type": "AnimatorController", "parameters": [{"name": "fade", "type": "trigger"}],
           "defaultState": "Reveal", "states": [{"name": "Reveal", "clip": "UI/Anim/Reveal"},
                                                {"name": "Fade", "clip": "UI/Anim/Fade"}],
           "transitions": [{"from": "any", "to": "Fade", "conditions": [{"parameter": "fade"}]}]})
    clip("Page effect", "A new page of the level select springs into place.", 0.25, [
        curve("Levels", "CanvasGroup.alpha", [(0, 0.2), (0.25, 1)]),
        curve("Levels", "localScale", [(0, [0.9, 0.9, 1]), (0.25, [1, 1, 1])])])
    write("resources/UI/Anim/Page controller.json", "The level select: the trigger \"effect\" plays on a page change.",
          {"type": "AnimatorController", "parameters": [{"name": "effect", "type": "trigger"}],
           "defaultState": "Idle", "states": [{"name": "Idle", "clip": None},
                                              {"name": "Effect", "clip": "UI/Anim/Page effect"}],
           "transitions": [{"from": "any", "to": "Effect", "conditions": [{"parameter": "effect"}],
                            "canTransitionToSelf": True},
                           {"from": "Effect", "to": "Idle", "exitTime": 1}]})


def templates():
    def template(name, header, tree):
        tree = dict(tree)
        tree["type"] = "Template"
        write(f"resources/UI/{name}.json", header, tree)

    template("Button", "A large button with a label; copies change \"Label\" and the click bindings.", obj(
        "Button", [rect(size=(520, 96)), image(BUTTON, "UI/Sprites/Frame", sliced=True),
                   {"type": "Button", "highlightedColor": [0.85, 0.92, 1, 1], "pressedColor": [0.7, 0.75, 0.85, 1]},
                   shadow()],
        [label("Label", "Button", stretch(12), 40, font=BOLD)]))
    template("Small button", "A smaller button (tabs, back, close).", obj(
        "Small button", [rect(size=(260, 72)), image(BUTTON, "UI/Sprites/Frame", sliced=True),
                         {"type": "Button", "highlightedColor": [0.85, 0.92, 1, 1],
                          "pressedColor": [0.7, 0.75, 0.85, 1]}, shadow(2, -2)],
        [label("Label", "Button", stretch(8), 30, font=BOLD)]))
    template("Panel", "A dark rounded panel that shows and hides with the bool \"enabled\".", obj(
        "Panel", [rect(size=(1200, 800)), image(PANEL, "UI/Sprites/Frame", sliced=True),
                  {"type": "CanvasGroup"}, {"type": "Animator", "controller": "UI/Anim/Panel controller"},
                  {"type": "Outline", "effectColor": [0.55, 0.42, 0.18, 1], "effectDistance": [2, 2]}]))
    template("Screen", "A full-window screen: dims what is behind it and takes every click.", obj(
        "Screen", [stretch(), image([0.02, 0.03, 0.06, 0.8])]))
    template("Fade", "The full-window fade on a canvas above every other; \"fade\" darkens it.", obj(
        "Fade", [{"type": "Canvas", "renderMode": "screen space", "scaleMode": "scale with screen size",
                  "referenceResolution": [1920, 1080], "matchWidthOrHeight": 1, "sortingOrder": 1000},
                 {"type": "CanvasGroup", "alpha": 1, "interactable": False, "blocksRaycasts": False},
                 {"type": "Animator", "controller": "UI/Anim/Fade controller"}],
        [obj("Black", [stretch(), image("#000000", raycast=False)])]))
    template("Level button", "One level of the level select: its number, and the lock while it is closed.", obj(
        "Level button", [rect(size=(170, 170)), image("#ffffff", "UI/Sprites/Frame", sliced=True),
                         {"type": "Button", "highlightedColor": [0.9, 0.95, 1, 1], "pressedColor": [0.7, 0.7, 0.75, 1],
                          "disabledColor": [1, 1, 1, 1]},
                         shadow(3, -3, 0.55)],
        [label("Number", "1", stretch(), 72, "#1d2433", font=BOLD),
         obj("Lock", [rect((1, 0), pivot=(1, 0), pos=(8, -8), size=(72, 72)),
                      image("#ffffff", "UI/Sprites/Lock", raycast=False, aspect=True)])]))
    template("Level page", "One page of the level select: up to ten level buttons in two rows.", obj(
        "Level page", [stretch(), {"type": "GridLayoutGroup", "cellSize": [170, 170], "spacing": [44, 44],
                                   "constraint": "fixed column count", "constraintCount": 5,
                                   "childAlignment": "middle center"}]))
    template("Dropdown", "A choice among options; copies set \"options\" and the handler.", obj(
        "Dropdown", [rect(size=(560, 64)), image("#eef0f4", "UI/Sprites/Frame", sliced=True),
                     {"type": "Dropdown", "captionText": "Caption", "itemFontSize": 28,
                      "itemSelectedColor": [0.99, 0.86, 0.55, 1], "itemHighlightColor": [0.8, 0.88, 1, 1]}],
        [obj("Caption", [rect((0, 0), (1, 1), pos=(-20, 0), size=(-80, 0)),
                         text("", 30, "#1d2433", "middle left")]),
         obj("Arrow", [rect((1, 0.5), pivot=(1, 0.5), pos=(-20, 0), size=(40, 64)),
                       text("▼", 26, "#4a5060")])]))
    template("Slider", "A value along a bar; copies set the range, the value and the handler.", obj(
        "Slider", [rect(size=(460, 40)), image("#2b3040", "UI/Sprites/Frame", sliced=True),
                   {"type": "Slider", "fillRect": "Fill Area/Fill", "handleRect": "Handle Slide Area/Handle",
                    "targetGraphic": "Handle Slide Area/Handle"}],
        [obj("Fill Area", [stretch(8)], [obj("Fill", [stretch(), image(GOLD, "UI/Sprites/Frame", sliced=True,
                                                                        raycast=False)])]),
         obj("Handle Slide Area", [rect((0, 0), (1, 1), size=(-44, 0))],
             [obj("Handle", [rect((0, 0), (0, 1), size=(44, 16)), image("#ffffff", "UI/Sprites/Frame", sliced=True),
                             shadow(2, -2)])])]))
    template("Key", "A keyboard key with its letter (\"Label\").", obj(
        "Key", [rect(size=(84, 84)), image("#ffffff", "UI/Sprites/Key", sliced=True, raycast=False)],
        [label("Label", "W", rect((0, 0), (1, 1), pos=(0, 5), size=(0, -10)), 34, "#1d2433", font=BOLD)]))


# ---------------------------------------------------------------- the menu scene
def start_panel():
    buttons = []
    menu = lambda method: call("Menu", "Menu", method)
    for i, (name, caption, calls) in enumerate([("Campaign", "Campaign", menu("openCampaign")),
                                                ("Sandbox", "Sandbox", call("Scene loader", "GoToScene",
                                                                            "loadTheScene", "Sandbox")),
                                                ("Options", "Options", menu("options")),
                                                ("How to play", "How to play", menu("howToPlayOpen")),
                                                ("Credits", "Credits", menu("creditsOpen")),
                                                ("Quit", "Quit", menu("quit"))]):
        buttons.append(button(name, caption, rect(pos=(0, 255 - i * 102), size=(520, 88)), [calls]))
    small = lambda name, caption, r, calls: button(name, caption, r, calls, "UI/Small button", 26)
    return obj("Start panel", [stretch(), {"type": "CanvasGroup"},
                               {"type": "Animator", "controller": "UI/Anim/Panel controller"}],
               [obj("Title", [])  | {"components": [rect((0.5, 1), pivot=(0.5, 1), pos=(0, -90), size=(1200, 180)),
                                                   text("VEXHOLD", 150, GOLD, font=BOLD), shadow(6, -6, 0.7)]},
                label("Subtitle", "Stand your army. Watch it fight.",
                      rect((0.5, 1), pivot=(0.5, 1), pos=(0, -270), size=(1200, 60)), 38, TEXT),
                obj("Buttons", [rect(pos=(0, -120), size=(520, 600))], buttons),
                small("Rate", "Rate the game", rect((0.5, 0), pivot=(0.5, 0), pos=(560, 40), size=(260, 64)), [])
                | {"components": [rect((0.5, 0), pivot=(0.5, 0), pos=(560, 40), size=(260, 64)),
                                  {"type": "Button", "onClick": [CLICK, call("Canvas/Start panel/Rate", "Rate_Control",
                                                                             "btnRate")]},
                                  {"type": "Rate_Control"}]},
                obj("Test tools", [rect((0.5, 0), pivot=(0.5, 0), pos=(-560, 40), size=(260, 144)),
                                   {"type": "btnUnlockAll"}],
                    [small("Unlock all", "Unlock all", rect((0.5, 1), pivot=(0.5, 1), size=(260, 64)),
                           [call("Canvas/Start panel/Test tools", "btnUnlockAll", "Unlock_All_Level")]),
                     small("Reset progress", "Reset progress", rect((0.5, 0), pivot=(0.5, 0), size=(260, 64)),
                           [call("Canvas/Start panel/Test tools", "btnUnlockAll", "De_Unlock_All_Level")])])])


def level_select():
    arrow = lambda name, sprite, x, step: obj(name, [
        rect(pos=(x, -10), size=(96, 120)), image("#ffffff", sprite, aspect=True),
        {"type": "Button", "onClick": [CLICK, call("Menu", "Menu", "changePage", step)],
         "normalColor": [0.95, 0.72, 0.29, 1], "highlightedColor": [1, 0.85, 0.5, 1]}, shadow(3, -3)])
    # The pages' container is a direct child of the screen: the screen takes the "effect" trigger.
    at = lambda anchor_y, pivot_y, y, size: rect((0.5, 0.5), pivot=(0.5, pivot_y), pos=(0, y), size=size)
    return obj("Level select", [stretch(), image([0.02, 0.03, 0.06, 0.8]),
                                {"type": "Animator", "controller": "UI/Anim/Page controller"}],
               [{"template": "UI/Panel", "name": "Frame", "components": [rect(size=(1320, 860))]},
                label("Heading", "Choose a level", at(0.5, 1, 394, (1000, 80)), 60, TEXT, font=BOLD),
                label("Title", "", at(0.5, 1, 312, (1000, 56)), 40, GOLD),
                obj("Levels", [rect(pos=(0, 20), size=(1040, 440)), {"type": "CanvasGroup"}]),
                arrow("Left", "UI/Sprites/Arrow left", -590, -1),
                arrow("Right", "UI/Sprites/Arrow right", 590, 1),
                label("Page number", "", at(0.5, 0, -250, (400, 44)), 30, GOLD),
                label("Hint", "Win a level to open the next one.", at(0.5, 0, -300, (1000, 44)), 28, MUTED),
                button("Back", "Back", at(0.5, 0, -394, (260, 72)), [call("Menu", "Menu", "back")],
                       "UI/Small button", 30)])


def how_to_play():
    def key(name, letter, x, y):
        return {"template": "UI/Key", "name": name, "components": [rect((0, 1), pivot=(0, 1), pos=(x, y), size=(72, 72))],
                "children": [{"modify": "Label", "components": [{"type": "Text", "text": letter}]}]}

    def picture(name, sprite, x, y, w, h):
        return obj(name, [rect((0, 1), pivot=(0, 1), pos=(x, y), size=(w, h)),
                          image("#ffffff", sprite, raycast=False, aspect=True)])

    def note(name, value, x, y, w=390, h=150):
        return obj(name, [rect((0, 1), pivot=(0, 1), pos=(x, y), size=(w, h)), text(value, 27, TEXT, "middle left")])

    def column(name, heading, x, rows):
        return obj(name, [rect((0.5, 1), pivot=(0.5, 1), pos=(x, -130), size=(600, 620)),
                          image(ROW, "UI/Sprites/Frame", sliced=True, raycast=False)],
                   [label("Heading", heading, rect((0.5, 1), pivot=(0.5, 1), pos=(0, -16), size=(560, 56)), 36, GOLD,
                          font=BOLD)] + rows)

    before = column("Before the battle", "Before the battle", -320, [
        picture("Unit picture", "UI/Sprites/Sword", 24, -86, 130, 130),
        note("Choose", "Pick a unit from the roster. Each costs coins from the level's budget.", 170, -80, 410, 140),
        picture("Mouse left", "UI/Sprites/Mouse left", 34, -226, 100, 150),
        note("Place", "Hold the left button on the field to stand units; drag to stand a row.",
             170, -226, 410, 150),
        picture("Mouse right", "UI/Sprites/Mouse right", 34, -386, 100, 150),
        note("Turn and erase", "The right button turns them. Hold x, or press Erase, to take them back.",
             170, -386, 410, 150),
        note("Start", "Press Start when your army is ready.", 24, -546, 556, 60)])
    during = column("During the battle", "During the battle", 320, [
        key("W", "W", 110, -100), key("A", "A", 30, -180), key("S", "S", 110, -180), key("D", "D", 190, -180),
        note("Slide", "Slide the camera over the field.", 290, -110, 290, 150),
        picture("Mouse wheel", "UI/Sprites/Mouse wheel", 70, -284, 110, 165),
        note("Turn", "Scroll to fly closer or further. Hold the wheel and drag to turn.", 220, -290, 360, 150),
        key("Esc", "Esc", 70, -486) | {"children": [{"modify": "Label", "components": [
            {"type": "Text", "text": "Esc", "fontSize": 26}]}]},
        note("Pause", "Closes the screen on top, and pauses the battle.", 180, -470, 400, 110)])
    return obj("How to play", [stretch(), image([0.02, 0.03, 0.06, 0.8])],
               [{"template": "UI/Panel", "name": "Panel", "components": [rect(size=(1320, 900))],
                 "children": [label("Heading", "How to play", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -30), size=(1000, 80)),
                                    60, TEXT, font=BOLD), before, during,
                              button("Back", "Back", rect((0.5, 0), pivot=(0.5, 0), pos=(0, 36), size=(260, 72)),
                                     [call("Menu", "Menu", "closeHowToPlay")], "UI/Small button", 30)]}],
               active=False)


CREDITS_LIBRARIES = [
    ("SDL2 and SDL2_mixer", "window, input and sound", "zlib licence"),
    ("libepoxy", "OpenGL function loading", "MIT licence"),
    ("Bullet Physics", "rigid bodies and ragdolls", "zlib licence"),
    ("Recast and Detour", "walkable meshes and crowds", "zlib licence"),
    ("GLM", "vectors and matrices", "MIT licence"),
    ("stb", "images, fonts, Ogg Vorbis decoding", "public domain or MIT"),
    ("nlohmann/json", "content files", "MIT licence"),
    ("SQLite", "the preference store", "public domain"),
    ("{fmt}", "text formatting", "MIT licence"),
    ("GoogleTest, Benchmark", "tests and benchmarks", "BSD-3 / Apache-2.0"),
]


def credits():
    rows = []
    for i, (name, use, licence) in enumerate(CREDITS_LIBRARIES):
        y = -150 - i * 46
        rows += [label(f"Library {i}", name, rect((0.5, 1), pivot=(0, 1), pos=(-600, y), size=(440, 44)), 27, TEXT,
                       "middle left", BOLD),
                 label(f"Use {i}", use, rect((0.5, 1), pivot=(0, 1), pos=(-150, y), size=(460, 44)), 25, MUTED,
                       "middle left"),
                 label(f"Licence {i}", licence, rect((0.5, 1), pivot=(0, 1), pos=(320, y), size=(290, 44)), 25, GOLD,
                       "middle left")]
    section = lambda name, value, y: label(name, value, rect((0.5, 1), pivot=(0.5, 1), pos=(0, y), size=(1200, 40)),
                                           30, GOLD, "middle left", BOLD)
    para = lambda name, value, y: label(name, value, rect((0.5, 1), pivot=(0.5, 1), pos=(0, y), size=(1200, 44)), 25,
                                        TEXT, "middle left")
    return obj("Credits", [stretch(), image([0.02, 0.03, 0.06, 0.8])],
               [{"template": "UI/Panel", "name": "Panel", "components": [rect(size=(1320, 980))],
                 "children": [label("Heading", "Credits", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -24), size=(1000, 76)),
                                    60, TEXT, font=BOLD),
                              section("Libraries", "Made with", -100)] + rows + [
                                 section("Fonts heading", "Fonts", -628),
                                 para("Fonts", "DejaVu Sans, regular and bold: Bitstream Vera licence; "
                                               "DejaVu changes public domain.", -670),
                                 section("Sounds heading", "Sounds and pictures", -728),
                                 para("Sounds", "Sounds: made by our own generator tools/make_sounds.cpp; "
                                                "CC0 1.0 (public domain).", -770),
                                 para("Pictures", "Pictures: drawn by tools/make_icons.py; units and fields "
                                                  "are built from plain shapes.", -814),
                                 button("Back", "Back", rect((0.5, 0), pivot=(0.5, 0), pos=(0, 24), size=(260, 64)),
                                        [call("Menu", "Menu", "closeCredits")], "UI/Small button", 30)]}],
               active=False)


SETTINGS = "Menu"
TAB_Y = -118
ROW_H = 92


def settings_screen():
    def row(i, name, caption, control):
        y = -40 - i * ROW_H
        return obj(name + " row", [rect((0.5, 1), pivot=(0.5, 1), pos=(0, y), size=(1160, 80)),
                                   image(ROW, "UI/Sprites/Frame", sliced=True, raycast=False)],
                   [label("Label", caption, rect((0, 0.5), pivot=(0, 0.5), pos=(30, 0), size=(480, 70)), 32, TEXT,
                          "middle left"), control])

    def dropdown(name, options, method):
        d = {"type": "Dropdown", "options": options,
             "onValueChanged": [CLICK, call(SETTINGS, "Settings", method)]}
        return {"template": "UI/Dropdown", "name": name,
                "components": [rect((1, 0.5), pivot=(1, 0.5), pos=(-24, 0), size=(560, 64)), d]}

    def slider(tab, name, lo, hi, value, method, decimals=0, factor=1, suffix="", whole=False):
        path = f"Canvas/Settings screen/Panel/{tab}/{name} row/{name}"
        return {"template": "UI/Slider", "name": name,
             "components": [rect((1, 0.5), pivot=(1, 0.5), pos=(-150, 0), size=(430, 40)),
                            {"type": "Slider", "minValue": lo, "maxValue": hi, "value": value, "wholeNumbers": whole,
                             "onValueChanged": [call(SETTINGS, "Settings", method)]}],
             "children": [obj("Value", [rect((1, 0.5), pivot=(0, 0.5), pos=(16, 0), size=(120, 60)),
                                        text("", 30, GOLD, "middle left"),
                                        {"type": "SliderValue", "slider": path, "text": path + "/Value",
                                         "decimals": decimals, "factor": factor, "suffix": suffix}])]}

    def tab(name, title, rows, active):
        return obj(name, [rect((0.5, 1), pivot=(0.5, 1), pos=(0, -190), size=(1200, 600))], rows, active)

    general = tab("General", "General", [
        row(0, "Quality", "Quality", dropdown("Quality", [], "SetQuality")),
        row(1, "Anti-aliasing", "Anti-aliasing", dropdown("Anti-aliasing", ["Off", "2×", "4×", "8×"], "AntiAliasing")),
        row(2, "Vertical sync", "Vertical sync",
            dropdown("Vertical sync", ["Off", "Every refresh", "Every second refresh", "Every third refresh",
                                      "Every fourth refresh"], "VSync")),
        row(3, "Texture quality", "Texture quality",
            dropdown("Texture quality", ["Full size", "Half size", "Quarter size", "Eighth size", "Sixteenth size"],
                     "TextureQuality")),
        row(4, "Skin weights", "Bones per vertex",
            dropdown("Skin weights", ["1 bone", "2 bones", "4 bones"], "SetBlendWeights")),
        row(5, "Anisotropic filtering", "Anisotropic filtering",
            dropdown("Anisotropic filtering", ["Off", "Per texture", "Forced on"], "SetAnisotropicFiltering"))], True)
    audio = tab("Audio", "Audio", [
        row(0, "Volume", "Volume", slider("Audio", "Volume", 0, 1, 0.8, "SetVolume", 0, 100, "%")),
        row(1, "Mute", "Silence everything",
            button("Mute", "Mute", rect((1, 0.5), pivot=(1, 0.5), pos=(-24, 0), size=(260, 64)),
                   [CLICK, call(SETTINGS, "Settings", "Mute")], "UI/Small button", 28))], False)
    lighting = tab("Lighting", "Lighting", [
        row(0, "Brightness", "Brightness", slider("Lighting", "Brightness", 0.05, 1, 0.4, "SetAmbientLight", 2)),
        row(1, "Shadow distance", "Shadow distance", slider("Lighting", "Shadow distance", 0, 200, 110, "SetShadowDistance", 0)),
        row(2, "Shadow cascades", "Shadow cascades",
            dropdown("Shadow cascades", ["None", "Two", "Four"], "SetShadowCascades")),
        row(3, "Shadow projection", "Shadow fit",
            dropdown("Shadow projection", ["Close fit", "Stable fit"], "SetShadowProjection"))], False)
    camera = tab("Camera", "Camera", [
        row(0, "Move speed", "Move speed", slider("Camera", "Move speed", 5, 60, 20, "SetCamMoveSpeed", 0)),
        row(1, "Zoom speed", "Zoom speed", slider("Camera", "Zoom speed", 100, 2000, 600, "SetCamZoomSpeed", 0)),
        row(2, "Mouse sensitivity", "Mouse sensitivity",
            slider("Camera", "Mouse sensitivity", 5, 150, 40, "SetCamMouseSensitivity", 0)),
        row(3, "Pitch limit", "Pitch limit", slider("Camera", "Pitch limit", 10, 89, 80, "SetCamClampAngle", 0, 1, "°"))], False)
    tabs = []
    for i, (name, caption, method) in enumerate([("General tab", "General", "GeneralPanelActive"),
                                                 ("Audio tab", "Audio", "MusicPanelActive"),
                                                 ("Lighting tab", "Lighting", "LightningPanelActive"),
                                                 ("Camera tab", "Camera", "CameraPanelActive")]):
        tabs.append(button(name, caption, rect((0.5, 1), pivot=(0.5, 1), pos=(-435 + i * 290, TAB_Y), size=(270, 68)),
                           [CLICK, call(SETTINGS, "Settings", method)], "UI/Small button", 30))
    # The game is paused while this screen is open, so its panel does not animate in.
    return obj("Settings screen", [stretch(), image([0.02, 0.03, 0.06, 0.8])],
               [{"template": "UI/Panel", "name": "Panel",
                 "components": [rect(size=(1320, 960)), {"type": "Animator", "enabled": False}],
                 "children": [label("Heading", "Options", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -24), size=(1000, 80)),
                                    60, TEXT, font=BOLD)] + tabs + [general, audio, lighting, camera,
                              button("Reset", "Reset to defaults", rect((0.5, 0), pivot=(0.5, 0), pos=(-170, 30),
                                                                        size=(320, 72)),
                                     [CLICK, call(SETTINGS, "Settings", "resetToDefaults")], "UI/Small button", 28),
                              button("Close", "Close", rect((0.5, 0), pivot=(0.5, 0), pos=(170, 30), size=(320, 72)),
                                     [call(SETTINGS, "Settings", "closeSettingsMenu"),
                                      call("Menu", "Menu", "closeOptions")], "UI/Small button", 30)]}],
               active=False)


def settings_fields():
    p = "Canvas/Settings screen/Panel/"
    d = lambda tab, name: f"{p}{tab}/{name} row/{name}"
    return {"type": "Settings",
            "qualityDropdown": d("General", "Quality"), "antiAliasingDropdown": d("General", "Anti-aliasing"),
            "VsyncDropdown": d("General", "Vertical sync"), "textureQualityDropdown": d("General", "Texture quality"),
            "blendWeightsDropdown": d("General", "Skin weights"),
            "anisotropicFilteringDropdown": d("General", "Anisotropic filtering"),
            "shadowCascadesDropdown": d("Lighting", "Shadow cascades"),
            "shadowProjectionDropdown": d("Lighting", "Shadow projection"),
            "brightnessSlider": d("Lighting", "Brightness"), "volumeSlider": d("Audio", "Volume"),
            "shadowDistanceSlider": d("Lighting", "Shadow distance"),
            "camMoveSpeedSlider": d("Camera", "Move speed"), "camZoomSpeedSlider": d("Camera", "Zoom speed"),
            "camMouseSensitivitySlider": d("Camera", "Mouse sensitivity"),
            "camClampAngleSlider": d("Camera", "Pitch limit"),
            "settingsMenu": "Canvas/Settings screen", "generalPanel": p + "General", "musicPanel": p + "Audio",
            "lightingPanel": p + "Lighting", "cameraPanel": p + "Camera",
            "tabButtons": [p + t + " tab" for t in ("General", "Audio", "Lighting", "Camera")],
            "activeTabColor": "#b87a14", "tabColor": BUTTON}


def backdrop():
    """A small skirmish on the battlefield behind the menu: two lines of units face each
    other across the field while the camera circles it."""
    out = [{"name": "Main Camera", "tag": "MainCamera", "position": [0, 14, -30],
            "components": [{"type": "Camera", "fieldOfView": 45, "farClip": 400},
                           {"type": "MenuBackdrop", "center": [0, 3, 0], "radius": 34, "height": 13,
                            "degreesPerSecond": 2, "angle": 70}]},
           {"name": "Sun", "rotation": [50, -35, 0],
            "components": [{"type": "Light", "color": [1, 0.95, 0.86, 1], "intensity": 1.1, "shadows": True}]},
           {"template": "Battlefield/Ground", "name": "Battle ground"}]
    # Two lines along z, wide enough to show on both sides of the menu's buttons.
    knights = ["Swordsman", "Spearman", "Knight", "Militia", "Archer", "Swordsman", "Giant", "Crossbowman"]
    enemies = ["Militia", "Swordsman", "Spearman", "Knight", "Crossbowman", "Militia", "Pyromancer", "Archer"]
    places = []
    for i, (k, e) in enumerate(zip(knights, enemies)):
        z = -14 + i * 4
        places.append({"unit": "Knights/" + k, "position": [8 + (i % 2) * 2.5, 0, z], "facing": -90})
        places.append({"unit": "Enemies/" + e, "position": [-8 - (i % 2) * 2.5, 0, z], "facing": 90})
    out += [{"name": "WalkArea", "components": [{"type": "WalkArea", "center": [0, 0, 0], "area": [40, 20, 36]}]},
            {"name": "GameManager", "components": [{"type": "GameManager", "Blood_Prefabs": "Effects/Blood splash",
                                                    "Blood_in_Ground": "Effects/Blood decal", "blood_Max": 12}]},
            {"name": "Skirmish", "components": [{"type": "MenuSkirmish", "units": places, "roundPause": 3}]}]
    return out


def scene():
    canvas = obj("Canvas", [{"type": "Canvas", "renderMode": "screen space", "scaleMode": "scale with screen size",
                             "referenceResolution": [1920, 1080], "matchWidthOrHeight": 1}],
                 [start_panel(), level_select(), how_to_play(), credits(), settings_screen()])
    menu = {"type": "Menu", "startPanel": "Canvas/Start panel", "activeButtonColor": "#f2b84b",
            "disabledButtonColor": "#6b7080", "levelPanelParent": "Canvas/Level select/Levels",
            "levelPanel": "UI/Level page", "levelButton": "UI/Level button",
            "title": "Canvas/Level select/Title", "pageNumber": "Canvas/Level select/Page number",
            "maxLevelsPerPage": 10,
            "leftButton": "Canvas/Level select/Left", "rightButton": "Canvas/Level select/Right",
            "howToPlay": "Canvas/How to play", "credits": "Canvas/Credits", "transition": "Fade"}
    objects = backdrop() + [
        canvas,
        {"template": "UI/Fade", "name": "Fade"},
        # Settings first: a reset of the store happens before the level select reads the progress.
        obj("Menu", [settings_fields(), menu]),
        obj("Scene loader", [{"type": "GoToScene"}]),
        {"name": "SoundManager", "components": [
            {"type": "AudioSource", "playOnAwake": False},
            {"type": "SoundManager",
             "myClips": ["Sounds/hit blue", "Sounds/click", "Sounds/double click", "Sounds/victory", "Sounds/lose",
                         "Sounds/tada", "Sounds/not enough coin", "Sounds/menu beep", "Sounds/squish"],
             "clipSlapHits": ["Sounds/slap 1", "Sounds/slap 2", "Sounds/slap 3"]}],
         "children": [{"name": "Music", "components": [
             {"type": "AudioSource", "clip": "Sounds/music battle", "loop": True, "playOnAwake": True,
              "volume": 0.25}]}]},
    ]
    write("scenes/Menu.json", "The menu scene: start panel, level select, options, how to play and credits over a "
                              "small battlefield.", {"type": "Scene", "objects": objects})


if __name__ == "__main__":
    sprites()
    animations()
    templates()
    scene()
    print("menu scene and interface templates written")
