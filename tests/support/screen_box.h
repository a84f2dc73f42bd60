#pragma once
// The box an interface element covers on the screen, in pixels, for checks of touch target
// sizes and of what covers what.
#include <algorithm>

#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

namespace testing_support {

struct ScreenBox {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool overlaps(const ScreenBox& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
};

// False when the object has no rectangle on the screen.
inline bool boxOf(const engine::Object& o, ScreenBox& out) {
    auto* rt = o.getComponent<engine::ui::RectTransform>();
    engine::Vec2 c[4];
    if (!rt || !rt->screenCorners(c)) return false;
    out = {c[0].x, c[0].y, c[0].x, c[0].y};
    for (const engine::Vec2& p : c) {
        out.left = std::min(out.left, p.x);
        out.right = std::max(out.right, p.x);
        out.top = std::min(out.top, p.y);
        out.bottom = std::max(out.bottom, p.y);
    }
    return true;
}

}  // namespace testing_support
