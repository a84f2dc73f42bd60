#!/usr/bin/env python3
"""Writes the sandbox scene and its panel templates:

  content/scenes/Sandbox.json                 the battlefield, the battle services and the screen
  content/resources/Sandbox/Screen.json       the canvas: roster, coins, buttons, HUD, result,
                                              the unlock panels and the animated pause
  content/resources/Sandbox/Unit button.json  one roster button with its lock overlay
  content/resources/Sandbox/*.json            their animation clips and controllers

Run from the repository root:  python3 tools/make_sandbox.py
"""
import json
import os

from content_root import content_root

ROOT = content_root()
FONT = "Fonts/DejaVuSans-Bold"
FONT_PLAIN = "Fonts/DejaVuSans"

PANEL = "#1e2a3a"
PANEL_EDGE = [0.55, 0.65, 0.8, 1]
BUTTON = "#3a7bd5"
GREEN = "#2e9e6a"
ORANGE = "#e08a2c"
RED = "#d9382f"
BLUE = "#2f6bd9"
GOLD = "#ffd24a"


# ------------------------------------------------------------------ building blocks
def rect(anchor, pos, size, pivot=None, anchor_max=None):
    r = {"type": "RectTransform", "anchorMin": anchor, "anchorMax": anchor_max or anchor,
         "anchoredPosition": pos, "sizeDelta": size}
    r["pivot"] = pivot if pivot else [0.5, 0.5]
    return r


def fill(inset=0):
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "anchoredPosition": [0, 0],
            "sizeDelta": [-2 * inset, -2 * inset]}


def text(name, value, size, r, color="#ffffff", align="middle center", bold=True, active=True):
    o = {"name": name,
         "components": [r, {"type": "Text", "text": value, "fontSize": size, "color": color,
                            "alignment": align, "raycastTarget": False, "font": FONT if bold else FONT_PLAIN}]}
    if not active:
        o["active"] = False
    return o


def image(name, r, color, children=None, raycast=True, active=True, extra=None):
    comps = [r, {"type": "Image", "color": color, "raycastTarget": raycast}]
    comps += extra or []
    o = {"name": name, "components": comps}
    if children:
        o["children"] = children
    if not active:
        o["active"] = False
    return o


def binding(target, component, method, arg=None):
    b = {"target": target, "component": component, "method": method}
    if arg is not None:
        b["arg"] = arg
    return b


def button(name, label, r, color, click, size=30, children=None, active=True):
    comps = [r, {"type": "Image", "color": color},
             {"type": "Button", "onClick": click if isinstance(click, list) else [click]},
             {"type": "Outline", "effectColor": [0, 0, 0, 0.45], "effectDistance": [2, 2]}]
    kids = [text("Label", label, size, fill())] + (children or [])
    o = {"name": name, "components": comps, "children": kids}
    if not active:
        o["active"] = False
    return o


def panel(name, r, children, color=PANEL, active=True, extra=None):
    comps = [r, {"type": "Image", "color": color},
             {"type": "Outline", "effectColor": PANEL_EDGE, "effectDistance": [3, 3]}] + (extra or [])
    o = {"name": name, "components": comps, "children": children}
    if not active:
        o["active"] = False
    return o


def clip(path, prop, keys, length, events=None):
    c = {"type": "AnimationClip", "length": length, "loop": False,
         "curves": [{"path": path, "property": prop, "keys": [{"t": t, "value": v} for t, v in keys]}]}
    if events:
        c["events"] = events
    return c


def slide(path, start, end, seconds, events=None):
    mid = [start[0] + (end[0] - start[0]) * 0.85, start[1] + (end[1] - start[1]) * 0.85]
    over = [end[0] + (end[0] - start[0]) * 0.04, end[1] + (end[1] - start[1]) * 0.04]
    return clip(path, "RectTransform.anchoredPosition",
                [(0, start), (seconds * 0.6, mid), (seconds * 0.85, over), (seconds, end)], seconds, events)


def write(rel, data, note):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write("// " + note + " Made by tools/make_sandbox.py; edit there.\n")
        json.dump(data, f, indent=1)
        f.write("\n")


