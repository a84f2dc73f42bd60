// Registers this module's types and installs its systems into the application.
#include "engine/app/app.h"
#include "engine/app/driver.h"
#include "engine/app/modules.h"
#include "engine/content/registry.h"
#include "engine/physics/physics.h"

namespace engine::physics {

namespace {
// {"do": "physics"} prints what the physics world holds.
bool stepPhysics(const Json&, Driver& d) {
    // The step looks at the current world, which need not be the one install() gave a system.
    PhysicsSystem* p = PhysicsSystem::of(World::current());
    if (!p) {
        d.fail("physics: this world has no physics");
        return false;
    }
    // The figures are read as they stand; despite its name, this function does not advance the
    // simulation.
    const PhysicsSystem::Stats s = p->stats();
    d.print({{"collisionObjects", s.collisionObjects},
             {"dynamicBodies", s.dynamicBodies},
             {"sleepingBodies", s.sleepingBodies},
             {"joints", s.joints},
             {"triggerContacts", s.triggerContacts}});
    return true;
}
}  // namespace

void registerTypes() {
    registry().add<Rigidbody>("Rigidbody");
    registry().add<BoxCollider>("BoxCollider");
    registry().add<SphereCollider>("SphereCollider");
    registry().add<CapsuleCollider>("CapsuleCollider");
    registry().add<MeshCollider>("MeshCollider");
    registry().add<TerrainCollider>("TerrainCollider");
    // HingeLimits is a plain struct rather than a component; HingeJoint reflects a field of this
    // type.
    registry().add<HingeLimits>("HingeLimits");
    registry().add<HingeJoint>("HingeJoint");
    registry().add<CharacterJoint>("CharacterJoint");
    Driver::addStep("physics", stepPhysics);
}

// The app owns the system, whose constructor adds it to the world and takes in live components.
// Its destructor uses the world again, so the world has to outlive it.
void install(App& app) { app.own<PhysicsSystem>(app.world()); }

}  // namespace engine::physics
