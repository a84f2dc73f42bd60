/*
 * Computes where interface rectangles lie by walking up the parent chain to the root, whose canvas
 * supplies the outermost rectangle and the conversion to and from the screen. Nothing is cached:
 * each query recomputes sizes and transforms from the current anchors, offsets and object
 * transforms, so a changed field takes effect at the next call. One function does the anchor
 * arithmetic for both the size and the placement, which keeps the two consistent.
 */
#include "engine/ui/rect_transform.h"

#include "engine/content/registry.h"
#include "engine/core/object.h"
#include "engine/ui/canvas.h"

namespace engine::ui {

void RectTransform::reflect(TypeBuilder<RectTransform>& t) {
    t.field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("sizeDelta", &RectTransform::sizeDelta);
}

RectTransform& requireRect(Object& o) {
    if (auto* rt = o.getComponent<RectTransform>()) return *rt;
    return o.addComponent<RectTransform>();
}

RectTransform* RectTransform::parentRect() const {
    Object* p = object().parent();
    return p ? p->getComponent<RectTransform>() : nullptr;
}

const RectTransform& RectTransform::rootRect() const {
    const RectTransform* r = this;
    while (const RectTransform* p = r->parentRect()) r = p;
    return *r;
}

// Only the root object is asked for a canvas; one on an object in between is not found here.
Canvas* RectTransform::canvas() const { return rootRect().object().getComponent<Canvas>(); }

Affine2 RectTransform::placeInParent(const RectTransform& rt, const Rect& pr, Rect& own) {
    const Vec2 lo = pr.min() + rt.anchorMin * pr.size();
    const Vec2 hi = pr.min() + rt.anchorMax * pr.size();
    // The size is the span between the anchors plus sizeDelta. In a parent 200 wide, anchors 0 and
    // 1 with a sizeDelta of -20 give 180; equal anchors give sizeDelta alone.
    const Vec2 size = hi - lo + rt.sizeDelta;
    // The reference point lies at the pivot's fraction of the anchor span, and anchoredPosition is
    // measured from it.
    const Vec2 ref = lo + (hi - lo) * rt.pivot;
    own = {-rt.pivot.x * size.x, -rt.pivot.y * size.y, size.x, size.y};
    const Object& o = rt.object();
    const Vec3 s = o.localScale();
    float angle = o.localEulerAngles().z;
    // Brings the angle down to the signed range, so 350 degrees becomes -10.
    if (angle > 180) angle -= 360;
    return Affine2::trs(ref + rt.anchoredPosition, angle, {s.x, s.y});
}

Rect RectTransform::rect() const {
    const RectTransform* parent = parentRect();
    if (!parent) {
        // A root with a canvas takes its rectangle from the canvas and ignores its own sizeDelta
        // and pivot.
        if (Canvas* c = object().getComponent<Canvas>()) return c->rootRect();
        return {-pivot.x * sizeDelta.x, -pivot.y * sizeDelta.y, sizeDelta.x, sizeDelta.y};
    }
    Rect own;
    placeInParent(*this, parent->rect(), own);
    return own;
}

Affine2 RectTransform::localToCanvas() const {
    const RectTransform* parent = parentRect();
    // The root's local space is canvas space, so the chain ends with the identity and the root's
    // own scale and rotation are not applied.
    if (!parent) return {};
    Rect own;
    return parent->localToCanvas() * placeInParent(*this, parent->rect(), own);
}

bool RectTransform::localToScreen(Vec2 local, Vec2& screen) const {
    Canvas* c = canvas();
    return c && c->canvasToScreen(localToCanvas().apply(local), screen);
}

bool RectTransform::screenCorners(Vec2 out[4]) const {
    Canvas* c = canvas();
    if (!c || !c->visible()) return false;
    const Rect r = rect();
    const Affine2 m = localToCanvas();
    // Local y points up, so the top edge is r.y + r.height.
    const Vec2 local[4] = {{r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}, {r.x, r.y}};
    for (int i = 0; i < 4; ++i)
        if (!c->canvasToScreen(m.apply(local[i]), out[i])) return false;
    return true;
}

void RectTransform::setSizeWithCurrentAnchors(bool horizontal, float size) {
    const RectTransform* parent = parentRect();
    const Vec2 parentSize = parent ? parent->rect().size() : Vec2(0);
    const int i = horizontal ? 0 : 1;
    // Solves the size formula of placeInParent for sizeDelta. With a parent 200 wide, anchors 0.25
    // and 0.75 and a wanted size of 150, the span covers 100 and sizeDelta becomes 50.
    sizeDelta[i] = size - parentSize[i] * (anchorMax[i] - anchorMin[i]);
}

bool RectTransform::setAnimatedProperty(std::string_view name, const float* v, int count) {
    if (name == "anchoredPosition" && count >= 2) {
        anchoredPosition = {v[0], v[1]};
        return true;
    }
    if (name == "sizeDelta" && count >= 2) {
        sizeDelta = {v[0], v[1]};
        return true;
    }
    if (name == "scale" && count >= 1) {
        const Vec3 old = object().localScale();
        // One value scales all three axes alike; two values leave the z scale as it was.
        object().setLocalScale(count >= 3 ? Vec3(v[0], v[1], v[2]) : count == 2 ? Vec3(v[0], v[1], old.z) : Vec3(v[0]));
        return true;
    }
    return false;
}

bool screenPointToLocalPointInRectangle(const RectTransform& rt, Vec2 screenPoint, Vec2& localPoint) {
    Canvas* c = rt.canvas();
    Vec2 cp;
    if (!c || !c->screenToCanvas(screenPoint, cp)) return false;
    Affine2 inv;
    // A transform that cannot be inverted, such as one with a zero scale, has no local point to
    // report.
    if (!rt.localToCanvas().inverse(inv)) return false;
    localPoint = inv.apply(cp);
    return true;
}

bool rectangleContainsScreenPoint(const RectTransform& rt, Vec2 screenPoint) {
    Vec2 local;
    return screenPointToLocalPointInRectangle(rt, screenPoint, local) && rt.rect().contains(local);
}

}  // namespace engine::ui
