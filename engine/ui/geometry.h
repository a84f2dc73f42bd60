#pragma once
// 2D geometry of the user interface: rectangles and affine maps in canvas units.
// Interface space is y-up (like the world), with each rectangle's pivot at its origin;
// screen pixels are y-down from the top left of the window.
#include <cmath>

#include "engine/core/math.h"

namespace engine::ui {

struct Rect {
    float x = 0, y = 0;           // lower-left corner
    float width = 0, height = 0;
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 size() const { return {width, height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    bool operator==(const Rect&) const = default;
};

// p' = (a*x + c*y + tx, b*x + d*y + ty)
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vec2 applyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // this after `o`: (this * o)(p) = this(o(p))
    Affine2 operator*(const Affine2& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    float determinant() const { return a * d - b * c; }
    // False for a degenerate map (a zero scale).
    bool inverse(Affine2& out) const {
        const float det = determinant();
        if (std::fabs(det) < 1e-12f) return false;
        const float id = 1.f / det;
        out.a = d * id;
        out.b = -b * id;
        out.c = -c * id;
        out.d = a * id;
        out.tx = -(out.a * tx + out.c * ty);
        out.ty = -(out.b * tx + out.d * ty);
        return true;
    }
    static Affine2 translation(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    // Translate, then rotate by `degrees` (counter-clockwise, y up), then scale.
    static Affine2 trs(Vec2 t, float degrees, Vec2 s) {
        const float r = glm::radians(degrees);
        const float cs = std::cos(r), sn = std::sin(r);
        return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
    }
};

// True when `p` lies inside the convex quad q[0..3] (either winding).
inline bool quadContains(const Vec2 q[4], Vec2 p) {
    int sign = 0;
    for (int i = 0; i < 4; ++i) {
        const Vec2 e = q[(i + 1) % 4] - q[i];
        const Vec2 w = p - q[i];
        const float cr = e.x * w.y - e.y * w.x;
        if (std::fabs(cr) < 1e-6f) continue;
        const int s = cr > 0 ? 1 : -1;
        if (sign == 0)
            sign = s;
        else if (s != sign)
            return false;
    }
    return true;
}

}  // namespace engine::ui
