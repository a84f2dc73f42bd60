#!/usr/bin/env python3
"""Writes the unit content: Knight and Enemy templates, their fallen bodies, animation clips
and controllers, arrows and gore. Run from the repository root: python3 tools/make_units.py

Every unit is built from primitive parts on a jointed hierarchy:
root (feet) - Body (hips) - Torso, Head, Arm L/R (shoulders) with weapons; Leg L/R (hips).
"""
import json
import os

from content_root import content_root

ROOT = content_root("resources")

SIDES = {
    "Knights": {"tag": "Knight", "attack": "Enemy", "cloth": [0.78, 0.12, 0.1, 1], "trim": [0.95, 0.8, 0.25, 1],
                "hello": "Sounds/hello knight"},
    "Enemies": {"tag": "Enemy", "attack": "Knight", "cloth": [0.12, 0.3, 0.8, 1], "trim": [0.85, 0.88, 0.95, 1],
                "hello": "Sounds/hello enemy"},
}
SKIN = [0.93, 0.76, 0.6, 1]
METAL = [0.72, 0.74, 0.78, 1]
WOOD = [0.5, 0.33, 0.18, 1]
DARK = [0.2, 0.18, 0.17, 1]

# lives, damage, speed, reach, attack period (s), blow at (fraction), scale, weapon, extras
#
# A shot's flight time does not depend on the distance: the launch force grows with it, so
# the forward speed does too. Its height at the target rises by 12 / (55 x forcePercent)
# metres per metre of distance above a fixed drop set by the projectile's mass. Masses,
# force percents and reaches below keep a standing target of any side hit (between its
# knees and its neck) from point-blank range out to the full reach.
PROJECTILES = {"Arrow": 0.8, "Bolt": 1.3}  # mass
KINDS = {
    "Militia":     dict(lives=60, damage=10, speed=4.2, reach=1.3, period=0.9, blow=0.55, scale=0.95, weapon="club"),
    "Swordsman":   dict(lives=110, damage=16, speed=3.6, reach=1.4, period=1.1, blow=0.55, scale=1.0, weapon="sword", shield=True),
    "Spearman":    dict(lives=90, damage=18, speed=3.6, reach=2.6, period=1.3, blow=0.5, scale=1.0, weapon="spear"),
    "Archer":      dict(lives=55, damage=14, speed=3.6, reach=12.0, period=1.4, blow=None, scale=0.95, weapon="bow", ranged="Archer",
                        projectile="Arrow"),
    "Crossbowman": dict(lives=75, damage=30, speed=3.1, reach=14.0, period=2.2, blow=0.6, scale=1.0, weapon="crossbow", ranged="Archer_Ek",
                        projectile="Bolt", forcePercent=1.8),
    "Knight":      dict(lives=260, damage=30, speed=4.6, reach=1.7, period=1.3, blow=0.55, scale=1.1, weapon="sword", shield=True, force=0.004, helmet=True),
    "Pyromancer":  dict(lives=120, damage=24, speed=3.3, reach=4.0, period=1.6, blow=0.5, scale=1.0, weapon="staff", fire=True),
    "Giant":       dict(lives=900, damage=60, speed=2.5, reach=2.8, period=2.0, blow=0.6, scale=2.0, weapon="club", force=0.012, spawnEffect=True),
}


def write(path, data, note):
    full = os.path.join(ROOT, path + ".json")
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        f.write("// " + note + " Made by tools/make_units.py; edit there.\n")
        json.dump(data, f, indent=1)
        f.write("\n")


def part(name, mesh, color, pos, scale, rot=(0, 0, 0), children=None, shadows=True):
    """A visible part at `pos`. A part that carries others hangs its shape under itself, so
    that its own scale stays 1 for what is attached to it; a leaf is one scaled object."""
    renderer = {"type": "MeshRenderer", "mesh": mesh, "color": color, "castShadows": shadows}
    if not children:
        return {"name": name, "position": list(pos), "rotation": list(rot), "scale": list(scale),
                "components": [renderer]}
    shape = {"name": name + " shape", "scale": list(scale), "components": [renderer]}
    return {"name": name, "position": list(pos), "rotation": list(rot), "children": [shape] + children}