# ------------------------------------------------------------------ animations
def animations():
    off_low, off_high, home = [0, -1200], [0, 1200], [0, 0]
    write("resources/Sandbox/Fly Up.json", slide("Unlock panels", off_low, home, 0.4),
          "The unlock panels fly up into view.")
    write("resources/Sandbox/Fly Up return.json",
          slide("Unlock panels", home, off_low, 0.35, [{"time": 0.35, "function": "Disable_All_Panel"}]),
          "The unlock panels fly back down; at the end they hide.")
    write("resources/Sandbox/Fly Down.json", slide("Pause panel", off_high, home, 0.5),
          "The pause panel drops into view (before the game stops).")
    write("resources/Sandbox/Fly Down return.json", slide("Pause panel", home, off_high, 0.35),
          "The pause panel flies back up.")
    states = [{"name": "Idle", "clip": None}, {"name": "Up", "clip": "Sandbox/Fly Up"},
              {"name": "Up_return", "clip": "Sandbox/Fly Up return"}, {"name": "Down", "clip": "Sandbox/Fly Down"},
              {"name": "Down_return", "clip": "Sandbox/Fly Down return"}]
    write("resources/Sandbox/Fly panels controller.json",
          {"type": "AnimatorController", "parameters": [], "defaultState": "Idle", "states": states,
           "transitions": []}, "The fly-in panels' states.")

    write("resources/Sandbox/Gem In.json", clip("", "RectTransform.scale", [(0, [0.2]), (0.18, [1.06]), (0.25, [1])], 0.25),
          "The gem-or-video panel pops in.")
    write("resources/Sandbox/Gem Out.json", clip("", "RectTransform.scale", [(0, [1]), (0.2, [0])], 0.2),
          "The gem-or-video panel shrinks away.")
    write("resources/Sandbox/Gem panel controller.json",
          {"type": "AnimatorController", "parameters": [], "defaultState": "Out",
           "states": [{"name": "In", "clip": "Sandbox/Gem In"}, {"name": "Out", "clip": "Sandbox/Gem Out"}],
           "transitions": []}, "The gem-or-video panel's states.")

    def toggle(name, param, shown, hidden):
        write(f"resources/Sandbox/{name} shown.json", clip("", "RectTransform.anchoredPosition",
                                                          [(0, hidden), (0.3, shown)], 0.3), f"The {name} slides in.")
        write(f"resources/Sandbox/{name} hidden.json", clip("", "RectTransform.anchoredPosition",
                                                           [(0, shown), (0.3, hidden)], 0.3), f"The {name} slides away.")
        show_value = param != "show"  # "hide" parameters hide when true, "show" shows when true
        write(f"resources/Sandbox/{name} controller.json",
              {"type": "AnimatorController", "parameters": [{"name": param, "type": "bool"}],
               "defaultState": "Shown" if show_value else "Hidden",
               "states": [{"name": "Shown", "clip": f"Sandbox/{name} shown"},
                          {"name": "Hidden", "clip": f"Sandbox/{name} hidden"}],
               "transitions": [
                   {"from": "Shown", "to": "Hidden", "conditions": [{"parameter": param, "equals": show_value}]},
                   {"from": "Hidden", "to": "Shown", "conditions": [{"parameter": param, "equals": not show_value}]}]},
              f"The {name}'s two places.")

    toggle("Roster panel", "hide panel", [20, -216], [-640, -216])
    toggle("Button bar", "hide", [0, 24], [0, -220])
    toggle("Battle bar", "show", [0, -110], [0, 220])


# ------------------------------------------------------------------ the roster button
def unit_button():
    """The campaign's roster button (picture, cost, name) with the sandbox's lock overlay."""
    def badge(name, label, color, with_text=None):
        kids = [text("Label", label, 17, rect([0.5, 0.5], [0, 14], [116, 26]))]
        if with_text:
            kids.append(text(with_text, "", 24, rect([0.5, 0.5], [0, -14], [116, 30]), color=GOLD))
        return image(name, rect([0.5, 0.5], [0, 0], [116, 64]), color, kids, raycast=False, active=False)

    lock = image("Lock", fill(), [0.05, 0.06, 0.1, 0.72], [
        badge("Level lock", "Campaign", [0.45, 0.3, 0.65, 0.95], "Text"),
        badge("Video lock", "Video", [0.75, 0.25, 0.2, 0.95]),
        badge("Diamond lock", "Diamonds", [0.15, 0.45, 0.7, 0.95], "Text"),
    ], raycast=False, active=False)
    tpl = {"type": "Template", "template": "Level/Roster button", "name": "Unit button",
           "components": [
               {"type": "Button", "onClick": [binding(".", "CharacterSelector_SB", "Select")]},
               {"type": "CharacterSelector_SB", "Lock_parent": "Lock", "Lock_Level": "Lock/Level lock",
                "txtLock_Level": "Lock/Level lock/Text", "Lock_Ads": "Lock/Video lock",
                "Lock_Diamonds": "Lock/Diamond lock", "txtLock_Diamonds": "Lock/Diamond lock/Text"}],
           "children": [lock]}
    write("resources/Sandbox/Unit button.json", tpl, "A sandbox roster button: the campaign's, with a lock overlay.")


