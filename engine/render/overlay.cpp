#include "engine/render/overlay.h"

namespace engine {

void Overlay::quad(const Texture* texture, const Vec2 c[4], const Vec2 uv[4], const Color& color, const Vec4* clipRect) {
    const bool clip = clipRect != nullptr;
    const Vec4 cr = clip ? *clipRect : Vec4(0);
    // Looks at the last batch alone: joining an earlier one would draw this quad beneath things
    // added since.
    if (batches_.empty() || batches_.back().texture != texture || batches_.back().clip != clip ||
        (clip && batches_.back().clipRect != cr)) {
        batches_.push_back({texture, {}, clip, cr});
    }
    auto& t = batches_.back().triangles;
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i : order) t.push_back({c[i], uv[i], color});
}

void Overlay::rect(const Texture* texture, const Vec4& r, const Vec4& uvr, const Color& color, const Vec4* clipRect) {
    // r is a position and a size, uvr two corners: r {10, 20, 100, 50} ends at (110, 70).
    const Vec2 c[4] = {{r.x, r.y}, {r.x + r.z, r.y}, {r.x + r.z, r.y + r.w}, {r.x, r.y + r.w}};
    const Vec2 uv[4] = {{uvr.x, uvr.y}, {uvr.z, uvr.y}, {uvr.z, uvr.w}, {uvr.x, uvr.w}};
    quad(texture, c, uv, color, clipRect);
}

}  // namespace engine
