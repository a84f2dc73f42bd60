#pragma once
// Collects the walkable-mesh geometry of a world: every active source that takes part.
#include "engine/core/world.h"
#include "engine/nav/nav_bake.h"

namespace engine::nav {

struct Gathered {
    NavGeometry geometry;
    int sources = 0;
};

// `climb` widens obstacle cut-outs down to the ground they stand on.
Gathered gatherSources(const World& world, float climb);
bool anySource(const World& world);

}  // namespace engine::nav
