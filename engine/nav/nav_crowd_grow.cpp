// Growing the crowd: DetourCrowd has a fixed number of slots, so a fuller battle makes a
// larger crowd and adds every agent to it again, in slot order, so that each keeps its slot
// number. The crowd gives an add the lowest free slot: an old slot that is free is held by a
// stand-in until every agent is in.
//
// An agent that has not moved since it joined (a battle's start, when both armies join in
// one go) is added from the place it joined from, exactly as it was. One that has moved is
// added where it stands, and one on its way asks for its move target again.
#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/nav/detail/nav_system_state.h"

namespace engine::nav {

namespace {

bool samePlace(const float* a, const Vec3& b) { return a[0] == b.x && a[1] == b.y && a[2] == b.z; }

// The old agent's move target, asked of the new crowd.
void askTargetAgain(dtCrowd& crowd, int index, const dtCrowdAgent& old) {
    switch (old.targetState) {
        case DT_CROWDAGENT_TARGET_NONE: break;
        case DT_CROWDAGENT_TARGET_VELOCITY: crowd.requestMoveVelocity(index, old.targetPos); break;
        default:
            if (old.targetRef) crowd.requestMoveTarget(index, old.targetRef, old.targetPos);
            break;
    }
}

}  // namespace

int NavigationSystem::Impl::addToCrowd(const Vec3& from, const dtCrowdAgentParams& params) {
    float f[3];
    toFloats(from, f);
    const int idx = crowd->addAgent(f, &params);
    if (idx < 0) return idx;
    addedFrom[size_t(idx)] = from;
    addedAt[size_t(idx)] = toVec(crowd->getAgent(idx)->npos);
    return idx;
}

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
    std::unique_ptr<dtCrowd, CrowdDeleter> old = std::move(crowd);
    crowd = std::move(next);
    const std::vector<Vec3> oldFrom = std::move(addedFrom), oldAt = std::move(addedAt);
    addedFrom.assign(size_t(bigger), Vec3(0));
    addedAt.assign(size_t(bigger), Vec3(0));
    std::vector<int> standIns;
    for (int i = 0; i < capacity; ++i) {
        const dtCrowdAgent& was = *old->getAgent(i);
        const bool unmoved = was.active && samePlace(was.npos, oldAt[size_t(i)]);
        const int idx = addToCrowd(unmoved ? oldFrom[size_t(i)] : toVec(was.npos), was.params);
        if (idx != i) {
            log::error(fmt::format("Walkable mesh: the crowd could not grow to {} agents", bigger));
            crowd = std::move(old);
            addedFrom = oldFrom;
            addedAt = oldAt;
            return false;
        }
        if (was.active)
            askTargetAgain(*crowd, i, was);
        else
            standIns.push_back(i);
    }
    for (int i : standIns) crowd->removeAgent(i);
    capacity = bigger;
    heldAt.resize(size_t(bigger), Vec3(0));
    stats.crowdCapacity = bigger;
    log::info(fmt::format("Walkable mesh: the crowd grew to {} agents", bigger));
    return true;
}

}  // namespace engine::nav
