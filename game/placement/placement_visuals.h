#pragma once
// What the placement screens show and read of the field, shared by the campaign and the
// sandbox controllers: the ground point under the pointer, the translucent preview and
// the tiles drawn with the fading unlit shader.
#include <optional>

#include "engine/core/math.h"

namespace engine {
class Object;
}

namespace Vexhold::placement {

// The shader of the preview, the indicator tiles and the grid border.
inline constexpr const char* kFadeShader = "Unlit/UnlitAlphaWithFade";

// The point of the battle ground under the pointer, seen from the main camera; nothing
// when the ray hits nothing, a surface with another tag, or the pointer is over the
// interface.
std::optional<engine::Vec3> groundUnderPointer();

// Every renderer under `root` draws with the fading shader in `color`.
void paintWithFade(engine::Object& root, const engine::Color& color);

// Every renderer under `root` draws with the fading shader in its own colour, with an
// alpha of the mean of its red, green and blue times `alpha`; no shadows.
void makeTranslucent(engine::Object& root, float alpha);

}  // namespace Vexhold::placement
