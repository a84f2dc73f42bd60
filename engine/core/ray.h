#pragma once
// A half-line in world space: what a camera casts through a screen point and what the
// physics casts against its colliders.
#include "engine/core/math.h"

namespace engine {

struct Ray {
    Vec3 origin;
    Vec3 direction;  // unit length
    Vec3 at(float t) const { return origin + direction * t; }
};

}  // namespace engine
