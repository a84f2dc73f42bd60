// The navigation module in the application: its driver step and its system.
#include "engine/app/app.h"
#include "engine/app/driver.h"
#include "engine/modules/installers.h"
#include "engine/nav/navigation.h"

namespace engine::modules {

namespace {
// {"do": "nav"} prints the walkable mesh and crowd figures.
bool stepNav(const Json&, Driver& d) {
    World* w = World::currentOrNull();
    nav::NavigationSystem* n = w ? nav::NavigationSystem::of(*w) : nullptr;
    if (!n) {
        d.fail("nav: the navigation system is not installed");
        return false;
    }
    const nav::NavStats& s = n->stats();
    d.print({{"polygons", s.polygons}, {"tiles", s.tiles}, {"agents", s.agentsOnMesh}, {"pathRequests", s.pathRequests},
             {"bakeMs", s.bakeMilliseconds}});
    return true;
}
}  // namespace

void addNavSteps() { Driver::addStep("nav", stepNav); }

void installNav(App& app) { app.own<nav::NavigationSystem>(app.world()); }

}  // namespace engine::modules
