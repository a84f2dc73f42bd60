/*
 * Converts between canvas units and screen pixels for both kinds of canvas, and combines the
 * settings of nested canvas groups. Screen-space conversions rest on currentScale and rootRect,
 * which read the present screen size on each call, so a resize needs no update step. World-space
 * conversions go through the main camera and fail or fall back when there is none. The group
 * functions at the end walk from an object up through its ancestors.
 */
#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/content/registry.h"
#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/ui/event_system.h"
#include "engine/core/enabled_list.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

void Canvas::reflect(TypeBuilder<Canvas>& t) {
    t.field("renderMode", &Canvas::renderMode)
        .field("sortingOrder", &Canvas::sortingOrder)
        .field("scaleMode", &Canvas::scaleMode)
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("scaleFactor", &Canvas::scaleFactor);
}

void Canvas::awake() {
    requireRect(object());
    EventSystem::ensureExists(*object().world());
}
void Canvas::onEnable() { EnabledList<Canvas>::add(this); }
void Canvas::onDisable() { EnabledList<Canvas>::remove(this); }

RectTransform& Canvas::rectTransform() const { return requireRect(object()); }

float Canvas::scaleFor(Vec2 screen, Vec2 reference, float match) {
    // The logarithms below need positive ratios; an empty window or reference falls back to a
    // scale of 1.
    if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    // Blend the width and height ratios in log space so that halving one axis and doubling
    // the other cancel out at a match of 0.5.
    const float lw = std::log2(screen.x / reference.x);
    const float lh = std::log2(screen.y / reference.y);
    const float m = std::clamp(match, 0.f, 1.f);
    // For a 1920x1080 reference and a 3840x1080 screen, lw is 1 and lh is 0: match 0 gives 2,
    // match 1 gives 1, and 0.5 gives about 1.41.
    return std::exp2(lw + (lh - lw) * m);
}