# ------------------------------------------------------------------ fly-in panels
def fly_panels():
    """The unlock panels and the animated pause, over one background (a child of the screen)."""
    P = "Panel_Fly_Controler"
    F = "Fly panels"

    def unlock_panel(name, title, body, buttons, price=None):
        kids = [text("Title", title, 44, rect([0.5, 1], [0, -60], [760, 70])),
                text("Body", body, 30, rect([0.5, 1], [0, -150], [760, 90]), bold=False)]
        if price:
            kids.append(text(price, "", 56, rect([0.5, 0.5], [0, 0], [400, 80]), color=GOLD))
        kids += buttons
        return panel(name, rect([0.5, 0.5], [0, 0], [860, 520]), kids, active=False)

    close = lambda x: button("Close", "Close", rect([0.5, 0], [x, 70], [260, 90]), "#5a6577",
                             binding(F, P, "btnExit"))
    diamond = unlock_panel("Unlock with diamonds", "Unlock with diamonds", "Pay this many diamonds:", [
        button("Unlock", "Unlock", rect([0.5, 0], [150, 70], [260, 90]), GREEN, binding(F, P, "btnCharDiamond_unlock")),
        close(-150)], price="Price")
    video = unlock_panel("Unlock with video", "Unlock with a video", "Watch a short video to unlock this unit.", [
        button("Watch", "Watch video", rect([0.5, 0], [150, 70], [300, 90]), ORANGE, binding(F, P, "btnCharAds_unlock")),
        close(-170)])
    level = unlock_panel("Campaign lock", "Locked", "Win the campaign past", [close(0)], price="Level")

    pause = panel("Pause panel", rect([0.5, 0.5], [0, 0], [640, 620]), [
        text("Title", "Paused", 60, rect([0.5, 1], [0, -70], [600, 90])),
        button("Resume", "Resume", rect([0.5, 0.5], [0, 60], [420, 100]), GREEN, binding(F, P, "btnResume"), size=36),
        button("Restart", "Restart", rect([0.5, 0.5], [0, -70], [420, 100]), BUTTON, binding(F, P, "btnResetGame"), size=36),
        button("Menu", "Menu", rect([0.5, 0.5], [0, -200], [420, 100]), "#5a6577",
               binding("HUD", "Ek_MenuManager_SB", "btnGo_Menu"), size=36),
    ], active=False)
    return {"name": "Fly panels",
           "components": [fill(),
                          {"type": "Animator", "controller": "Sandbox/Fly panels controller"},
                          {"type": P, "Panel_Background": "Fly panels/Background",
                           "Panel_CharAds": "Fly panels/Unlock panels/Unlock with video",
                           "Panel_CharDiamond": "Fly panels/Unlock panels/Unlock with diamonds",
                           "txtPanel_CharDiamond": "Fly panels/Unlock panels/Unlock with diamonds/Price",
                           "Panel_CharLevel": "Fly panels/Unlock panels/Campaign lock",
                           "txtPanel_CharLevel": "Fly panels/Unlock panels/Campaign lock/Level",
                           "Panel_Pause": "Fly panels/Pause panel"}],
           "children": [
               image("Background", fill(), [0.02, 0.03, 0.06, 0.6], active=False),
               {"name": "Unlock panels", "components": [rect([0.5, 0.5], [0, -1200], [860, 520])],
                "children": [diamond, video, level]},
               pause]}