def weapon_parts(kind, side):
    w = KINDS[kind]["weapon"]
    if w == "sword":
        return [part("Blade", "Cube", METAL, (0, -0.5, 0.32), (0.06, 0.08, 0.75)),
                part("Guard", "Cube", side["trim"], (0, -0.5, 0.0), (0.05, 0.2, 0.05))]
    if w == "club":
        return [part("Club", "Cylinder", WOOD, (0, -0.5, 0.3), (0.14, 0.32, 0.14), rot=(90, 0, 0))]
    if w == "spear":
        return [part("Shaft", "Cylinder", WOOD, (0, -0.5, 0.55), (0.05, 0.9, 0.05), rot=(90, 0, 0)),
                part("Spearhead", "Cone", METAL, (0, -0.5, 1.5), (0.1, 0.18, 0.1), rot=(90, 0, 0))]
    if w == "bow":
        return [part("Bow", "Cylinder", WOOD, (0, -0.5, 0.15), (0.04, 0.55, 0.04))]
    if w == "crossbow":
        return [part("Stock", "Cube", WOOD, (0, -0.45, 0.3), (0.08, 0.08, 0.6)),
                part("Prod", "Cube", METAL, (0, -0.45, 0.55), (0.6, 0.04, 0.05))]
    if w == "staff":
        return [part("Staff", "Cylinder", WOOD, (0, -0.5, 0.2), (0.05, 0.7, 0.05)),
                part("Ember", "Sphere", [1.0, 0.45, 0.1, 1], (0, 0.2, 0.2), (0.16, 0.16, 0.16))]
    return []


def health_bar(side):
    """A world-space canvas above the head with the slider "Healthbar"."""
    return {
        "name": "Health", "position": [0, 2.35, 0], "scale": [0.01, 0.01, 0.01],
        "components": [{"type": "Canvas", "renderMode": "world space"},
                       {"type": "RectTransform", "sizeDelta": [120, 20]}],
        "children": [{
            "name": "Healthbar",
            "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                           {"type": "Slider", "minValue": 0, "maxValue": 100, "value": 100,
                            "fillRect": "Health/Healthbar/Fill", "interactable": False}],
            "children": [
                {"name": "Background", "components": [
                    {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                    {"type": "Image", "color": [0.1, 0.1, 0.1, 0.85], "raycastTarget": False}]},
                {"name": "Fill", "components": [
                    {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-4, -4]},
                    {"type": "Image", "color": side["cloth"][:3] + [1], "raycastTarget": False}]},
            ]}],
    }


def dust():
    return {"name": "dust", "position": [0, 0.05, 0], "rotation": [-90, 0, 0], "components": [
        {"type": "ParticleSystem", "duration": 1, "looping": True, "playOnAwake": False, "rateOverTime": 6,
         "startLifetime": [0.5, 0.9], "startSpeed": [0.3, 0.8], "startSize": [0.25, 0.5],
         "sizeOverLifetime": [0.6, 1.4], "startColor": [0.62, 0.55, 0.42, 0.55], "endColor": [0.62, 0.55, 0.42, 0],
         "gravityModifier": -0.05, "simulationSpace": "World", "shape": "Hemisphere", "radius": 0.3,
         "maxParticles": 24}]}


def sparks(name, pos):
    return {"name": name, "position": list(pos), "components": [
        {"type": "ParticleSystem", "duration": 0.3, "looping": False, "playOnAwake": False, "rateOverTime": 0,
         "burstCount": 14, "startLifetime": [0.15, 0.35], "startSpeed": [2, 5], "startSize": [0.05, 0.12],
         "sizeOverLifetime": [1, 0.2], "startColor": [1, 0.9, 0.5, 1], "endColor": [1, 0.4, 0.1, 0],
         "gravityModifier": 0.6, "simulationSpace": "World", "shape": "Sphere", "radius": 0.1,
         "additive": True, "maxParticles": 40}]}


