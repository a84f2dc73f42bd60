#pragma once
// The navigation system's inner state, shared by its files: the mesh, the crowd, the
// enabled agents and the tuning of how agents follow their destinations.
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/elapsed.h"
#include "engine/core/object.h"
#include "engine/core/detail/object_prefetch.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_agent_list.h"
#include "engine/nav/nav_bake.h"
#include "engine/nav/nav_mesh_flags.h"
#include "engine/nav/navigation.h"

namespace engine::nav {

// An agent counts as arrived this much past its stopping distance.
inline constexpr float kArriveTolerance = 0.1f;
// How far above the mesh other code must hold an agent's object for it to count as thrown.
inline constexpr float kLiftTolerance = 0.05f;
// Seconds a thrown object keeps its height without being moved again.
inline constexpr float kLiftHold = 0.15f;
// A destination that moved less than this is the same destination.
inline constexpr float kSameDestination = 0.05f;
// A walking agent's target that moved at most this far is slid along the mesh rather
// than searched for again; after this many slides a full search straightens the path.
inline constexpr float kAdjustReach = 2.0f;
inline constexpr int kMaxAdjustments = 12;
// Object moves by other code shorter than this slide the agent along the mesh; longer
// ones teleport it.
inline constexpr float kFollowReach = 2.0f;
// Crowd steps are at most this long, so a slow frame does not tunnel agents.
inline constexpr float kMaxCrowdStep = 0.05f;
inline constexpr int kMaxCrowdSteps = 4;
// Braking never goes below this speed, so agents with no stopping distance still arrive.
inline constexpr float kMinBrakeSpeed = 0.5f;

struct QueryDeleter {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};
struct CrowdDeleter {
    void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
};

inline Vec3 toVec(const float* f) { return {f[0], f[1], f[2]}; }
inline void toFloats(const Vec3& v, float* f) {
    f[0] = v.x;
    f[1] = v.y;
    f[2] = v.z;
}
// The float hypot as the C library works it out (squares summed and rooted in double, then
// rounded once), written out: the library's call is a good part of the walk around the crowd.
inline float flatDistance(const Vec3& a, const Vec3& b) {
    const double dx = a.x - b.x, dz = a.z - b.z;
    return static_cast<float>(std::sqrt(dx * dx + dz * dz));
}
inline bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

inline std::string where(const NavMeshAgent& a) { return a.object().path(); }

// How many agents ahead the walks ask for an agent's component, object and crowd entry.
inline constexpr size_t kPrefetchAhead = 12;

struct NavigationSystem::Impl {
    NavSettings settings;
    NavMeshPtr mesh;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query;
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd;
    dtQueryFilter filter;
    AgentList agents;                   // every enabled agent, on the mesh or not
    std::vector<Vec3> heldAt;           // per crowd slot: where a stopped agent holds
    // Per crowd slot: the place its agent was added from, and where the crowd put it.
    std::vector<Vec3> addedFrom, addedAt;
    NavStats stats;
    int capacity = 0;  // agents the crowd has room for
    int walkingNow = 0, walkingLastFrame = 0;  // agents on their way somewhere
    unsigned char movingFlags = 0;

    Impl() {
        filter.setIncludeFlags(kWalkFlag);
        filter.setExcludeFlags(0);
    }

    bool nearest(const Vec3& p, const Vec3& halfExtents, dtPolyRef& ref, Vec3& out) const {
        if (!query || !finite(p)) return false;
        float c[3], e[3], pt[3];
        toFloats(p, c);
        toFloats(halfExtents, e);
        ref = 0;
        if (dtStatusFailed(query->findNearestPoly(c, e, &filter, &ref, pt)) || !ref) return false;
        out = toVec(pt);
        return true;
    }
    // Nearest point near `p`, then farther afield.
    bool nearestWide(const Vec3& p, float radius, dtPolyRef& ref, Vec3& out) const {
        return nearest(p, {radius, radius * 2, radius}, ref, out) || nearest(p, {radius * 10, radius * 20, radius * 10}, ref, out);
    }

    // Ahead of the walk before the crowd's update, now at `i`: what join, followObject,
    // takeDestination and setSpeed read.
    [[gnu::always_inline]] void prefetchBeforeCrowd(size_t i) const {
        prefetchPageBlock(i, agents.size(), [&](size_t k) { return agents[k]; });
        if (i + kPrefetchAhead >= agents.size()) return;
        const size_t k = i + kPrefetchAhead;
        prefetchRange(agents[k], 128);  // the two lines the walk reads (see NavMeshAgent's alignment)
        const AgentWalkState& w = agents.state(k);
        engine::detail::prefetchPose(*w.object);
        if (w.crowdIndex < 0) return;
        const dtCrowdAgent* ag = crowd->getAgent(w.crowdIndex);
        prefetchRange(ag, offsetof(dtCrowdAgent, boundary));
        prefetchRange(&ag->npos, sizeof(dtCrowdAgent) - offsetof(dtCrowdAgent, npos));
    }
    // Ahead of the walk after it (settle), which reads no component.
    [[gnu::always_inline]] void prefetchAfterCrowd(size_t i) const {
        prefetchPageBlock(i, agents.size(), [&](size_t k) { return agents.state(k).object; });
        if (i + kPrefetchAhead >= agents.size()) return;
        const AgentWalkState& w = agents.state(i + kPrefetchAhead);
        if (w.crowdIndex < 0) return;
        engine::detail::prefetchActivity(*w.object);  // setting a root's position tells its world
        engine::detail::prefetchPose(*w.object);
        const dtCrowdAgent* ag = crowd->getAgent(w.crowdIndex);
        __builtin_prefetch(&ag->state);
        prefetchRange(&ag->npos, offsetof(dtCrowdAgent, params) - offsetof(dtCrowdAgent, npos));
        if (w.seeksArrival) prefetchRange(&ag->cornerVerts, sizeof(dtCrowdAgent) - offsetof(dtCrowdAgent, cornerVerts));
        if (w.stopped) __builtin_prefetch(&heldAt[w.crowdIndex]);
    }

