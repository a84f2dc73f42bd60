// Ray casts in the current world.
#include "engine/physics/raycast.h"

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"

namespace engine::physics {

// Answers ray casts by finding the current world and its PhysicsSystem anew on each call and
// forwarding the arguments. With no world or no physics, the cast is a miss or an empty list. A
// hit stores only the collider; its object and body are looked up from it when asked for.
Object* RaycastHit::object() const { return collider ? &collider->object() : nullptr; }

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

bool raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance, LayerMask layerMask,
             QueryTriggers triggers) {
    World* w = World::currentOrNull();
    PhysicsSystem* p = w ? PhysicsSystem::of(*w) : nullptr;
    // Without physics the && stops before the cast, so hit keeps its old contents.
    return p && p->raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask layerMask, QueryTriggers triggers) {
    // Forwards the ray's origin and direction as they are, without normalising.
    return raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask layerMask,
                                   QueryTriggers triggers) {
    World* w = World::currentOrNull();
    PhysicsSystem* p = w ? PhysicsSystem::of(*w) : nullptr;
    return p ? p->raycastAll(origin, direction, maxDistance, layerMask, triggers) : std::vector<RaycastHit>{};
}

}  // namespace engine::physics
