#!/usr/bin/env python3
"""Writes the campaign HUD content and the closing screen.

- content/resources/Level/Battle HUD.json: the battle's own panel (the battle bar in the
  two side colours, the speed choice), part of the placement canvas.
- content/resources/Level/Campaign HUD.json: the layer every level scene includes with one
  line: pause, the gem-or-video panel, the victory and defeat panels with the strength
  chart, the diamond counter and the ad service.
- content/resources/Level/Anim/Panel*.json: the panels' fade-and-slide animations.
- content/scenes/End screen.json: the closing screen after the last level.

Run from the repository root:  python3 tools/make_hud.py
"""
import json
import os

from content_root import content_root
from ui_json import rect, stretch, image, el

ROOT = content_root()
BOLD, REGULAR = "Fonts/DejaVuSans-Bold", "Fonts/DejaVuSans"
PANEL = "#1f2937f2"
KNIGHTS, ENEMIES = "#e5484d", "#3b82f6"  # the two sides' colours: red Knights, blue Enemies
GOLD, DIAMOND = "#ffd24a", "#5ee7f2"


def write(rel, data, note):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write("// " + note + " Made by tools/make_hud.py; edit there.\n")
        json.dump(data, f, indent=1)
        f.write("\n")


def at(x, y, w, h, anchor=(0.5, 0.5), pivot=None):
    return rect(anchor, anchor, pivot or anchor, (x, y), (w, h))


def text(value, size, color="#ffffff", align="middle center", bold=False, shadow=True):
    comps = [{"type": "Text", "text": value, "fontSize": size, "color": color, "alignment": align,
              "raycastTarget": False, "font": BOLD if bold else REGULAR, "wrap": True}]
    if shadow:
        comps.append({"type": "Shadow", "effectColor": [0, 0, 0, 0.75], "effectDistance": [2, -2]})
    return comps


def label(name, value, size, rect_comp, **kw):
    return el(name, rect_comp, text(value, size, **kw))


def call(method, component="Ek_MenuManager", target=".", arg=None):
    c = {"target": target, "component": component, "method": method}
    if arg is not None:
        c["arg"] = arg
    return c


def button(name, rect_comp, caption, on_click, color="#3a4a61", size=30, children=()):
    return el(name, rect_comp,
              [image(color),
               {"type": "Button", "onClick": on_click, "highlightedColor": [0.88, 0.92, 1, 1],
                "pressedColor": [0.7, 0.75, 0.82, 1]},
               {"type": "Outline", "effectColor": [0, 0, 0, 0.45], "effectDistance": [2, 2]}],
              [label("Label", caption, size, stretch(), bold=True)] + list(children))


def diamond_icon(name, x, y, size, anchor=(0, 0.5)):
    # A square turned a quarter of a right angle reads as a gem.
    o = el(name, at(x, y, size, size, anchor), [image(DIAMOND, raycast=False),
                                                 {"type": "Outline", "effectColor": [0.1, 0.35, 0.45, 1],
                                                  "effectDistance": [2, 2]}])
    o["rotation"] = [0, 0, 45]
    return o


# ------------------------------------------------------------------ animations

def panel_clip(alpha, pos, seconds=0.3):
    curves = [{"path": "", "property": "CanvasGroup.alpha",
               "keys": [{"t": 0, "value": alpha[0]}, {"t": seconds, "value": alpha[1]}]},
              {"path": "", "property": "RectTransform.anchoredPosition",
               "keys": [{"t": 0, "value": list(pos[0])}, {"t": seconds, "value": list(pos[1])}]}]
    return {"type": "AnimationClip", "length": seconds, "loop": False, "curves": curves}


def write_animations():
    a = "resources/Level/Anim/"
    write(a + "Panel in.json", panel_clip((0, 1), ((0, -160), (0, 0)), 0.35), "A panel fades in as it rises.")
    write(a + "Panel out.json", panel_clip((1, 0), ((0, 0), (0, -1400)), 0.35), "A panel sinks out of sight.")
    write(a + "Panel.json", {
        "type": "AnimatorController", "parameters": [], "defaultState": "In",
        "states": [{"name": "In", "clip": "Level/Anim/Panel in"}, {"name": "Out", "clip": "Level/Anim/Panel out"}]},
        "A HUD panel: \"In\" fades and slides it in, \"Out\" slides it away.")


