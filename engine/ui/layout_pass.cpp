/*
 * Sorts the enabled grids by depth in the object tree, then updates grids, sliders and
 * selectables, in that order.
 */
#include "engine/ui/layout_pass.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/ui/grid_layout.h"
#include "engine/core/enabled_list.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"

namespace engine::ui {

namespace {
int depthOf(const Object& o) {
    int d = 0;
    for (const Object* p = o.parent(); p; p = p->parent()) ++d;
    return d;
}
}  // namespace

void updateLayout(World& w) {
    auto grids = EnabledList<GridLayoutGroup>::in(w);
    // A nested grid reads a rectangle that its parent grid may set, so smaller depths go first;
    // grids of equal depth keep their list order.
    std::stable_sort(grids.begin(), grids.end(), [](GridLayoutGroup* a, GridLayoutGroup* b) {
        return depthOf(a->object()) < depthOf(b->object());
    });
    for (GridLayoutGroup* g : grids) g->applyLayout();
    for (Slider* s : EnabledList<Slider>::in(w)) s->updateVisuals();
    for (Selectable* s : EnabledList<Selectable>::in(w)) s->refreshTint();
}

}  // namespace engine::ui
