#pragma once
// Debug lines (colliders, the walkable mesh, agents' paths), shown while the debug view is
// on (F3). Each world has its own lines and its own switch: modules add lines every frame
// during the render phase to the world they draw for; its renderer draws and clears them.
#include <vector>

#include "engine/core/math.h"

namespace engine {

class World;

class DebugDraw {
public:
    struct Line {
        Vec3 a, b;
        Color color;
    };
    // The debug lines of `world`.
    static DebugDraw& of(World& world);

    bool enabled() const { return on_; }
    void setEnabled(bool on);
    void toggle() { setEnabled(!on_); }
    // Ignored while the view is off.
    void line(const Vec3& a, const Vec3& b, const Color& c);
    void box(const Mat4& localToWorld, const Vec3& center, const Vec3& size, const Color& c);
    const std::vector<Line>& lines() const { return lines_; }
    void clear() { lines_.clear(); }

private:
    bool on_ = false;
    std::vector<Line> lines_;
};

}  // namespace engine