def panel(name, box_size, box_children, dim=0.6, active=False):
    # A full-screen panel: a dimmed screen that takes the clicks, and a box in its middle.
    box = el("Box", at(0, 0, *box_size), [image(PANEL),
                                          {"type": "Outline", "effectColor": [0.55, 0.65, 0.8, 0.9],
                                           "effectDistance": [3, 3]}], box_children)
    return el(name, stretch(), [image([0, 0, 0, dim]), {"type": "CanvasGroup", "alpha": 1},
                                {"type": "Animator", "controller": "Level/Anim/Panel", "unscaledTime": True}],
              [box], active=active)


def chart_block(prefix, y):
    # The strength of both sides over the battle, with a legend and the losses.
    return [
        el("Chart", at(0, y, 760, 230), [{"type": "StrengthChart", "knightColor": KNIGHTS, "enemyColor": ENEMIES,
                                          "lineWidth": 5, "gridLines": 4,
                                          "txtKnightsLost": f"{prefix}/Box/Knights lost",
                                          "txtEnemiesLost": f"{prefix}/Box/Enemies lost",
                                          "txtDuration": f"{prefix}/Box/Battle time",
                                          "raycastTarget": False}]),
        label("Chart title", "Strength over the battle", 24, at(-380, y + 140, 460, 34, pivot=(0, 0.5)),
              align="middle left", color="#c9d4e3"),
        label("Battle time", "", 24, at(380, y + 140, 300, 34, pivot=(1, 0.5)), align="middle right",
              color="#c9d4e3"),
        el("Knights key", at(-380, y - 150, 22, 22, pivot=(0, 0.5)), [image(KNIGHTS, raycast=False)]),
        label("Knights lost", "Knights lost: 0", 26, at(-350, y - 150, 330, 36, pivot=(0, 0.5)), align="middle left"),
        el("Enemies key", at(20, y - 150, 22, 22, pivot=(0, 0.5)), [image(ENEMIES, raycast=False)]),
        label("Enemies lost", "Enemies lost: 0", 26, at(50, y - 150, 330, 36, pivot=(0, 0.5)), align="middle left"),
    ]


def victory_panel():
    offer = button("imgChoe_MoreDiamond", at(0, -215, 520, 70), "", [call("btn_AddDiamon_Reward_Victory", "Ek_Diamond",
                                                                          "Diamonds")], color="#7c3aed")
    offer["children"] = [
        label("Label", "Watch a video", 28, at(-4, 0, 240, 60, (0.5, 0.5), (1, 0.5)), bold=True, align="middle right"),
        diamond_icon("Gem", 28, 0, 28, anchor=(0.5, 0.5)),
        label("Offer", "+ 9", 32, at(54, 0, 160, 60, (0.5, 0.5), (0, 0.5)), bold=True, color=DIAMOND,
              align="middle left")]
    children = [
        label("Headline", "LEVEL 1 PASSED", 60, at(0, 340, 900, 80), bold=True, color=GOLD),
        label("Result", "Victory", 30, at(0, 284, 600, 40), color="#e5e7eb"),
        diamond_icon("Bonus gem", -40, 228, 34, anchor=(0.5, 0.5)),
        label("Bonus", "+ 2", 40, at(0, 228, 200, 50, (0.5, 0.5), (0, 0.5)), bold=True, color=DIAMOND,
              align="middle left"),
    ] + chart_block("Panel_Victory", 20) + [
        offer,
        button("Menu button", at(-320, -340, 260, 80), "Menu", [call("btnGo_Menu")]),
        button("Replay button", at(0, -340, 260, 80), "Replay", [call("btnReplayLevel")]),
        button("Next button", at(320, -340, 260, 80), "Next level", [call("btnNextLevel")], color="#2e9e4f"),
    ]
    return panel("Panel_Victory", (1000, 800), children)