def fire_cone():
    return {"name": "Fire", "active": False, "position": [0, 1.3, 0.5], "components": [
        {"type": "ParticleSystem", "duration": 0.6, "looping": False, "playOnAwake": True, "rateOverTime": 90,
         "startLifetime": [0.3, 0.55], "startSpeed": [5, 8], "startSize": [0.2, 0.45],
         "sizeOverLifetime": [0.6, 1.8], "startColor": [1, 0.75, 0.2, 1], "endColor": [0.8, 0.15, 0.05, 0],
         "gravityModifier": -0.2, "simulationSpace": "World", "shape": "Cone", "radius": 0.1, "angle": 14,
         "additive": True, "maxParticles": 120}]}


def body(kind, side):
    k = KINDS[kind]
    cloth, trim = side["cloth"], side["trim"]
    head_children = []
    if k.get("helmet"):
        head_children.append(part("Helmet", "Cylinder", METAL, (0, 0.08, 0), (0.34, 0.12, 0.34)))
    if kind == "Pyromancer":
        head_children.append(part("Hood", "Cone", cloth, (0, 0.22, 0), (0.34, 0.32, 0.34)))
    left_arm_children = [part("Arm L upper", "Cube", cloth, (0, -0.25, 0), (0.14, 0.5, 0.14))]
    if k.get("shield"):
        left_arm_children.append(part("Shield", "Cube", trim, (-0.1, -0.4, 0.12), (0.06, 0.5, 0.4)))
    right_arm_children = [part("Arm R upper", "Cube", cloth, (0, -0.25, 0), (0.14, 0.5, 0.14)),
                          part("Hand", "Sphere", SKIN, (0, -0.52, 0), (0.12, 0.12, 0.12))] + weapon_parts(kind, side)
    return {
        "name": "Body", "position": [0, 0.9, 0],
        "children": [
            part("Torso", "Cube", cloth, (0, 0.33, 0), (0.5, 0.62, 0.3)),
            part("Belt", "Cube", DARK, (0, 0.04, 0), (0.52, 0.08, 0.32)),
            part("Head", "Sphere", SKIN, (0, 0.82, 0), (0.3, 0.3, 0.3), children=head_children),
            {"name": "Arm L", "position": [-0.33, 0.6, 0], "components": [], "children": left_arm_children},
            {"name": "Arm R", "position": [0.33, 0.6, 0], "components": [], "children": right_arm_children},
            {"name": "Leg L", "position": [-0.13, 0, 0], "components": [],
             "children": [part("Thigh L", "Cube", DARK, (0, -0.44, 0), (0.17, 0.86, 0.18))]},
            {"name": "Leg R", "position": [0.13, 0, 0], "components": [],
             "children": [part("Thigh R", "Cube", DARK, (0, -0.44, 0), (0.17, 0.86, 0.18))]},
        ],
    }


