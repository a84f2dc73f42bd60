/*
 * Flattens the interface's object trees into one list ordered from bottom to top. Root canvases
 * are sorted first; visit then walks each tree depth first and passes the transform, rectangle,
 * group alpha and raycast flag down by value, so siblings do not affect each other. An object's
 * own graphics are added before its children's, which is why children cover their parent.
 */
#include "engine/ui/draw_list.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/core/enabled_list.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

std::vector<Canvas*> canvasesInDrawOrder(const World& w) {
    std::vector<Canvas*> roots;
    for (Canvas* c : EnabledList<Canvas>::in(w))
        if (!c->rectTransform().parentRect() && c->visible()) roots.push_back(c);
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        const bool wa = a->renderMode == RenderMode::WorldSpace, wb = b->renderMode == RenderMode::WorldSpace;
        if (wa != wb) return wa;  // world-space canvases under the screen-space ones
        if (wa) {
            const float da = a->viewDepth(), db = b->viewDepth();
            if (da != db) return da > db;  // farthest first
        } else if (a->sortingOrder != b->sortingOrder) {
            return a->sortingOrder < b->sortingOrder;
        }
        return a->object().sceneOrder() < b->object().sceneOrder();
    });
    return roots;
}

namespace {

void visit(Object& o, const Affine2& toCanvas, const Rect& rect, Canvas* canvas, float alpha, bool blocks,
           std::vector<DrawItem>& out) {
    // Returning here drops the whole subtree, not just this object.
    if (!o.activeInHierarchy() || o.destroyQueued()) return;
    for (CanvasGroup* g : o.getComponents<CanvasGroup>()) {
        if (!g->enabled()) continue;
        // Nested groups multiply: 0.5 inside 0.5 gives 0.25. Clamping keeps an out-of-range group
        // from brightening what is below it.
        alpha *= std::clamp(g->alpha, 0.f, 1.f);
        blocks = blocks && g->blocksRaycasts;
    }
    for (Graphic* g : o.getComponents<Graphic>())
        if (g->enabled()) out.push_back({g, canvas, toCanvas, alpha, blocks});
    for (size_t i = 0; i < o.childCount(); ++i) {
        Object& child = *o.child(i);
        auto* rt = child.getComponent<RectTransform>();
        // A child without a RectTransform has no rectangle to pass on, so its descendants are
        // skipped too.
        if (!rt) continue;
        Rect childRect;
        const Affine2 m = toCanvas * RectTransform::placeInParent(*rt, rect, childRect);
        visit(child, m, childRect, canvas, alpha, blocks, out);
    }
}

}  // namespace

std::vector<DrawItem> collectDrawList(const World& w) {
    std::vector<DrawItem> out;
    for (Canvas* c : canvasesInDrawOrder(w)) {
        Object& root = c->object();
        // Groups above the canvas's own object count too.
        const Object* parent = root.parent();
        // Starts at the parent because visit applies the root's own groups; starting at the root
        // would count them twice.
        const float alpha = parent ? groupAlpha(*parent) : 1.f;
        const bool blocks = parent ? groupsBlockRaycasts(*parent) : true;
        visit(root, Affine2{}, c->rootRect(), c, alpha, blocks, out);
    }
    return out;
}

}  // namespace engine::ui
