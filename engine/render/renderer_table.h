#pragma once
// The enabled renderers of one world as the frame builder walks them: each renderer and its
// object side by side in dense arrays (so both can be fetched ahead of use, without going
// through the renderer to find the object) and the batches it went into last frame. Kept
// in step by the renderers themselves as they are enabled, disabled and destroyed; leaving
// moves the last entry into the gap.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {
class MeshRenderer;
class Object;
class World;
}  // namespace engine

namespace engine::render {

class RendererTable {
public:
    // Where a renderer's instances went last frame: a guess that saves the batch search.
    struct BatchHints {
        int opaque = -1;
        int caster = -1;
    };

    // The table of `world`, made on first use.
    static RendererTable& of(World& world);
    // The table of `world`, or null when no renderer was ever enabled there.
    static const RendererTable* find(const World& world);

    // Adds `r` (on `object`) at the end and returns its index.
    uint32_t add(MeshRenderer* r, const Object* object);
    // Removes entry `index`; returns the renderer that moved into it (null when it was the last).
    MeshRenderer* remove(uint32_t index);

    size_t size() const { return renderers_.size(); }
    const std::vector<MeshRenderer*>& renderers() const { return renderers_; }
    const std::vector<const Object*>& objects() const { return objects_; }
    // Written by the frame builder (the table is its per-world scratch, whatever the camera).
    std::vector<BatchHints>& hints() const { return hints_; }

private:
    std::vector<MeshRenderer*> renderers_;
    std::vector<const Object*> objects_;
    mutable std::vector<BatchHints> hints_;
};

}  // namespace engine::render
