"""The interface pieces the content generators write alike: rect transforms, images and
objects with their components and children. Each generator imports what it needs and
keeps its own texts, buttons and file writing."""


def rect(anchor_min=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5), pos=(0, 0), size=(100, 100)):
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max or anchor_min),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def stretch(inset=0):
    """Fills the parent, `inset` in from every edge."""
    return rect((0, 0), (1, 1), size=(-2 * inset, -2 * inset))


def image(color, raycast=True, **extra):
    c = {"type": "Image", "color": color, "raycastTarget": raycast}
    c.update(extra)
    return c


def el(name, rect_comp, components=(), children=(), active=True):
    o = {"name": name, "components": [rect_comp] + list(components)}
    if children:
        o["children"] = list(children)
    if not active:
        o["active"] = False
    return o
