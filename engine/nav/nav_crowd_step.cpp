// The crowd's step each frame: new destinations become path searches or cheap target
// slides, speeds follow the stopped flag and braking, the crowd moves, arrivals stop, and
// the objects follow their agents.
#include "engine/core/log.h"
#include "engine/core/saturating_cast.h"
#include "engine/nav/detail/nav_system_state.h"

namespace engine::nav {

namespace {

bool searching(const dtCrowdAgent& ag) {
    return ag.targetState == DT_CROWDAGENT_TARGET_REQUESTING || ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

float reachOf(const NavMeshAgent& a) { return std::max(a.stoppingDistance, 0.f) + kArriveTolerance; }

// Within the stopping distance of `destination`, measured as whoever set it measures: in a
// straight line, height included (a chaser on a slope stands as near as one on the flat).
// A point destination is reached once the agent stands on it, whatever the mesh's height there.
bool withinReach(const NavMeshAgent& a, const Vec3& here, const Vec3& destination) {
    return glm::distance(here, destination) <= std::max(a.stoppingDistance, kArriveTolerance) ||
           flatDistance(here, destination) <= kArriveTolerance;
}

// A destination on the mesh is only reached once the agent stands within the stopping
// distance itself: whoever set it may rely on that (units attack only within their reach).
bool withinStoppingDistance(const NavMeshAgent& a, const dtCrowdAgent& ag, const Vec3& destination) {
    const Vec3 end = toVec(ag.targetPos);
    if (glm::distance(end, destination) > kArriveTolerance) return true;  // off the mesh: its edge will do
    return withinReach(a, toVec(ag.npos), destination);
}

}  // namespace

void NavigationSystem::Impl::requestPath(NavMeshAgent& a, const Vec3& p) {
    a.destinationChanged_ = false;
    dtPolyRef ref = 0;
    Vec3 onMesh;
    if (!nearestWide(p, std::max(2.f, settings.agentHeight), ref, onMesh)) {
        if (!a.requestFailed_)
            log::error(fmt::format("NavMeshAgent on \"{}\": no walkable mesh near the destination {}", where(a), toString(p)));
        a.requestFailed_ = true;
        a.wantsPath_ = false;
        crowd->resetMoveTarget(a.crowdIndex_);
        return;
    }
    float f[3];
    toFloats(onMesh, f);
    crowd->requestMoveTarget(a.crowdIndex_, ref, f);
    a.requested_ = p;
    a.arrived_ = false;
    a.adjustments_ = 0;
    a.requestFailed_ = false;
    stats.pathRequests++;
}

bool NavigationSystem::Impl::slideTarget(NavMeshAgent& a, dtCrowdAgent& ag, const Vec3& p) {
    if (ag.targetState != DT_CROWDAGENT_TARGET_VALID || ag.partial || a.adjustments_ >= kMaxAdjustments) return false;
    float f[3];
    toFloats(p, f);
    if (!ag.corridor.moveTargetPosition(f, query.get(), &filter)) return false;
    // The slide keeps the old height; put it on the polygon it ended on.
    float* target = const_cast<float*>(ag.corridor.getTarget());
    float h = target[1];
    if (dtStatusSucceed(query->getPolyHeight(ag.corridor.getLastPoly(), target, &h))) target[1] = h;
    // Stopped by a wall on the way: that needs a real search.
    if (flatDistance(toVec(target), p) > 0.1f) return false;
    ag.targetRef = ag.corridor.getLastPoly();
    dtVcopy(ag.targetPos, target);
    a.requested_ = p;
    a.adjustments_++;
    stats.targetAdjustments++;
    return true;
}

void NavigationSystem::Impl::takeDestination(NavMeshAgent& a, dtCrowdAgent& ag, int& budget) {
    if (!a.wantsPath_ || !a.destinationChanged_) return;
    // A search still running is left to finish; the new destination is taken up after.
    if (searching(ag) && !a.arrived_) return;
    const Vec3 p = a.destination_;
    const Vec3 here = toVec(ag.npos);
    const float reach = reachOf(a);
    const bool standing = a.arrived_ || !walking(ag);
    if (standing && a.arrived_ && flatDistance(p, a.arrivedFor_) <= kSameDestination) {
        a.destinationChanged_ = false;  // the place it already reached
        return;
    }
    if (standing && a.arrived_ && withinReach(a, here, p)) {
        a.arrivedFor_ = p;  // moved, but still within reach
        a.destinationChanged_ = false;
        return;
    }
    if (!standing) {
        // From far away a target that moved a little is as good as where it was.
        const float moved = glm::distance(p, a.requested_);
        if (moved <= std::clamp(0.15f * (flatDistance(here, p) - reach), kSameDestination, 1.5f)) {
            a.destinationChanged_ = false;
            return;
        }
        if (moved < kAdjustReach && slideTarget(a, ag, p)) {
            a.destinationChanged_ = false;
            return;
        }
    }
    if (budget > 0) {
        --budget;
        requestPath(a, p);
    }
}

void NavigationSystem::Impl::setSpeed(NavMeshAgent& a, dtCrowdAgent& ag) {
    const bool moving = a.wantsPath_ && !a.arrived_ && walking(ag) && !a.stopped_;
    bool endKnown = false;
    const float toEnd = ag.targetState == DT_CROWDAGENT_TARGET_VALID ? pathLength(ag, endKnown) : 0.f;
    float maxSpeed = a.stopped_ ? 0.f : a.speed;
    if (moving && a.autoBraking && endKnown) {
        // Slow enough to stop at the stopping distance with the agent's acceleration.
        const float left = toEnd - reachOf(a);
        float brake = std::max(std::sqrt(2 * a.acceleration * std::max(left, 0.f)), kMinBrakeSpeed);
        // Within two radii of the end the crowd scales speed down by the distance left;
        // undo that so the agent brakes only as hard as asked.
        const float crowdSlowing = toEnd / (2 * std::max(a.radius, 0.01f));
        if (crowdSlowing < 1) brake /= std::max(crowdSlowing, 0.05f);
        maxSpeed = std::min(maxSpeed, brake);
    }
    dtCrowdAgentParams p = ag.params;
    fillParams(a, moving, maxSpeed, p);
    // In a big crowd, an agent marching far from its goal moves with its neighbours, not
    // against them: separation and collisions keep it clear, and the costly velocity
    // search is kept for close quarters.
    if (moving) ++walkingNow;
    if (walkingLastFrame > settings.largeCrowd ||
        (walkingLastFrame > settings.smallCrowd && (!endKnown || toEnd > settings.avoidanceRange)))
        p.updateFlags &= static_cast<unsigned char>(~DT_CROWD_OBSTACLE_AVOIDANCE);
    ag.params = p;
    if (a.stopped_) {
        heldAt[a.crowdIndex_] = toVec(ag.npos);
        dtVset(ag.vel, 0, 0, 0);
    }
}

void NavigationSystem::Impl::settle(NavMeshAgent& a, AgentWalkState& w, dtCrowdAgent& ag, float dt) {
    if (const bool walkingNow = ag.state == DT_CROWDAGENT_STATE_WALKING; walkingNow != w.walkingOnMesh)
        setWalkingOnMesh(a, walkingNow);
    if (w.stopped) {
        // Held in place: whoever pushed it, it goes back.
        float f[3];
        toFloats(heldAt[w.crowdIndex], f);
        ag.corridor.movePosition(f, query.get(), &filter);
        dtVcopy(ag.npos, ag.corridor.getPos());
        dtVset(ag.vel, 0, 0, 0);
        dtVset(ag.nvel, 0, 0, 0);
    }
    if (w.seeksArrival && ag.targetState == DT_CROWDAGENT_TARGET_VALID) {
        // The crowd has no stopping distance: arrived is when the end of the path is in reach.
        bool endKnown = false;
        const float left = pathLength(ag, endKnown);
        const float reach = w.reach;
        if (endKnown && left <= reach && withinStoppingDistance(a, ag, a.destination_)) {
            const bool stale = !withinReach(a, toVec(ag.npos), a.destination_) &&
                               glm::distance(a.destination_, a.requested_) > 0.01f;
            if (stale) {
                // The destination moved on since the path was made: catch up rather than stop.
                if (!slideTarget(a, ag, a.destination_)) requestPath(a, a.destination_);
            } else {
                crowd->resetMoveTarget(w.crowdIndex);
                dtVset(ag.vel, 0, 0, 0);
                dtVset(ag.nvel, 0, 0, 0);
                dtVset(ag.dvel, 0, 0, 0);
                a.arrived_ = true;
                a.arrivedFor_ = a.destination_;
            }
        }
    }

    Object& o = *w.object;
    Vec3 np = toVec(ag.npos);
    // An object thrown up by other code (a blow on a body) keeps its height while that code
    // keeps moving it; left alone for a moment, it is put back on the surface.
    if (w.lifted) {
        a.liftedIdle_ += dt;
        if (a.liftedIdle_ > kLiftHold)
            a.lifted_ = false;
        else
            np.y = std::max(np.y, o.position().y);
    }
    if (np != w.placed) {
        o.setPosition(np);
        w.placed = np;
    }
    const Vec3 v = toVec(ag.vel);
    if (v.x * v.x + v.z * v.z > 0.01f && w.angularSpeed > 0) {
        // Turn about the vertical toward the walk, at most angularSpeed.
        const Quat q = o.rotation();
        const Vec3 f = q * vec::forward;
        const float across = f.z * v.x - f.x * v.z, along = f.x * v.x + f.z * v.z;
        // Most agents already face their walk: a turn surely below the least one made needs
        // no angle worked out (the angle is never larger than its tangent).
        constexpr float kLeastTurn = 1e-4f;
        const bool facing = along > 0 && std::abs(across) <= 0.99f * kLeastTurn * along;
        if (const float turn = facing ? 0.f : std::atan2(across, along); std::abs(turn) > kLeastTurn) {
            const float maxTurn = glm::radians(w.angularSpeed) * dt;
            o.setRotation(glm::angleAxis(std::clamp(turn, -maxTurn, maxTurn), vec::up) * q);
        }
    }
}

void NavigationSystem::followObject(NavMeshAgent& a) {
    Impl& m = *impl_;
    Vec3& placedAt = m.agents.state(a.listIndex_).placed;
    const Vec3 pos = a.object().position();
    if (glm::distance(pos, placedAt) <= 1e-3f || !finite(pos)) return;
    if (glm::distance(pos, placedAt) < kFollowReach) {
        // A small move by other code: slide there along the mesh, staying on its surface.
        dtCrowdAgent& ag = *m.crowd->getEditableAgent(a.crowdIndex_);
        float f[3];
        toFloats(pos, f);
        ag.corridor.movePosition(f, m.query.get(), &m.filter);
        dtVcopy(ag.npos, ag.corridor.getPos());
        Vec3 placed = toVec(ag.npos);
        a.lifted_ = pos.y > placed.y + kLiftTolerance;
        a.liftedIdle_ = 0;
        if (a.lifted_) placed.y = pos.y;
        placedAt = placed;
        a.object().setPosition(placedAt);
        return;
    }
    // A jump: the agent is put down there, still heading for its destination.
    const bool wanted = a.wantsPath_;
    const Vec3 destination = a.destination_;
    warp(a, pos);
    if (wanted && a.crowdIndex_ >= 0) a.setDestination(destination);
}

void NavigationSystem::frameUpdate(float dt) {
    Impl& m = *impl_;
    const auto t0 = std::chrono::steady_clock::now();
    if (!m.crowd) {
        // Agents with no mesh to stand on say so once.
        for (NavMeshAgent* a : m.agents) {
            if (a->joinTried_) continue;
            a->joinTried_ = true;
            log::error(fmt::format("NavMeshAgent on \"{}\": the scene has no walkable mesh; the agent does not move", where(*a)));
        }
        return;
    }
    if (!(dt > 0)) return;  // paused: every agent holds

    int budget = m.settings.pathRequestsPerFrame;
    m.walkingLastFrame = m.walkingNow;
    m.walkingNow = 0;
    for (size_t i = 0; i < m.agents.size(); ++i) {
        m.prefetchBeforeCrowd(i);
        NavMeshAgent& a = *m.agents[i];
        if (a.crowdIndex_ < 0 && !a.joinTried_) join(a);
        if (a.crowdIndex_ < 0) continue;
        followObject(a);
        if (a.crowdIndex_ < 0) continue;
        dtCrowdAgent& ag = *m.crowd->getEditableAgent(a.crowdIndex_);
        m.takeDestination(a, ag, budget);
        m.setSpeed(a, ag);
        Impl::noteForSettle(a, m.agents.state(i));
    }

    const int steps = std::min(kMaxCrowdSteps, std::max(1, saturatingCast<int>(std::ceil(dt / kMaxCrowdStep))));
    const auto crowdStart = std::chrono::steady_clock::now();
    for (int s = 0; s < steps; ++s) m.crowd->update(dt / steps, nullptr);
    m.stats.lastCrowdMilliseconds = millisecondsSince(crowdStart);

    for (size_t i = 0; i < m.agents.size(); ++i) {
        m.prefetchAfterCrowd(i);
        AgentWalkState& w = m.agents.state(i);
        if (w.crowdIndex >= 0) m.settle(*m.agents[i], w, *m.crowd->getEditableAgent(w.crowdIndex), dt);
    }
    m.stats.lastUpdateMilliseconds = millisecondsSince(t0);
}

}  // namespace engine::nav
