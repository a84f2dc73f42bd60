/*
 * Adds the agent and source components to the content registry, each under its own type name.
 */
#include "engine/nav/types.h"

#include "engine/content/registry.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_mesh_source.h"

namespace engine::nav {

void registerTypes() {
    registry().add<NavMeshAgent>("NavMeshAgent");
    registry().add<NavMeshSource>("NavMeshSource");
}

}  // namespace engine::nav