def unit_template(kind, folder):
    side = SIDES[folder]
    k = KINDS[kind]
    s = k["scale"]
    comps = [
        {"type": "Unit", "lives": k["lives"], "damage": k["damage"], "attackTag": side["attack"],
         "ragdoll": "Ragdolls/" + side["tag"] + " " + kind, "runAudio": "Sounds/run"},
        {"type": "NavMeshAgent", "speed": k["speed"], "acceleration": 14, "angularSpeed": 540,
         "radius": 0.45 * s, "height": 1.9 * s, "stoppingDistance": k["reach"]},
        {"type": "CapsuleCollider", "center": [0, 0.95, 0], "radius": 0.35, "height": 1.9},
        # Footsteps are placed in the scene: the nearest few are heard, softer with distance.
        {"type": "AudioSource", "clip": "Sounds/run", "loop": True, "playOnAwake": False, "volume": 0.3,
         "spatial": True, "minDistance": 6, "maxDistance": 90},
        {"type": "Animator", "controller": "Anim/" + kind + "/controller"},
    ]
    children = [body(kind, side), health_bar(side), dust(),
                {"name": "SoundHello", "components": [
                    {"type": "AudioSource", "clip": side["hello"], "playOnAwake": False, "volume": 0.6,
                     "spatial": True, "minDistance": 12, "maxDistance": 120}]}]
    ranged = k.get("ranged")
    if ranged:
        children.append({"name": "Arrow spawner", "position": [0.15, 1.45, 0.6], "rotation": [-8, 0, 0]})
        shooter = {"type": ranged, "arrow": "Effects/" + k["projectile"], "arrowSpawner": "Arrow spawner"}
        if ranged == "Archer":
            shooter["animationArrow"] = "Body/Arm R/Drawn arrow"
            children[0]["children"][4]["children"].append(
                {"name": "Drawn arrow", "active": False, "position": [0, -0.5, 0.25], "rotation": [90, 0, 0],
                 "children": [part("Drawn arrow shaft", "Cylinder", WOOD, (0, 0, 0), (0.03, 0.35, 0.03))]})
        else:
            shooter["Force_Percent"] = k["forcePercent"]
        comps.append(shooter)
    if not ranged or ranged == "Archer_Ek":
        # Every blow sounds; melee blows spark.
        hit = {"type": "OnSlapHit", "SoundHits": ["Sounds/slap 1", "Sounds/slap 2", "Sounds/slap 3", "Sounds/hit 1", "Sounds/hit 2", "Sounds/hit 3"],
               "ParticleHit_Effects": [], "ForceHit": k.get("force", 0)}
        if not ranged:
            children.append(sparks("Hit sparks", (0, 1.2, k["reach"] * 0.8 / s)))
            hit["ParticleHit_Effects"] = ["Hit sparks"]
        if k.get("fire"):
            children.append(fire_cone())
            comps.append({"type": "i_FireDragon_Attack", "objectShow": ["Fire"], "fireParticle": "Fire"})
            hit["SlapEvent"] = [{"target": ".", "component": "i_FireDragon_Attack", "method": "OnHitTouch"}]
        comps.append(hit)
    if k.get("spawnEffect"):
        children.append({"name": "Arrival dust", "active": False, "position": [0, 0.1, 0], "rotation": [-90, 0, 0],
                         "components": [{"type": "ParticleSystem", "duration": 0.8, "looping": False,
                                         "playOnAwake": True, "rateOverTime": 0, "burstCount": 40,
                                         "startLifetime": [0.6, 1.2], "startSpeed": [1.5, 3.5],
                                         "startSize": [0.4, 0.9], "sizeOverLifetime": [0.7, 1.6],
                                         "startColor": [0.6, 0.53, 0.42, 0.7], "endColor": [0.6, 0.53, 0.42, 0],
                                         "gravityModifier": 0.1, "simulationSpace": "World",
                                         "shape": "Hemisphere", "radius": 0.6, "maxParticles": 60}]})
        comps.append({"type": "SpawnEffect", "objectShows": ["Arrival dust"]})
    t = {"type": "Template", "name": kind, "tag": side["tag"], "layer": 0, "scale": [s, s, s],
         "components": comps, "children": children}
    write(f"{folder}/{kind}", t, f"The {side['tag']}-side {kind}.")


