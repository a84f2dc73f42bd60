#pragma once
// Anything that gives triangles to the walkable-mesh bake done at scene load: the static
// colliders of the ground and obstacles, or a walkable mesh marker.
#include <vector>

#include "engine/core/math.h"

namespace engine::nav {

class NavSource {
public:
    virtual ~NavSource() = default;
    // False when this source takes no part in the bake right now.
    virtual bool contributesToNav() const = 0;
    // Appends world-space triangles (three indices each, into `vertices`).
    virtual void collectNavGeometry(std::vector<Vec3>& vertices, std::vector<int>& indices) const = 0;
};

}  // namespace engine::nav
