#pragma once
// Ray casts against the colliders of the current world's physics. Rays see colliders
// where the last physics step (or their creation) put them. Triggers are passed through
// unless asked for.
#include <limits>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ray.h"
#include "engine/physics/layers.h"

namespace engine {

class Collider;
class Object;
class Rigidbody;

namespace physics {

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

enum class QueryTriggers { Ignore, Collide };

// What a ray hit. The pointers are for use at once, not to keep across frames.
struct RaycastHit {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 1, 0};
    float distance = 0;
    Collider* collider = nullptr;
    Object* object() const;
    Rigidbody* rigidbody() const;  // the collider's attached body, or null
};

// The nearest hit along `direction` (any length but zero) within maxDistance, among the
// colliders whose object's layer is in `layerMask`. False (hit untouched) when nothing is
// hit or there is no physics in the current world.
bool raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance = kInfinity,
             LayerMask layerMask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::Ignore);
bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity, LayerMask layerMask = kDefaultRaycastLayers,
             QueryTriggers triggers = QueryTriggers::Ignore);
// Every hit along the ray, nearest first (one per collider).
std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                                   LayerMask layerMask = kDefaultRaycastLayers,
                                   QueryTriggers triggers = QueryTriggers::Ignore);

}  // namespace physics
}  // namespace engine