def ragdoll(kind, folder):
    """The fallen body: a torso with jointed head, arms and legs; it files itself with the dead."""
    side = SIDES[folder]
    k = KINDS[kind]
    s = k["scale"]
    cloth = side["cloth"]

    def limb(name, pos, size, color, anchor, twist_axis):
        return {"name": name, "layer": 9, "position": pos, "components": [
            {"type": "Rigidbody", "mass": 0.6 * s ** 3, "drag": 0.05, "angularDrag": 0.3},
            {"type": "BoxCollider", "size": size},
            {"type": "CharacterJoint", "connectedBody": "", "anchor": anchor, "axis": twist_axis,
             "lowTwistLimit": -30, "highTwistLimit": 60, "swing1Limit": 50, "swing2Limit": 30}],
            "children": [{"name": name + " shape", "scale": size,
                          "components": [{"type": "MeshRenderer", "mesh": "Cube", "color": color}]}]}

    t = {"type": "Template", "name": side["tag"] + " " + kind + " fallen", "layer": 9, "scale": [s, s, s],
         "components": [{"type": "Rigidbody", "mass": 3 * s ** 3, "drag": 0.05, "angularDrag": 0.3},
                        {"type": "BoxCollider", "center": [0, 1.25, 0], "size": [0.5, 0.65, 0.3]},
                        {"type": "DeleteParticles"}, {"type": "RestingBody", "settleSeconds": 2.5}],
         "children": [
             {"name": "Torso shape", "position": [0, 1.25, 0], "scale": [0.5, 0.65, 0.3],
              "components": [{"type": "MeshRenderer", "mesh": "Cube", "color": cloth}]},
             {"name": "Head", "layer": 9, "position": [0, 1.75, 0], "components": [
                 {"type": "Rigidbody", "mass": 0.5 * s ** 3, "drag": 0.05, "angularDrag": 0.3},
                 {"type": "SphereCollider", "radius": 0.16},
                 {"type": "CharacterJoint", "connectedBody": "", "anchor": [0, -0.18, 0], "axis": [0, 1, 0],
                  "lowTwistLimit": -20, "highTwistLimit": 20, "swing1Limit": 30, "swing2Limit": 30}],
              "children": [{"name": "Head shape", "scale": [0.3, 0.3, 0.3],
                            "components": [{"type": "MeshRenderer", "mesh": "Sphere", "color": SKIN}]}]},
             limb("Arm L", [-0.35, 1.3, 0], [0.14, 0.55, 0.14], cloth, [0, 0.25, 0], [0, -1, 0]),
             limb("Arm R", [0.35, 1.3, 0], [0.14, 0.55, 0.14], cloth, [0, 0.25, 0], [0, -1, 0]),
             limb("Leg L", [-0.13, 0.46, 0], [0.17, 0.86, 0.18], DARK, [0, 0.42, 0], [0, -1, 0]),
             limb("Leg R", [0.13, 0.46, 0], [0.17, 0.86, 0.18], DARK, [0, 0.42, 0], [0, -1, 0]),
         ]}
    # Every limb hangs on the torso (the root's body).
    for c in t["children"][1:]:
        for comp in c["components"]:
            if comp["type"] == "CharacterJoint":
                comp["connectedBody"] = "."
    write(f"Ragdolls/{side['tag']} {kind}", t, f"The fallen {side['tag']}-side {kind}.")


