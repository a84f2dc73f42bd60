// Registers this module's types and installs its systems into the application.
#include "engine/app/app.h"
#include "engine/app/driver.h"
#include "engine/app/modules.h"
#include "engine/content/registry.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_mesh_source.h"
#include "engine/nav/navigation.h"

namespace engine::nav {

namespace {
// {"do": "nav"} prints the walkable mesh and crowd figures.
bool stepNav(const Json&, Driver& d) {
    World* w = World::currentOrNull();
    NavigationSystem* n = w ? NavigationSystem::of(*w) : nullptr;
    if (!n) {
        d.fail("nav: the navigation system is not installed");
        return false;
    }
    const NavStats& s = n->stats();
    d.print({{"polygons", s.polygons}, {"tiles", s.tiles}, {"agents", s.agentsOnMesh}, {"pathRequests", s.pathRequests},
             {"bakeMs", s.bakeMilliseconds}});
    return true;
}
}  // namespace

void registerTypes() {
    registry().add<NavMeshAgent>("NavMeshAgent");
    registry().add<NavMeshSource>("NavMeshSource");
    Driver::addStep("nav", stepNav);
}

void install(App& app) { app.own<NavigationSystem>(app.world()); }

}  // namespace engine::nav
