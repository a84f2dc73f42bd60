#pragma once
// Debug lines (colliders, the walkable mesh, agents' paths), shown while the debug view is
// on (F3). Modules add lines every frame during the render phase; the renderer draws and
// clears them.
#include <vector>

#include "engine/core/math.h"

namespace engine {

class DebugDraw {
public:
    struct Line {
        Vec3 a, b;
        Color color;
    };
    static bool enabled();
    static void setEnabled(bool on);
    static void toggle() { setEnabled(!enabled()); }
    static void line(const Vec3& a, const Vec3& b, const Color& c);
    static void box(const Mat4& localToWorld, const Vec3& center, const Vec3& size, const Color& c);
    static const std::vector<Line>& lines();
    static void clear();
};

}  // namespace engine
