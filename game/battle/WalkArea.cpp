#include "game/battle/WalkArea.h"

#include "engine/content/registry.h"
#include "engine/core/debug_draw.h"

namespace Vexhold {

void WalkArea::update() {
    engine::DebugDraw& lines = engine::DebugDraw::of(world());
    if (lines.enabled()) lines.box(engine::Mat4(1), center, area, {0.1f, 0.9f, 0.2f, 1});
}

void WalkArea::reflect(engine::TypeBuilder<WalkArea>& t) { t.field("center", &WalkArea::center).field("area", &WalkArea::area); }

}  // namespace Vexhold