def defeat_panel():
    children = [
        label("Headline", "DEFEAT", 64, at(0, 300, 900, 80), bold=True, color=KNIGHTS),
        label("Result", "Your army has fallen. Try another formation.", 30, at(0, 238, 900, 44), color="#e5e7eb"),
    ] + chart_block("Panel_Gameover", 0) + [
        button("Menu button", at(-170, -290, 280, 80), "Menu", [call("btnGo_Menu")]),
        button("Retry button", at(170, -290, 280, 80), "Retry", [call("btnResetGame")], color="#2e9e4f"),
    ]
    return panel("Panel_Gameover", (1000, 700), children)


def pause_panel():
    children = [
        label("Title", "PAUSED", 60, at(0, 170, 500, 80), bold=True),
        button("Resume button", at(0, 60, 380, 84), "Resume", [call("btnResumeGame")], color="#2e9e4f"),
        button("Restart button", at(0, -50, 380, 84), "Restart", [call("btnResetGame")]),
        button("Menu button", at(0, -160, 380, 84), "Menu", [call("btnGo_Menu")]),
    ]
    return panel("Panel_Pause", (560, 480), children)


def gem_panel():
    children = [
        label("Title", "More coins", 50, at(0, 140, 600, 70), bold=True, color=GOLD),
        label("Text", "Get 150 coins for this battle.", 30, at(0, 80, 640, 44), color="#e5e7eb"),
        button("Use gem button", at(0, -10, 520, 90), "", [call("btnUse_Gem")], color="#0e7490",
               children=[label("Label", "Pay 10", 32, at(-34, 0, 240, 80, pivot=(1, 0.5)), bold=True,
                               align="middle right"),
                         diamond_icon("Gem", 0, 0, 28, anchor=(0.5, 0.5)),
                         label("Amount", "diamonds", 32, at(34, 0, 200, 80, pivot=(0, 0.5)), bold=True,
                               align="middle left")]),
        button("Video button", at(0, -120, 520, 90), "Watch a video", [call("btnVideoReward")], color="#7c3aed"),
        button("Close button", at(365, 185, 70, 70, pivot=(1, 1)), "X", [call("btnChoose_Gem_Video_Exit")],
               color="#7f1d1d"),
    ]
    return panel("Panel_Choose_Gem_Ads", (760, 400), children)