# ------------------------------------------------------------------ the screen
def screen():
    C = "CharacterPlacement_SB"
    H = "Ek_MenuManager_SB"
    F = "Fly panels"

    coins = panel("Coins", rect([0, 1], [20, -20], [460, 96], pivot=[0, 1]), [
        text("Budget label", "Coins", 24, rect([0, 0.5], [20, 18], [150, 34], pivot=[0, 0.5]), align="middle left"),
        text("Budget", "0", 40, rect([0, 0.5], [20, -18], [180, 46], pivot=[0, 0.5]), color=GOLD, align="middle left"),
        text("Stored label", "Stored", 24, rect([0, 0.5], [210, 18], [150, 34], pivot=[0, 0.5]), align="middle left"),
        text("Stored", "0", 40, rect([0, 0.5], [210, -18], [180, 46], pivot=[0, 0.5]), color="#9fd3ff",
             align="middle left"),
        button("More coins", "+", rect([1, 0.5], [-52, 0], [76, 76]), GREEN, binding("HUD", H, "btnChoose_Gem_Video"),
               size=48),
    ])
    gems = panel("Diamonds", rect([0, 1], [20, -128], [460, 76], pivot=[0, 1]), [
        text("Label", "Diamonds", 26, rect([0, 0.5], [20, 0], [150, 40], pivot=[0, 0.5]), align="middle left"),
        text("Count", ": 0", 36, rect([0, 0.5], [180, 0], [180, 46], pivot=[0, 0.5]), color="#7fe0ff",
             align="middle left"),
        button("Video", "+", rect([1, 0.5], [-44, 0], [60, 60]), ORANGE, binding("Diamonds", "Ek_Diamond", "btn_AddDiamon_Reward"),
               size=44),
    ], extra=[{"type": "Ek_Diamond", "txtDiamond": "Diamonds/Count"}])
    info = rect([0.5, 1], [0, -494], [520, 200], pivot=[0.5, 1])
    stats = panel("Stats panel", info, [
        text("Name", "", 30, rect([0.5, 1], [0, -26], [480, 40])),
        text("Damage", "", 26, rect([0, 1], [30, -56], [220, 34], pivot=[0, 1]), align="middle left", bold=False),
        text("Health", "", 26, rect([0, 1], [270, -56], [220, 34], pivot=[0, 1]), align="middle left", bold=False),
        text("Range", "", 26, rect([0, 1], [30, -120], [220, 34], pivot=[0, 1]), align="middle left", bold=False),
        text("Speed", "", 26, rect([0, 1], [270, -120], [220, 34], pivot=[0, 1]), align="middle left", bold=False),
        text("Damage label", "Damage", 18, rect([0, 1], [30, -88], [220, 24], pivot=[0, 1]), color="#9fb3c8",
             align="middle left", bold=False),
        text("Health label", "Health", 18, rect([0, 1], [270, -88], [220, 24], pivot=[0, 1]), color="#9fb3c8",
             align="middle left", bold=False),
        text("Range label", "Range", 18, rect([0, 1], [30, -152], [220, 24], pivot=[0, 1]), color="#9fb3c8",
             align="middle left", bold=False),
        text("Speed label", "Speed", 18, rect([0, 1], [270, -152], [220, 24], pivot=[0, 1]), color="#9fb3c8",
             align="middle left", bold=False),
    ], active=False)
    map_panel = panel("Map panel", info, [
        text("Hint", "Red units on the right half, blue units on the left half. One unit per click; "
             "right click turns them, X erases.", 24, rect([0.5, 0.5], [0, 0], [480, 180]), bold=False)])
    tabs = {"name": "Tabs", "components": [rect([0.5, 1], [0, -418], [520, 64], pivot=[0.5, 1])], "children": [
        button("Stats tab", "Stats", rect([0, 0.5], [128, 0], [254, 60]), "#ffffff",
               binding(".", C, "switchPanelContent", True), size=28),
        button("Map tab", "Help", rect([1, 0.5], [-128, 0], [254, 60]), "#ffffff",
               binding(".", C, "switchPanelContent", False), size=28),
    ]}
    roster = panel("Roster panel", rect([0, 1], [20, -216], [560, 710], pivot=[0, 1]), [
        text("Title", "Units", 32, rect([0.5, 1], [0, -34], [520, 50])),
        {"name": "Roster", "components": [
            rect([0.5, 1], [0, -66], [540, 344], pivot=[0.5, 1]),
            {"type": "GridLayoutGroup", "cellSize": [120, 160], "spacing": [12, 12],
             "padding": {"left": 4, "right": 4, "top": 4, "bottom": 4}, "constraint": "fixed column count",
             "constraintCount": 4}]},
        tabs, stats, map_panel,
    ], extra=[{"type": "Animator", "controller": "Sandbox/Roster panel controller"}])
    bar = {"name": "Button bar", "components": [rect([0.5, 0], [0, 24], [1500, 120], pivot=[0.5, 0]),
                                                {"type": "Animator", "controller": "Sandbox/Button bar controller"}],
           "children": [
               button("Side switch", "Placing: Red", rect([0, 0.5], [170, 0], [320, 100]), RED,
                      binding(".", C, "btnSwitchSide"), size=32),
               button("Erase", "Erase", rect([0, 0.5], [470, 0], [240, 100]), "#ffffff", binding(".", C, "erasingMode"),
                      size=32),
               button("Clear", "Clear", rect([0, 0.5], [730, 0], [240, 100]), "#5a6577", binding(".", C, "clear"),
                      size=32),
               button("Start", "Start", rect([1, 0.5], [-150, 0], [280, 100]), GREEN, binding(".", C, "startBattle"),
                      size=40),
           ]}
    for b in bar["children"]:
        if b["name"] == "Erase":
            b["children"][0]["components"][1]["color"] = "#1e2a3a"
    for b in tabs["children"]:
        b["children"][0]["components"][1]["color"] = "#1e2a3a"
    top_buttons = [
        button("Pause", "Pause", rect([1, 1], [-24, -20], [200, 80], pivot=[1, 1]), "#5a6577",
               binding(F, "Panel_Fly_Controler", "btnPause_Game"), size=32),
        button("Menu", "Menu", rect([1, 1], [-244, -20], [200, 80], pivot=[1, 1]), "#5a6577",
               binding("HUD", H, "btnGo_Menu"), size=32),
    ]
    battle = {"name": "Battle bar", "components": [rect([0.5, 1], [0, 220], [900, 110], pivot=[0.5, 1]),
                                                   {"type": "Animator", "controller": "Sandbox/Battle bar controller"}],
              "children": [
                  image("Blue side", rect([0, 0.5], [0, 0], [600, 40], pivot=[0, 0.5]), BLUE, raycast=False),
                  image("Red share", rect([0, 0.5], [0, 0], [600, 40], pivot=[0, 0.5]), RED, raycast=False,
                        extra=[]),
                  {"name": "Speed", "components": [
                      rect([1, 0.5], [0, 0], [260, 60], pivot=[1, 0.5]), {"type": "Image", "color": "#f2f2f2"},
                      {"type": "Dropdown", "captionText": "Battle bar/Speed/Caption", "value": 2,
                       "options": ["Pause", "Half speed", "Normal", "1.5 x", "Double"],
                       "onValueChanged": [binding(".", C, "setSpeed")]}],
                   "children": [text("Caption", "Normal", 28, fill(), color="#1e2a3a")]},
              ]}
    battle["children"][1]["components"][1].update({"imageType": "filled", "fillMethod": "horizontal",
                                                   "fillAmount": 0.5})
    result = panel("Result", rect([0.5, 0.5], [0, 0], [800, 420]), [
        text("Red Win", "Red Win", 96, rect([0.5, 1], [0, -120], [760, 140]), color="#ff5a4f", active=False),
        text("Blue Win", "Blue Win", 96, rect([0.5, 1], [0, -120], [760, 140]), color="#5a8dff", active=False),
        button("Again", "Play again", rect([0.5, 0], [-180, 80], [320, 100]), GREEN, binding("HUD", H, "btnResetGame"),
               size=34),
        button("Menu", "Menu", rect([0.5, 0], [180, 80], [320, 100]), "#5a6577", binding("HUD", H, "btnGo_Menu"),
               size=34),
    ], active=False)
    gem = panel("Gem or video", rect([0.5, 0.5], [0, 0], [820, 520]), [
        text("Title", "More coins", 48, rect([0.5, 1], [0, -60], [760, 70])),
        text("Body", "Add 100 coins to your sandbox balance for good.", 28, rect([0.5, 1], [0, -140], [760, 60]),
             bold=False),
        button("Use gems", "10 diamonds", rect([0.5, 0.5], [-180, -30], [320, 110]), BLUE, binding("HUD", H, "btnUse_Gem"),
               size=32),
        button("Watch video", "Watch video", rect([0.5, 0.5], [180, -30], [320, 110]), ORANGE,
               binding("HUD", H, "btnVideoReward"), size=32),
        button("Close", "Close", rect([0.5, 0], [0, 60], [260, 86]), "#5a6577", binding("HUD", H, "btnChoose_Gem_Video_Exit"),
               size=30),
    ], active=False, extra=[{"type": "Animator", "controller": "Sandbox/Gem panel controller"}])
    hud = {"name": "HUD", "components": [fill(), {"type": H,
                                                   "Panel_GameFinished": "HUD/Result",
                                                   "Panel_Choose_Gem_Ads": "HUD/Gem or video",
                                                   "txtCoinSB": "Coins/Budget", "txtCoinSB_Max": "Coins/Stored"}],
           "children": [result, gem]}
    tpl = {"type": "Template", "name": "Sandbox screen",
           "components": [
               {"type": "Canvas", "renderMode": "screen space", "scaleMode": "scale with screen size",
                "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5},
               {"type": C, "leftPanelAnimator": "Roster panel", "buttonsAnimator": "Button bar",
                "gamePanel": "Battle bar", "characterPanel": "Roster panel/Roster", "button": "Sandbox/Unit button",
                "indicator": "Level/Indicator", "characterStatsPanel": "Roster panel/Stats panel", "topDownMapPanel": "Roster panel/Map panel",
                "eraseButton": "Button bar/Erase", "statsButton": "Roster panel/Tabs/Stats tab", "topDownButton": "Roster panel/Tabs/Map tab",
                "battleIndicator": "Battle bar/Red share", "statsName": "Roster panel/Stats panel/Name",
                "statsDamage": "Roster panel/Stats panel/Damage", "statsHealth": "Roster panel/Stats panel/Health",
                "statsRange": "Roster panel/Stats panel/Range", "statsSpeed": "Roster panel/Stats panel/Speed",
                "speedSetting": "Battle bar/Speed", "sideSwitchText": "Button bar/Side switch/Label",
                "sideSwitchImage": "Button bar/Side switch", "redSideColor": RED, "blueSideColor": BLUE}],
           "children": [coins, gems, roster, bar] + top_buttons + [battle, hud, fly_panels()]}
    write("resources/Sandbox/Screen.json", tpl, "The sandbox's placement screen, HUD and panels.")


def scene():
    data = {"type": "Scene", "objects": [
        {"template": "Battlefield/Ground", "name": "Battle ground"},
        {"name": "Sun", "rotation": [52, -35, 0],
         "components": [{"type": "Light", "color": [1, 0.96, 0.88, 1], "intensity": 1.1, "shadows": True}]},
        {"name": "Middle line", "position": [0, 0.03, 0], "scale": [0.25, 0.02, 56],
         "components": [{"type": "MeshRenderer", "mesh": "Cube", "color": [0.95, 0.93, 0.85, 1], "castShadows": False}]},
        {"template": "Battlefields/Rock", "position": [2, 1.2, 18], "rotation": [0, 30, 4], "scale": [3, 2.6, 2.2]},
        {"template": "Battlefields/Tree", "position": [-26, 0, 18]},
        {"template": "Battlefields/Tree", "position": [30, 0, 19]},
        {"template": "Level/Camera rig", "position": [-6, 26, -23], "rotation": [12, 0, 0]},
        {"template": "Level/Mobile Manager"},
        {"template": "Level/Battle services"},
        {"name": "Ad service", "components": [{"type": "RivoAdsInitializer"}, {"type": "RivoAds"}]},
        {"name": "Red view", "position": [12, 24, -21], "rotation": [50, 0, 0]},
        {"name": "Blue view", "position": [-20, 24, -21], "rotation": [50, 0, 0]},
        {"template": "Sandbox/Screen", "name": "Canvas",
         "components": [{"type": "CharacterPlacement_SB", "cameraAnimator": "Camera rig/Shaker",
                         "redView": "Red view", "blueView": "Blue view"}]},
        # Touch play places both sides through 2D cells (content/resources/Touch/).
        {"template": "Touch/Sandbox cells",
         "components": [{"type": "SandboxTouchGrid", "hint": "Canvas/Roster panel/Map panel/Hint"}]},
    ]}
    write("scenes/Sandbox.json", data, "The sandbox: both sides placed by the player on one field.")


def main():
    animations()
    unit_button()
    screen()
    scene()


if __name__ == "__main__":
    main()