float Canvas::currentScale() const {
    if (renderMode == RenderMode::WorldSpace) return 1;
    // A zero or negative factor counts as 1, since rootRect and screenToCanvas divide by the
    // scale.
    if (scaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
    return scaleFor(Camera::screenSize(), referenceResolution, matchWidthOrHeight);
}

Rect Canvas::rootRect() const {
    const RectTransform& rt = rectTransform();
    Vec2 size = rt.sizeDelta;
    if (renderMode == RenderMode::ScreenSpace) size = Camera::screenSize() / currentScale();
    // The pivot is the origin of canvas coordinates: a 1920x1080 root with its pivot at 0.5, 0.5
    // runs from (-960, -540) to (960, 540).
    return {-rt.pivot.x * size.x, -rt.pivot.y * size.y, size.x, size.y};
}

bool Canvas::canvasToScreen(Vec2 p, Vec2& screen) const {
    if (renderMode == RenderMode::ScreenSpace) {
        const Rect r = rootRect();
        const float s = currentScale();
        const Vec2 fromLowerLeft = p - r.min();
        // Canvas y grows upwards and screen y downwards, hence the flip. On a 1280x720 screen at
        // scale 2/3, the upper right corner (960, 540) is (1920, 1080) from the lower left and
        // lands on (1280, 0).
        screen = {fromLowerLeft.x * s, Camera::screenSize().y - fromLowerLeft.y * s};
        return true;
    }
    Camera* cam = Camera::main(*object().world());
    if (!cam) return false;
    const Vec3 sp = cam->worldToScreenPoint(object().transformPoint({p.x, p.y, 0}));
    // A point at or behind the camera plane has no usable projection, so screen is left untouched.
    if (sp.z <= 0) return false;
    screen = {sp.x, sp.y};
    return true;
}

// The inverse of canvasToScreen. In world space it meets the ray through the pixel with the canvas
// plane and takes the hit into local coordinates; the hit may lie outside the root rectangle.
bool Canvas::screenToCanvas(Vec2 screen, Vec2& p) const {
    if (renderMode == RenderMode::ScreenSpace) {
        const Rect r = rootRect();
        const float s = currentScale();
        p = Vec2(screen.x / s, (Camera::screenSize().y - screen.y) / s) + r.min();
        return true;
    }
    Camera* cam = Camera::main(*object().world());
    if (!cam) return false;
    const Ray ray = cam->screenPointToRay(screen);
    const Vec3 origin = object().position();
    const Vec3 normal = object().forward();
    const float denom = glm::dot(ray.direction, normal);
    // A ray almost parallel to the plane would make the division below blow up.
    if (std::fabs(denom) < 1e-6f) return false;
    const float t = glm::dot(origin - ray.origin, normal) / denom;
    // The plane is met behind the start of the ray, so the pixel does not show it.
    if (t < 0) return false;
    const Vec3 local = object().inverseTransformPoint(ray.at(t));
    p = {local.x, local.y};
    return true;
}

bool Canvas::visible() const {
    if (renderMode == RenderMode::ScreenSpace) return true;
    Camera* cam = Camera::main(*object().world());
    if (!cam) return false;
    const Rect r = rootRect();
    const Vec2 corners[4] = {r.min(), r.max(), {r.x, r.y + r.height}, {r.x + r.width, r.y}};
    // One corner behind the camera hides the whole canvas, because its outline can no longer be
    // projected. Only depth is tested: a canvas off to the side still counts as visible.
    for (const Vec2& c : corners)
        if (cam->worldToScreenPoint(object().transformPoint({c.x, c.y, 0})).z <= 0) return false;
    return true;
}

float Canvas::pixelsPerUnit() const {
    if (renderMode == RenderMode::ScreenSpace) return currentScale();
    Vec2 o, x, y;
    if (!canvasToScreen({0, 0}, o) || !canvasToScreen({1, 0}, x) || !canvasToScreen({0, 1}, y)) return 1;
    // The longer of the two projected unit steps wins, so a canvas seen at a slant keeps enough
    // text detail: steps of 3 and 50 pixels give 50.
    return std::max(glm::length(x - o), glm::length(y - o));
}

float Canvas::viewDepth() const {
    if (renderMode == RenderMode::ScreenSpace) return 0;
    Camera* cam = Camera::main(*object().world());
    // Without a main camera the depth is 0, the same as for screen space.
    return cam ? cam->worldToScreenPoint(object().position()).z : 0;
}

void CanvasGroup::reflect(TypeBuilder<CanvasGroup>& t) {
    t.field("alpha", &CanvasGroup::alpha)
        .field("interactable", &CanvasGroup::interactable)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

// False means there was no value or the name is not one of these three. A switch at exactly 0.5 is
// off.
bool CanvasGroup::setAnimatedProperty(std::string_view name, const float* v, int count) {
    if (count < 1) return false;
    // Switches animate as numbers: above one half is on.
    if (name == "alpha")
        alpha = v[0];
    else if (name == "interactable")
        interactable = v[0] > 0.5f;
    else if (name == "blocksRaycasts")
        blocksRaycasts = v[0] > 0.5f;
    else
        return false;
    return true;
}

namespace {
// Calls f for the enabled groups on the object itself first, then on each ancestor up to the root.
// Disabled groups are passed over, but the walk goes on above them.
template <class F>
void forGroups(const Object& o, F&& f) {
    for (const Object* p = &o; p; p = p->parent())
        for (CanvasGroup* g : p->getComponents<CanvasGroup>())
            if (g->enabled()) f(*g);
}
}  // namespace

// Two nested groups at 0.5 give 0.25, and no groups give 1. Each alpha is clamped first, so a
// group set to 2 cannot cancel the fading of another.
float groupAlpha(const Object& o) {
    float a = 1;
    forGroups(o, [&](CanvasGroup& g) { a *= std::clamp(g.alpha, 0.f, 1.f); });
    return a;
}

// A single enabled group that says no decides the result; a group nested deeper cannot switch
// interaction back on.
bool groupsInteractable(const Object& o) {
    bool on = true;
    forGroups(o, [&](CanvasGroup& g) { on = on && g.interactable; });
    return on;
}

// Combined in the same way, but independent of interactable: a group can refuse interaction and
// still block raycasts.
bool groupsBlockRaycasts(const Object& o) {
    bool on = true;
    forGroups(o, [&](CanvasGroup& g) { on = on && g.blocksRaycasts; });
    return on;
}

}  // namespace engine::ui