def clips(kind):
    k = KINDS[kind]
    base = "Anim/" + kind
    idle = {"type": "AnimationClip", "length": 1.6, "loop": True, "curves": [
        {"path": "Body", "property": "localPosition",
         "keys": [{"t": 0, "value": [0, 0.9, 0]}, {"t": 0.8, "value": [0, 0.93, 0]}, {"t": 1.6, "value": [0, 0.9, 0]}]},
        {"path": "Body/Arm R", "property": "localRotation",
         "keys": [{"t": 0, "value": [-5, 0, 0]}, {"t": 0.8, "value": [-12, 0, 0]}, {"t": 1.6, "value": [-5, 0, 0]}]},
    ]}
    swing = 38
    run = {"type": "AnimationClip", "length": 0.55, "loop": True, "curves": [
        {"path": "Body/Leg L", "property": "localRotation",
         "keys": [{"t": 0, "value": [swing, 0, 0]}, {"t": 0.275, "value": [-swing, 0, 0]}, {"t": 0.55, "value": [swing, 0, 0]}]},
        {"path": "Body/Leg R", "property": "localRotation",
         "keys": [{"t": 0, "value": [-swing, 0, 0]}, {"t": 0.275, "value": [swing, 0, 0]}, {"t": 0.55, "value": [-swing, 0, 0]}]},
        {"path": "Body/Arm L", "property": "localRotation",
         "keys": [{"t": 0, "value": [-30, 0, 0]}, {"t": 0.275, "value": [30, 0, 0]}, {"t": 0.55, "value": [-30, 0, 0]}]},
        {"path": "Body/Arm R", "property": "localRotation",
         "keys": [{"t": 0, "value": [20, 0, 0]}, {"t": 0.275, "value": [-35, 0, 0]}, {"t": 0.55, "value": [20, 0, 0]}]},
        {"path": "Body", "property": "localPosition",
         "keys": [{"t": 0, "value": [0, 0.9, 0]}, {"t": 0.1375, "value": [0, 0.97, 0]}, {"t": 0.275, "value": [0, 0.9, 0]},
                  {"t": 0.4125, "value": [0, 0.97, 0]}, {"t": 0.55, "value": [0, 0.9, 0]}]},
    ]}
    p = k["period"]
    if k["weapon"] in ("bow",):
        # Draw from 25% to 95% of the loop; the Archer looses at the loop's end.
        attack = {"type": "AnimationClip", "length": p, "loop": True, "curves": [
            {"path": "Body/Arm R", "property": "localRotation",
             "keys": [{"t": 0, "value": [-80, 0, 0]}, {"t": 0.25 * p, "value": [-88, -20, 0]},
                      {"t": 0.95 * p, "value": [-88, -35, 0]}, {"t": p, "value": [-80, 0, 0]}]},
            {"path": "Body/Arm L", "property": "localRotation",
             "keys": [{"t": 0, "value": [-85, 0, 0]}, {"t": p, "value": [-85, 0, 0]}]},
        ], "events": []}
    elif k["weapon"] == "crossbow":
        attack = {"type": "AnimationClip", "length": p, "loop": True, "curves": [
            {"path": "Body/Arm R", "property": "localRotation",
             "keys": [{"t": 0, "value": [-60, 0, 0]}, {"t": 0.5 * p, "value": [-85, 0, 0]},
                      {"t": k["blow"] * p, "value": [-95, 0, 0]}, {"t": p, "value": [-60, 0, 0]}]},
        ], "events": [{"time": k["blow"] * p, "function": "Ek_Shoot"}, {"time": k["blow"] * p, "function": "SlapHit_Go"}]}
    elif k["weapon"] == "spear":
        attack = {"type": "AnimationClip", "length": p, "loop": True, "curves": [
            {"path": "Body/Arm R", "property": "localRotation",
             "keys": [{"t": 0, "value": [-70, 0, 0]}, {"t": 0.35 * p, "value": [-70, 0, 0]},
                      {"t": k["blow"] * p, "value": [-95, 0, 0]}, {"t": p, "value": [-70, 0, 0]}]},
            {"path": "Body/Arm R", "property": "localPosition",
             "keys": [{"t": 0, "value": [0.33, 0.6, -0.25]}, {"t": 0.35 * p, "value": [0.33, 0.6, -0.3]},
                      {"t": k["blow"] * p, "value": [0.33, 0.6, 0.45]}, {"t": p, "value": [0.33, 0.6, -0.25]}]},
        ], "events": [{"time": k["blow"] * p, "function": "SlapHit_Go"}]}
    else:
        # Raise, strike down at the blow, recover.
        attack = {"type": "AnimationClip", "length": p, "loop": True, "curves": [
            {"path": "Body/Arm R", "property": "localRotation",
             "keys": [{"t": 0, "value": [-20, 0, 0]}, {"t": 0.35 * p, "value": [-150, 0, 10]},
                      {"t": k["blow"] * p, "value": [-40, 0, -10]}, {"t": p, "value": [-20, 0, 0]}]},
            {"path": "Body", "property": "localRotation",
             "keys": [{"t": 0, "value": [0, 0, 0]}, {"t": 0.35 * p, "value": [-6, -15, 0]},
                      {"t": k["blow"] * p, "value": [10, 15, 0]}, {"t": p, "value": [0, 0, 0]}]},
        ], "events": [{"time": k["blow"] * p, "function": "SlapHit_Go"}]}
    write(base + "/Idle", idle, f"{kind} standing.")
    write(base + "/Run", run, f"{kind} running.")
    write(base + "/Attack", attack, f"{kind} attacking; the event lands the blow.")
    controller = {
        "type": "AnimatorController",
        "parameters": [{"name": "Start", "type": "bool"}, {"name": "Attacking", "type": "bool"}],
        "defaultState": "Idle",
        "states": [{"name": "Idle", "clip": base + "/Idle"},
                   {"name": "Run", "clip": base + "/Run", "speed": k["speed"] / 3.8},
                   {"name": "Attack", "clip": base + "/Attack"}],
        "transitions": [
            {"from": "Idle", "to": "Run", "conditions": [{"parameter": "Start", "equals": True}], "duration": 0.15},
            {"from": "Run", "to": "Attack", "conditions": [{"parameter": "Attacking", "equals": True}], "duration": 0.1},
            {"from": "Idle", "to": "Attack", "conditions": [{"parameter": "Start", "equals": True},
                                                            {"parameter": "Attacking", "equals": True}], "duration": 0.1},
            {"from": "Attack", "to": "Run", "conditions": [{"parameter": "Attacking", "equals": False}], "duration": 0.1},
            {"from": "any", "to": "Idle", "conditions": [{"parameter": "Start", "equals": False}], "duration": 0.2},
        ],
    }
    write(base + "/controller", controller, f"{kind}'s states: Idle, Run, Attack.")


