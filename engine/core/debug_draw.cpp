#include "engine/core/debug_draw.h"

#include "engine/core/world.h"

namespace engine {

DebugDraw& DebugDraw::of(World& world) { return world.local<DebugDraw>(); }

void DebugDraw::setEnabled(bool on) {
    on_ = on;
    if (!on) lines_.clear();
}

void DebugDraw::line(const Vec3& a, const Vec3& b, const Color& c) {
    if (on_) lines_.push_back({a, b, c});
}

void DebugDraw::box(const Mat4& m, const Vec3& center, const Vec3& size, const Color& c) {
    if (!on_) return;
    Vec3 p[8];
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner = center + size * 0.5f * Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
        p[i] = Vec3(m * Vec4(corner, 1));
    }
    const int edges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3}, {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (auto& e : edges) line(p[e[0]], p[e[1]], c);
}

}  // namespace engine
