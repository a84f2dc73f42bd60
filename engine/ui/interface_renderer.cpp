/*
 * Takes the interface of a world from layout to overlay quads. The layout runs first, so the draw
 * list and meshes see settled rectangles. Each item gets the mesh of the same index, and quads go
 * out in list order, which must therefore be kept.
 */
#include "engine/ui/interface_renderer.h"

#include <map>

#include "engine/core/world.h"
#include "engine/render/overlay.h"
#include "engine/ui/canvas.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_pass.h"
#include "engine/ui/text.h"

namespace engine::ui {

size_t drawInterface(World& w, Overlay& overlay) {
    updateLayout(w);
    const std::vector<DrawItem> items = collectDrawList(w);
    std::map<const Canvas*, float> ppu;
    auto pixelsPerUnit = [&](const Canvas* c) {
        auto it = ppu.find(c);
        if (it == ppu.end()) it = ppu.emplace(c, c->pixelsPerUnit()).first;
        return it->second;
    };

    // Meshes first: a font atlas that grows while texts are built moves the glyphs of
    // texts built before, so those are built again.
    std::vector<UiMesh> meshes(items.size());
    std::map<const Font*, uint32_t> generations;
    auto build = [&](size_t i) {
        const DrawItem& it = items[i];
        it.graphic->buildMesh(meshes[i], {pixelsPerUnit(it.canvas)});
    };
    for (size_t i = 0; i < items.size(); ++i) {
        // The generation is read before the build, and emplace keeps the first value for a font,
        // so a change made by any text in this loop shows up afterwards.
        if (auto* t = dynamic_cast<Text*>(items[i].graphic))
            if (auto f = t->usedFont()) generations.emplace(f.get(), f->atlasGeneration());
        build(i);
    }
    // One change of generation rebuilds every text of that font, including those built after it.
    for (size_t i = 0; i < items.size(); ++i)
        if (auto* t = dynamic_cast<Text*>(items[i].graphic))
            if (auto f = t->usedFont(); f && generations[f.get()] != f->atlasGeneration()) build(i);

    size_t quads = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const DrawItem& it = items[i];
        const UiMesh& mesh = meshes[i];
        for (const UiQuad& q : mesh.quads) {
            Color c = q.color;
            c.a *= it.alpha;
            // Quads faded out by colour or group alpha are neither sent nor counted.
            if (c.a <= 0.001f) continue;
            Vec2 screen[4];
            bool ok = true;
            // A single corner that cannot be mapped drops the whole quad.
            for (int k = 0; k < 4 && ok; ++k) ok = it.canvas->canvasToScreen(it.toCanvas.apply(q.pos[k]), screen[k]);
            if (!ok) continue;
            overlay.quad(mesh.texture, screen, q.uv, c);
            ++quads;
        }
    }
    return quads;
}

}  // namespace engine::ui