def projectile(name, mass, length):
    return {"type": "Template", "name": name, "layer": 2, "components": [
        {"type": "Rigidbody", "mass": mass, "drag": 0.02, "angularDrag": 0.5},
        {"type": "CapsuleCollider", "isTrigger": True, "radius": 0.08, "height": length, "direction": 2},
        {"type": "Arrow", "arrowExplosion_refabs": "Effects/Arrow impact"},
        {"type": "ArrowFlight"}],
        "children": [
            {"name": "Shaft", "rotation": [90, 0, 0], "scale": [0.04, 0.5 * length, 0.04],
             "components": [{"type": "MeshRenderer", "mesh": "Cylinder", "color": WOOD, "castShadows": False}]},
            {"name": "Tip", "position": [0, 0, round(0.5 * length + 0.02, 3)], "rotation": [90, 0, 0], "scale": [0.07, 0.1, 0.07],
             "components": [{"type": "MeshRenderer", "mesh": "Cone", "color": METAL, "castShadows": False}]},
            {"name": "Fletching", "position": [0, 0, -0.45 * length], "scale": [0.14, 0.02, 0.14],
             "components": [{"type": "MeshRenderer", "mesh": "Cube", "color": [0.95, 0.95, 0.9, 1], "castShadows": False}]},
        ]}


def effects():
    write("Effects/Arrow", projectile("Arrow", PROJECTILES["Arrow"], 0.8), "An arrow in flight.")
    write("Effects/Bolt", projectile("Bolt", PROJECTILES["Bolt"], 0.55), "A crossbow bolt in flight.")
    impact = {"type": "Template", "name": "Arrow impact", "components": [
        {"type": "ParticleSystem", "duration": 0.4, "looping": False, "playOnAwake": True, "rateOverTime": 0,
         "burstCount": 16, "startLifetime": [0.2, 0.45], "startSpeed": [1.5, 3.5], "startSize": [0.06, 0.16],
         "sizeOverLifetime": [1, 0.3], "startColor": [0.85, 0.75, 0.55, 1], "endColor": [0.6, 0.5, 0.35, 0],
         "gravityModifier": 0.8, "simulationSpace": "World", "shape": "Sphere", "radius": 0.1, "maxParticles": 30}]}
    write("Effects/Arrow impact", impact, "Splinters where an arrow lands.")
    splash = {"type": "Template", "name": "Blood splash", "components": [
        {"type": "ParticleSystem", "duration": 0.5, "looping": False, "playOnAwake": True, "rateOverTime": 0,
         "burstCount": 24, "startLifetime": [0.35, 0.7], "startSpeed": [1.5, 4], "startSize": [0.07, 0.18],
         "sizeOverLifetime": [1, 0.4], "startColor": [0.62, 0.02, 0.02, 1], "endColor": [0.35, 0, 0, 0.6],
         "gravityModifier": 1.2, "simulationSpace": "World", "shape": "Sphere", "radius": 0.15, "maxParticles": 40}]}
    write("Effects/Blood splash", splash, "A burst of blood for a hit.")
    decal = {"type": "Template", "name": "Blood decal", "components": [], "children": [
        {"name": "Stain", "position": [0, 0.03, 0], "scale": [1.1, 0.01, 0.8],
         "components": [{"type": "MeshRenderer", "mesh": "Cylinder", "color": [0.38, 0.02, 0.02, 0.8],
                         "shader": "Unlit/UnlitAlphaWithFade", "castShadows": False}]}]}
    write("Effects/Blood decal", decal, "A blood stain left on the ground.")


def main():
    for kind in KINDS:
        clips(kind)
        for folder in SIDES:
            unit_template(kind, folder)
            ragdoll(kind, folder)
    effects()
    print("units, bodies, clips and effects written for", ", ".join(KINDS))


if __name__ == "__main__":
    main()
