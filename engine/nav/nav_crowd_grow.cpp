// Growing the crowd: DetourCrowd has a fixed number of slots, so a fuller battle moves
// every agent into a larger crowd, keeping its slot number, position, velocity, path and
// move target, so that nobody stops or turns when it happens.
#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/nav/detail/nav_system_state.h"

namespace engine::nav {

namespace {

void carryOver(const dtCrowdAgent& from, dtCrowdAgent& to) {
    to.state = from.state;
    to.partial = from.partial;
    to.corridor.reset(from.corridor.getFirstPoly(), from.corridor.getPos());
    to.corridor.setCorridor(from.corridor.getTarget(), from.corridor.getPath(), from.corridor.getPathCount());
    to.topologyOptTime = from.topologyOptTime;
    to.desiredSpeed = from.desiredSpeed;
    dtVcopy(to.npos, from.npos);
    dtVcopy(to.disp, from.disp);
    dtVcopy(to.dvel, from.dvel);
    dtVcopy(to.nvel, from.nvel);
    dtVcopy(to.vel, from.vel);
    to.ncorners = from.ncorners;
    for (int i = 0; i < from.ncorners; ++i) {
        dtVcopy(&to.cornerVerts[i * 3], &from.cornerVerts[i * 3]);
        to.cornerFlags[i] = from.cornerFlags[i];
        to.cornerPolys[i] = from.cornerPolys[i];
    }
    // A search under way belonged to the old crowd's queue: it is asked again.
    to.targetState = from.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH
                         ? static_cast<unsigned char>(DT_CROWDAGENT_TARGET_REQUESTING)
                         : from.targetState;
    to.targetRef = from.targetRef;
    dtVcopy(to.targetPos, from.targetPos);
    to.targetPathqRef = DT_PATHQ_INVALID;
    to.targetReplan = from.targetReplan;
    to.targetReplanTime = from.targetReplanTime;
}

}  // namespace

bool NavigationSystem::Impl::growCrowd() {
    if (!crowd || capacity >= kCrowdCapacityLimit) return false;
    const int bigger = std::min(kCrowdCapacityLimit, capacity * 2);
    auto next = std::unique_ptr<dtCrowd, CrowdDeleter>(dtAllocCrowd());
    if (!next || !next->init(bigger, std::max(settings.agentRadius, 0.1f), mesh.get())) {
        log::error(fmt::format("Walkable mesh: no room for a crowd of {} agents", bigger));
        return false;
    }
    for (int i = 0; i < DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS; ++i)
        next->setObstacleAvoidanceParams(i, crowd->getObstacleAvoidanceParams(i));
    // The new crowd hands out its slots in order: a free old slot is held by a stand-in
    // until every agent is in, so each agent gets its old number.
    std::vector<int> standIns;
    CrowdSlots nextSlots;
    for (int i = 0; i < capacity; ++i) {
        const dtCrowdAgent* old = crowd->getAgent(i);
        dtCrowdAgentParams params = old->active ? old->params : crowd->getAgent(0)->params;
        const int idx = nextSlots.add(*next, old->npos, params);
        if (idx != i) {
            log::error(fmt::format("Walkable mesh: the crowd could not grow to {} agents", bigger));
            return false;
        }
        if (old->active)
            carryOver(*old, *next->getEditableAgent(i));
        else
            standIns.push_back(i);
    }
    for (int i : standIns) nextSlots.remove(*next, i);
    crowd = std::move(next);
    slots = nextSlots;
    capacity = bigger;
    heldAt.resize(bigger, Vec3(0));
    stats.crowdCapacity = bigger;
    log::info(fmt::format("Walkable mesh: the crowd grew to {} agents", bigger));
    return true;
}

}  // namespace engine::nav
