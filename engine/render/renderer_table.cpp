/*
 * Four parallel arrays share one index: add appends to each of them and returns the slot, and
 * remove closes the gap.
 */
#include "engine/render/renderer_table.h"

#include "engine/core/world.h"

namespace engine::render {

RendererTable& RendererTable::of(World& world) { return world.local<RendererTable>(); }

const RendererTable* RendererTable::find(const World& world) { return world.findLocal<RendererTable>(); }

uint32_t RendererTable::add(MeshRenderer* r, const Object* object, const DrawState& state) {
    renderers_.push_back(r);
    objects_.push_back(object);
    draws_.push_back(state);
    hints_.push_back({});
    return static_cast<uint32_t>(renderers_.size() - 1);
}

// Swap and pop: with four entries, removing 1 copies entry 3 into slot 1 and returns that
// renderer, whose index is now 1. The index must be below size().
MeshRenderer* RendererTable::remove(uint32_t index) {
    const size_t last = renderers_.size() - 1;
    MeshRenderer* moved = index == last ? nullptr : renderers_[last];
    renderers_[index] = renderers_[last];
    objects_[index] = objects_[last];
    draws_[index] = draws_[last];
    hints_[index] = hints_[last];
    renderers_.pop_back();
    objects_.pop_back();
    draws_.pop_back();
    hints_.pop_back();
    return moved;
}

}  // namespace engine::render
