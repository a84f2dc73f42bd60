// The physics module in the application: its driver step and its system.
#include "engine/app/app.h"
#include "engine/app/driver.h"
#include "engine/modules/installers.h"
#include "engine/physics/physics.h"

namespace engine::modules {

using namespace engine::physics;

namespace {
// {"do": "physics"} prints what the physics world holds.
bool stepPhysics(const Json&, Driver& d) {
    PhysicsSystem* p = PhysicsSystem::of(World::current());
    if (!p) {
        d.fail("physics: this world has no physics");
        return false;
    }
    const PhysicsSystem::Stats s = p->stats();
    d.print({{"collisionObjects", s.collisionObjects},
             {"dynamicBodies", s.dynamicBodies},
             {"sleepingBodies", s.sleepingBodies},
             {"joints", s.joints},
             {"triggerContacts", s.triggerContacts}});
    return true;
}
}  // namespace

void addPhysicsSteps() { Driver::addStep("physics", stepPhysics); }

void installPhysics(App& app) { app.own<PhysicsSystem>(app.world()); }

}  // namespace engine::modules