    void setCrowdIndex(NavMeshAgent& a, int index) {
        a.crowdIndex_ = index;
        if (a.listIndex_ >= 0) agents.state(a.listIndex_).crowdIndex = index;
    }
    void setWalkingOnMesh(NavMeshAgent& a, bool on) {
        a.walkingOnMesh_ = on;
        if (a.listIndex_ >= 0) agents.state(a.listIndex_).walkingOnMesh = on;
    }
    // What the walk after the crowd's update needs of `a`, read while the walk before has it.
    static void noteForSettle(const NavMeshAgent& a, AgentWalkState& w) {
        w.stopped = a.stopped_;
        w.seeksArrival = a.wantsPath_ && !a.arrived_ && !a.destinationChanged_;
        w.lifted = a.lifted_;
        w.reach = std::max(a.stoppingDistance, 0.f) + kArriveTolerance;
        w.angularSpeed = a.angularSpeed;
    }

    dtCrowdAgent* agentOf(const NavMeshAgent& a) const {
        return a.crowdIndex_ >= 0 && crowd ? crowd->getEditableAgent(a.crowdIndex_) : nullptr;
    }

    static bool walking(const dtCrowdAgent& ag) {
        return ag.targetState != DT_CROWDAGENT_TARGET_NONE && ag.targetState != DT_CROWDAGENT_TARGET_FAILED &&
               ag.targetState != DT_CROWDAGENT_TARGET_VELOCITY;
    }

    // Path length from the agent over its known corners; `endKnown` tells whether the
    // last of them is the end of the path.
    static float pathLength(const dtCrowdAgent& ag, bool& endKnown) {
        endKnown = ag.ncorners == 0 || (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END);
        Vec3 prev = toVec(ag.npos);
        float len = 0;
        for (int i = 0; i < ag.ncorners; ++i) {
            const Vec3 c = toVec(&ag.cornerVerts[i * 3]);
            len += flatDistance(prev, c);
            prev = c;
        }
        if (!endKnown) len += flatDistance(prev, toVec(ag.corridor.getTarget()));
        return len;
    }

    // The per-frame steps (nav_crowd_step.cpp).
    // An agent into the crowd's lowest free slot, from `from`; -1 when the crowd is full.
    int addToCrowd(const Vec3& from, const dtCrowdAgentParams& params);
    // Adds every agent again to a crowd twice as large (up to the limit), each in its own
    // slot. False when the crowd cannot grow.
    bool growCrowd();
    void requestPath(NavMeshAgent& a, const Vec3& p);
    // Slides the end of a walking agent's path to `p` along the mesh; false when that
    // does not get there.
    bool slideTarget(NavMeshAgent& a, dtCrowdAgent& ag, const Vec3& p);
    // Turns a destination set since the last frame into a search, a slide or nothing.
    void takeDestination(NavMeshAgent& a, dtCrowdAgent& ag, int& budget);
    void setSpeed(NavMeshAgent& a, dtCrowdAgent& ag);
    // After the crowd moved: holding, arriving, and the object following. Reads the agent
    // `a` (at `w`'s place) only when it arrives, is lifted or changes its state on the mesh.
    void settle(NavMeshAgent& a, AgentWalkState& w, dtCrowdAgent& ag, float dt);

    void fillParams(const NavMeshAgent& a, bool moving, float maxSpeed, dtCrowdAgentParams& p) const {
        p.radius = std::max(a.radius, 0.01f);
        p.height = std::max(a.height, 0.01f);
        p.maxAcceleration = std::max(a.acceleration, 0.f);
        p.maxSpeed = std::max(maxSpeed, 0.f);
        // Neighbours and walls this near are steered around; the range drives the cost.
        p.collisionQueryRange = std::max(p.radius * 3, 1.f);
        p.pathOptimizationRange = p.radius * 30;
        p.separationWeight = 2.0f;
        // Standing agents skip the costly velocity sampling; the crowd still pushes them apart.
        p.updateFlags = moving ? movingFlags : static_cast<unsigned char>(DT_CROWD_SEPARATION);
        p.obstacleAvoidanceType = 0;
        p.queryFilterType = 0;
        p.userData = nullptr;
    }
};

}  // namespace engine::nav
