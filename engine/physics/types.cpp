/*
 * Adds the physics types to the engine's registry, each under a fixed string name.
 */
#include "engine/physics/types.h"

#include "engine/content/registry.h"
#include "engine/physics/physics.h"

namespace engine::physics {

// Scene files refer to these strings, so they must stay the same when a class is renamed.
void registerTypes() {
    registry().add<Rigidbody>("Rigidbody");
    registry().add<BoxCollider>("BoxCollider");
    registry().add<SphereCollider>("SphereCollider");
    registry().add<CapsuleCollider>("CapsuleCollider");
    registry().add<MeshCollider>("MeshCollider");
    registry().add<TerrainCollider>("TerrainCollider");
    registry().add<HingeLimits>("HingeLimits");
    registry().add<HingeJoint>("HingeJoint");
    registry().add<CharacterJoint>("CharacterJoint");
}

}  // namespace engine::physics
