#include "engine/nav/detail/crowd_slots.h"

#include <algorithm>

#include <DetourCommon.h>
#include <DetourNavMeshQuery.h>

namespace engine::nav {

namespace {

// What the crowd's add does to the slot it found: the parameters, the nearest place on the
// mesh, a fresh corridor and boundary, standing still with no move target. The rest of the
// slot (corners, displacement, the last move target) stays as the agent before left it.
void place(dtCrowd& crowd, int index, const float* pos, const dtCrowdAgentParams& params) {
    crowd.updateAgentParameters(index, &params);
    dtCrowdAgent& ag = *crowd.getEditableAgent(index);
    float nearest[3];
    dtPolyRef ref = 0;
    dtVcopy(nearest, pos);
    const dtQueryFilter* filter = crowd.getFilter(ag.params.queryFilterType);
    if (dtStatusFailed(crowd.getNavMeshQuery()->findNearestPoly(pos, crowd.getQueryHalfExtents(), filter, &ref, nearest))) {
        dtVcopy(nearest, pos);
        ref = 0;
    }
    ag.corridor.reset(ref, nearest);
    ag.boundary.reset();
    ag.partial = false;
    ag.topologyOptTime = 0;
    ag.targetReplanTime = 0;
    ag.nneis = 0;
    dtVset(ag.dvel, 0, 0, 0);
    dtVset(ag.nvel, 0, 0, 0);
    dtVset(ag.vel, 0, 0, 0);
    dtVcopy(ag.npos, nearest);
    ag.desiredSpeed = 0;
    ag.state = ref ? DT_CROWDAGENT_STATE_WALKING : DT_CROWDAGENT_STATE_INVALID;
    ag.targetState = DT_CROWDAGENT_TARGET_NONE;
    ag.active = true;
}

}  // namespace

int CrowdSlots::add(dtCrowd& crowd, const float* pos, const dtCrowdAgentParams& params) {
    const int slots = crowd.getAgentCount();
    if (!crowd.getFilter(params.queryFilterType)) return -1;
    for (int i = takenBelow_; i < slots; ++i) {
        if (crowd.getAgent(i)->active) continue;
        place(crowd, i, pos, params);
        takenBelow_ = i + 1;
        return i;
    }
    takenBelow_ = slots;
    return -1;
}

void CrowdSlots::remove(dtCrowd& crowd, int index) {
    crowd.removeAgent(index);
    if (index >= 0) takenBelow_ = std::min(takenBelow_, index);
}

}  // namespace engine::nav
