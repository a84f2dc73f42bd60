#pragma once
// The enabled renderers of one world as the frame builder walks them: each renderer, its
// object, a copy of what it draws and the batches it went into last frame, side by side in
// dense arrays, so that a frame reads neither the renderers nor their objects' other
// fields. Kept in step by the renderers themselves as they are enabled, disabled, changed
// and destroyed; leaving moves the last entry into the gap.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/material.h"

namespace engine {
class Mesh;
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
        // Last frame, nothing of the run of parts under one root that began here was drawn
        // or cast a shadow: this frame looks at the run's reach before making its matrices.
        bool quiet = false;
    };

    // A renderer's draw fields. The material's colour, shader and texture are read from
    // the material each frame, so that changing a shared material shows at once.
    struct DrawState {
        const Mesh* mesh = nullptr;
        const Material* material = nullptr;
        ColorChoice color;
        ShaderChoice shader;
        bool castShadows = true;
        bool receiveShadows = true;
    };

    // The table of `world`, made on first use.
    static RendererTable& of(World& world);
    // The table of `world`, or null when no renderer was ever enabled there.
    static const RendererTable* find(const World& world);

    // Adds `r` (on `object`) at the end and returns its index.
    uint32_t add(MeshRenderer* r, const Object* object, const DrawState& state);
    void setDrawState(uint32_t index, const DrawState& state) { draws_[index] = state; }
    // Removes entry `index`; returns the renderer that moved into it (null when it was the last).
    MeshRenderer* remove(uint32_t index);

    size_t size() const { return renderers_.size(); }
    const std::vector<MeshRenderer*>& renderers() const { return renderers_; }
    const std::vector<const Object*>& objects() const { return objects_; }
    const std::vector<DrawState>& draws() const { return draws_; }
    // Written by the frame builder (the table is its per-world scratch, whatever the camera).
    std::vector<BatchHints>& hints() const { return hints_; }

private:
    std::vector<MeshRenderer*> renderers_;
    std::vector<const Object*> objects_;
    std::vector<DrawState> draws_;
    mutable std::vector<BatchHints> hints_;
};

}  // namespace engine::render