def campaign_hud():
    top = [
        button("Pause button", at(12, -8, 64, 56, (0, 1), (0, 1)), "II", [call("btnPause")], size=28),
        label("Level", "Level : 1", 30, at(90, -36, 170, 56, (0, 1), (0, 0.5)), bold=True, align="middle left"),
        el("Diamonds", at(-300, -8, 230, 56, (1, 1), (1, 1)), [image("#00000066", raycast=False)],
           [diamond_icon("Gem", 26, 0, 30),
            label("Count", ": 10", 34, at(60, 0, 120, 52, (0, 0.5), (0, 0.5)), bold=True, color=DIAMOND,
                  align="middle left"),
            button("More diamonds", at(-4, 0, 52, 52, (1, 0.5), (1, 0.5)), "+",
                   [call("btn_AddDiamon_Reward", "Ek_Diamond", "Diamonds")], color="#7c3aed", size=30)]),
        button("More coins", at(-24, -80, 250, 52, (1, 1), (1, 1)), "+ More coins", [call("btnChoose_Gem_Video")],
               color="#b7791f", size=24),
    ]
    manager = {
        "type": "Ek_MenuManager", "txtCurrentLevel": "Level", "Panel_Pause": "Panel_Pause",
        "Panel_Choose_Gem_Ads": "Panel_Choose_Gem_Ads", "Gem_Amount": 10, "Panel_Gameover": "Panel_Gameover",
        "Panel_Victory": "Panel_Victory", "txtLevelPass": "Panel_Victory/Box/Headline",
        "txtDiamonBonus": "Panel_Victory/Box/Bonus",
        "txtDiamond_Bonus_In_btnAds_Victory": "Panel_Victory/Box/imgChoe_MoreDiamond/Offer"}
    diamonds = top[2]
    diamonds["components"].append({"type": "Ek_Diamond", "txtDiamond": "Diamonds/Count"})
    ads = {"name": "Ads", "components": [{"type": "RivoAds"},
                                         {"type": "RivoAdsInitializer", "androidGameId": "vexhold-house",
                                          "iosGameId": "vexhold-house", "testMode": False}]}
    return {"type": "Template", "name": "Campaign HUD",
            "components": [{"type": "Canvas", "renderMode": "screen space", "scaleMode": "scale with screen size",
                            "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5, "sortingOrder": 5},
                           manager],
            "children": top + [gem_panel(), pause_panel(), victory_panel(), defeat_panel(), ads]}


def battle_hud():
    # Hidden above the screen during placement; "show" drops it in under the top bar.
    speed = el("Speed", at(-14, 0, 190, 56, (1, 0.5), (1, 0.5)),
               [image("#f2f2f2"),
                {"type": "Dropdown", "captionText": "Game panel/Speed/Caption", "value": 2,
                 "options": ["Pause", "Speed 0.5x", "Speed 1x", "Speed 1.5x", "Speed 2x"],
                 "onValueChanged": [{"target": "Placement canvas", "component": "CharacterPlacement",
                                     "method": "setSpeed"}]}],
               [label("Caption", "Speed 1x", 24, stretch(), color="#111827", bold=True, shadow=False)])
    bar = el("Battle bar", at(-110, 0, 480, 34), [image(ENEMIES, raycast=False),
                                                {"type": "Outline", "effectColor": [0, 0, 0, 0.6],
                                                 "effectDistance": [2, 2]}],
             [el("Fill", stretch(), [image(KNIGHTS, raycast=False, imageType="filled", fillMethod="horizontal",
                                           fillAmount=0.5)])])
    game = el("Game panel", at(0, 116, 1000, 92, (0.5, 1), (0.5, 1)),
              [image(PANEL, raycast=False), {"type": "Animator", "controller": "Level/Anim/Game panel"}],
              [label("Knights", "Knights", 24, at(-362, 0, 120, 40, pivot=(1, 0.5)), bold=True, color=KNIGHTS,
                     align="middle right"),
               bar,
               label("Enemies", "Enemies", 24, at(144, 0, 130, 40, pivot=(0, 0.5)), bold=True, color=ENEMIES,
                     align="middle left"),
               speed])
    return {"type": "Template", "name": "Battle HUD", "components": [stretch()], "children": [game]}


def end_screen():
    canvas = {"name": "Canvas", "components": [
        {"type": "Canvas", "renderMode": "screen space", "scaleMode": "scale with screen size",
         "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5},
        {"type": "GoToScene"}],
        "children": [
            el("Background", stretch(), [image("#101a2c", raycast=False)]),
            el("Band", at(0, 70, 2400, 480), [image("#1e2d4a", raycast=False)]),
            label("Title", "Congratulations!", 110, at(0, 190, 1600, 140), bold=True, color=GOLD),
            label("Text", "You have won every battle of the campaign. Your army stands victorious.", 40,
                  at(0, 40, 1300, 120), color="#e5e7eb"),
            label("Hint", "Try the sandbox, or replay any level from the level select.", 30, at(0, -70, 1300, 60),
                  color="#9fb0c8"),
            button("Menu button", at(0, -250, 440, 100), "Back to the menu",
                   [{"target": "Canvas", "component": "GoToScene", "method": "loadTheScene", "arg": "Menu"}],
                   color="#2e9e4f", size=36)]}
    return {"type": "Scene", "objects": [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 2, -10],
         "components": [{"type": "Camera", "fieldOfView": 50, "background": [0.06, 0.1, 0.17, 1]}]},
        canvas,
        {"name": "Ads", "components": [{"type": "RivoAds"}, {"type": "RivoAdsInitializer",
                                                             "androidGameId": "vexhold-house",
                                                             "iosGameId": "vexhold-house"}]}]}


def main():
    write_animations()
    write("resources/Level/Battle HUD.json", battle_hud(),
          "The battle's panel: the battle bar in the two side colours and the speed choice.")
    write("resources/Level/Campaign HUD.json", campaign_hud(),
          "The campaign HUD of every level scene: pause, coins for diamonds or a video, results, diamonds, ads.")
    write("scenes/End screen.json", end_screen(), "The closing screen after the last level.")


if __name__ == "__main__":
    main()
