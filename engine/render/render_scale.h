#pragma once
// The size the 3D scene is drawn at under a render scale: the window's size times the
// scale, rounded to whole pixels, never less than one pixel a side. The picture is then
// scaled up to the window, and the interface drawn over it at the window's own size.
#include <algorithm>
#include <cmath>

namespace engine::render {

struct PixelSize {
    int width = 1, height = 1;
    bool operator==(const PixelSize&) const = default;
};

inline PixelSize sceneSizeFor(int windowWidth, int windowHeight, float scale) {
    const float s = std::clamp(std::isfinite(scale) ? scale : 1.f, 0.f, 1.f);
    auto side = [s](int n) { return std::max(1, static_cast<int>(std::lround(static_cast<float>(std::max(n, 1)) * s))); };
    return {side(windowWidth), side(windowHeight)};
}

}  // namespace engine::render
