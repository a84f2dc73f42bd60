#pragma once
// The 2D overlay a world's renderer draws over its 3D scene every frame, in the order the
// batches were added (see RenderSystem::overlay()). The user-interface module fills it
// during the render phase.
// Positions are in window pixels, origin at the top left, y down.
#include <vector>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace engine {

struct OverlayVertex {
    Vec2 position;
    Vec2 uv;
    Color color;
};

struct OverlayBatch {
    const Texture* texture = nullptr;  // null draws untextured
    std::vector<OverlayVertex> triangles;  // three vertices per triangle
    bool clip = false;
    Vec4 clipRect{0, 0, 0, 0};  // x, y, width, height in pixels
};

class Overlay {
public:
    // Adds a quad (corners clockwise from the top left) to the batch for `texture`,
    // merging with the last batch when texture and clip match.
    void quad(const Texture* texture, const Vec2 corners[4], const Vec2 uvs[4], const Color& color,
              const Vec4* clipRect = nullptr);
    void rect(const Texture* texture, const Vec4& xywh, const Vec4& uvRect, const Color& color,
              const Vec4* clipRect = nullptr);
    const std::vector<OverlayBatch>& batches() const { return batches_; }
    void clear() { batches_.clear(); }

private:
    std::vector<OverlayBatch> batches_;
};

}  // namespace engine
