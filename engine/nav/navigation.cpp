#include "engine/nav/navigation.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_bake.h"
#include "engine/nav/nav_debug_lines.h"
#include "engine/nav/nav_mesh_flags.h"
#include "engine/nav/nav_mesh_source.h"
#include "engine/nav/nav_source.h"
#include "engine/render/debug_draw.h"

namespace engine::nav {

namespace {

// An agent counts as arrived this much past its stopping distance.
constexpr float kArriveTolerance = 0.1f;
// A destination that moved less than this is the same destination.
constexpr float kSameDestination = 0.05f;
// A walking agent's target that moved at most this far is slid along the mesh rather
// than searched for again; after this many slides a full search straightens the path.
constexpr float kAdjustReach = 2.0f;
constexpr int kMaxAdjustments = 12;
// Object moves by other code shorter than this slide the agent along the mesh; longer
// ones teleport it.
constexpr float kFollowReach = 2.0f;
// Crowd steps are at most this long, so a slow frame does not tunnel agents.
constexpr float kMaxCrowdStep = 0.05f;
constexpr int kMaxCrowdSteps = 4;
// Braking never goes below this speed, so agents with no stopping distance still arrive.
constexpr float kMinBrakeSpeed = 0.5f;

struct QueryDeleter {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};
struct CrowdDeleter {
    void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
};

Vec3 toVec(const float* f) { return {f[0], f[1], f[2]}; }
void toFloats(const Vec3& v, float* f) {
    f[0] = v.x;
    f[1] = v.y;
    f[2] = v.z;
}
float flatDistance(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::string where(const NavMeshAgent& a) { return a.object().path(); }

double millisecondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

struct NavigationSystem::Impl {
    NavSettings settings;
    NavMeshPtr mesh;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query;
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd;
    dtQueryFilter filter;
    std::vector<NavMeshAgent*> agents;  // every enabled agent, on the mesh or not
    std::vector<NavMeshAgent*> bySlot;  // crowd slot -> agent
    std::vector<Vec3> heldAt;           // per crowd slot: where a stopped agent holds
    NavStats stats;
    bool reportedNoMesh = false;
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

NavigationSystem::NavigationSystem(World& world, NavSettings settings) : world_(world), impl_(std::make_unique<Impl>()) {
    impl_->settings = settings;
    world_.addSystem(this);
    // Agents enabled before the system existed join it now.
    for (NavMeshAgent* a : world_.findObjectsOfType<NavMeshAgent>())
        if (a->isActiveAndEnabled() && a->listIndex_ < 0) addAgent(*a);
}

NavigationSystem::~NavigationSystem() {
    world_.removeSystem(this);
    for (NavMeshAgent* a : impl_->agents) {
        a->crowdIndex_ = -1;
        a->listIndex_ = -1;
    }
}

bool NavigationSystem::hasMesh() const { return impl_->crowd != nullptr; }
const NavStats& NavigationSystem::stats() const { return impl_->stats; }
const NavSettings& NavigationSystem::settings() const { return impl_->settings; }
void NavigationSystem::setSettings(const NavSettings& s) { impl_->settings = s; }

// ---------------------------------------------------------------- the bake

namespace {

struct Gathered {
    NavGeometry geometry;
    int sources = 0;
};

Gathered gatherSources(const World& world, float climb) {
    Gathered g;
    std::vector<Vec3> verts;
    std::vector<int> idx;
    for (NavSource* s : world.findObjectsOfType<NavSource>()) {
        auto* comp = dynamic_cast<Component*>(s);
        if (comp && !comp->isActiveAndEnabled()) continue;
        if (!s->contributesToNav()) continue;
        verts.clear();
        idx.clear();
        s->collectNavGeometry(verts, idx);
        const bool sane = std::all_of(verts.begin(), verts.end(), finite) &&
                          std::all_of(idx.begin(), idx.end(), [&](int i) { return i >= 0 && i < static_cast<int>(verts.size()); });
        if (!sane || idx.size() % 3 != 0) {
            log::error(fmt::format("Walkable mesh: the source on \"{}\" gave broken triangles; it is left out",
                                   comp ? comp->object().path() : std::string("?")));
            continue;
        }
        const int base = static_cast<int>(g.geometry.vertices.size());
        const size_t first = g.geometry.indices.size();
        g.geometry.vertices.insert(g.geometry.vertices.end(), verts.begin(), verts.end());
        for (int i : idx) g.geometry.indices.push_back(base + i);
        g.geometry.parts.emplace_back(first, g.geometry.indices.size());
        if (auto* box = dynamic_cast<NavMeshSource*>(s)) {
            NavGeometry::Carve c;
            if (box->obstacleFootprint(c.footprint, c.minY, c.maxY)) {
                // The ground it stands on and its own top (baked up to a voxel higher) go with it.
                c.minY -= climb;
                c.maxY += climb;
                g.geometry.carves.push_back(std::move(c));
            }
        }
        g.sources++;
    }
    return g;
}

}  // namespace

void NavigationSystem::clear() {
    for (NavMeshAgent* a : impl_->agents)
        if (a->crowdIndex_ >= 0) leave(*a);
    impl_->crowd.reset();
    impl_->query.reset();
    impl_->mesh.reset();
    impl_->bySlot.clear();
    impl_->heldAt.clear();
    impl_->stats.polygons = 0;
    impl_->stats.tiles = 0;
    impl_->stats.agentsOnMesh = 0;
    for (NavMeshAgent* a : impl_->agents) a->joinTried_ = false;
}

bool NavigationSystem::rebuild() {
    Impl& m = *impl_;
    clear();
    const auto t0 = std::chrono::steady_clock::now();
    Gathered g = gatherSources(world_, m.settings.agentClimb);
    if (g.sources == 0) {
        log::error("Walkable mesh: the scene has no walkable-mesh source to bake");
        return false;
    }
    BakeReport report;
    NavMeshPtr mesh = bakeNavMesh(g.geometry, m.settings, report);
    if (!mesh) {
        std::string why;
        for (const std::string& e : report.errors) why += (why.empty() ? "" : "; ") + e;
        log::error(fmt::format("Walkable mesh: the bake of {} sources failed: {}", g.sources, why));
        return false;
    }
    auto query = std::unique_ptr<dtNavMeshQuery, QueryDeleter>(dtAllocNavMeshQuery());
    auto crowd = std::unique_ptr<dtCrowd, CrowdDeleter>(dtAllocCrowd());
    // The crowd's neighbour grid numbers its entries in 16 bits, four per agent.
    constexpr int kCrowdLimit = 16000;
    if (m.settings.maxAgents > kCrowdLimit)
        log::warning(fmt::format("Walkable mesh: a crowd holds at most {} agents, not {}", kCrowdLimit, m.settings.maxAgents));
    const int maxAgents = std::clamp(m.settings.maxAgents, 1, kCrowdLimit);
    if (!query || dtStatusFailed(query->init(mesh.get(), 2048)) || !crowd ||
        !crowd->init(maxAgents, std::max(m.settings.agentRadius, 0.1f), mesh.get())) {
        log::error(fmt::format("Walkable mesh: no room for a crowd of {} agents", maxAgents));
        return false;
    }

    // Avoidance quality: how many candidate velocities each walking agent tries.
    dtObstacleAvoidanceParams oa = *crowd->getObstacleAvoidanceParams(0);
    oa.velBias = 0.5f;
    m.movingFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
    // Shortcutting paths by sight costs a ray cast per agent and frame: only for small crowds.
    if (m.settings.avoidance >= AvoidanceQuality::Medium) m.movingFlags |= DT_CROWD_OPTIMIZE_VIS;
    switch (m.settings.avoidance) {
        case AvoidanceQuality::None: break;
        case AvoidanceQuality::Low:
            oa.adaptiveDivs = 5, oa.adaptiveRings = 2, oa.adaptiveDepth = 1;
            m.movingFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
            break;
        case AvoidanceQuality::Medium:
            oa.adaptiveDivs = 5, oa.adaptiveRings = 2, oa.adaptiveDepth = 2;
            m.movingFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
            break;
        case AvoidanceQuality::High:
            oa.adaptiveDivs = 7, oa.adaptiveRings = 2, oa.adaptiveDepth = 3;
            m.movingFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
            break;
    }
    crowd->setObstacleAvoidanceParams(0, &oa);

    m.mesh = std::move(mesh);
    m.query = std::move(query);
    m.crowd = std::move(crowd);
    m.bySlot.assign(maxAgents, nullptr);
    m.heldAt.assign(maxAgents, Vec3(0));
    m.stats.polygons = report.polygons;
    m.stats.tiles = report.tiles;
    m.stats.bakeMilliseconds = millisecondsSince(t0);
    m.reportedNoMesh = false;
    const Vec3 size = report.boundsMax - report.boundsMin;
    log::info(fmt::format("Walkable mesh baked in {:.1f} ms: {} polygons in {} tiles over {:.0f} x {:.0f} m from {} sources",
                          m.stats.bakeMilliseconds, report.polygons, report.tiles, size.x, size.z, g.sources));
    for (const std::string& e : report.errors) log::warning("Walkable mesh: " + e);

    for (NavMeshAgent* a : m.agents) join(*a);
    return true;
}

void NavigationSystem::sceneUnloaded() { clear(); }

void NavigationSystem::sceneLoaded() {
    // Scenes without ground to walk on (menus) have no mesh and say nothing about it.
    if (gatherSources(world_, impl_->settings.agentClimb).sources == 0) {
        clear();
        return;
    }
    rebuild();
}

// ---------------------------------------------------------------- agents joining and leaving

void NavigationSystem::addAgent(NavMeshAgent& a) {
    if (a.listIndex_ >= 0) return;
    a.listIndex_ = static_cast<int>(impl_->agents.size());
    impl_->agents.push_back(&a);
    a.joinTried_ = false;
    a.arrived_ = false;
    if (impl_->crowd) join(a);
}

void NavigationSystem::removeAgent(NavMeshAgent& a) {
    if (a.crowdIndex_ >= 0) leave(a);
    if (a.listIndex_ >= 0) {
        auto& list = impl_->agents;
        const int i = a.listIndex_;
        list[i] = list.back();
        list[i]->listIndex_ = i;
        list.pop_back();
        a.listIndex_ = -1;
    }
    a.wantsPath_ = false;
    a.arrived_ = false;
    a.destinationChanged_ = false;
}

bool NavigationSystem::join(NavMeshAgent& a) {
    Impl& m = *impl_;
    if (!m.crowd || a.crowdIndex_ >= 0) return a.crowdIndex_ >= 0;
    const Vec3 pos = a.object().position();
    dtPolyRef ref = 0;
    Vec3 onMesh;
    if (!m.nearestWide(pos, std::max(2.f, m.settings.agentHeight), ref, onMesh)) {
        if (!a.joinTried_)
            log::error(fmt::format("NavMeshAgent on \"{}\": no walkable mesh near {}; the agent does not move", where(a),
                                   toString(pos)));
        a.joinTried_ = true;
        return false;
    }
    dtCrowdAgentParams p{};
    m.fillParams(a, false, a.speed, p);
    float f[3];
    toFloats(onMesh, f);
    const int idx = m.crowd->addAgent(f, &p);
    if (idx < 0) {
        if (!a.joinTried_)
            log::error(fmt::format("NavMeshAgent on \"{}\": the crowd is full ({} agents); the agent does not move", where(a),
                                   m.settings.maxAgents));
        a.joinTried_ = true;
        return false;
    }
    a.crowdIndex_ = idx;
    a.joinTried_ = false;
    m.bySlot[idx] = &a;
    m.stats.agentsOnMesh++;
    a.object().setPosition(onMesh);
    a.placed_ = onMesh;
    a.arrived_ = false;
    a.adjustments_ = 0;
    if (a.wantsPath_) a.destinationChanged_ = true;
    return true;
}

void NavigationSystem::leave(NavMeshAgent& a) {
    Impl& m = *impl_;
    if (a.crowdIndex_ < 0) return;
    if (m.crowd) m.crowd->removeAgent(a.crowdIndex_);
    if (a.crowdIndex_ < static_cast<int>(m.bySlot.size())) m.bySlot[a.crowdIndex_] = nullptr;
    a.crowdIndex_ = -1;
    m.stats.agentsOnMesh--;
}

bool NavigationSystem::warp(NavMeshAgent& a, const Vec3& position) {
    Impl& m = *impl_;
    if (!finite(position)) return false;
    a.wantsPath_ = false;
    a.destinationChanged_ = false;
    a.arrived_ = false;
    if (!m.crowd || a.listIndex_ < 0) return false;
    dtPolyRef ref = 0;
    Vec3 onMesh;
    if (!m.nearestWide(position, std::max(2.f, m.settings.agentHeight), ref, onMesh)) return false;
    leave(a);
    a.object().setPosition(onMesh);
    a.joinTried_ = false;
    return join(a);
}

void NavigationSystem::resetPath(NavMeshAgent& a) {
    a.wantsPath_ = false;
    a.destinationChanged_ = false;
    a.arrived_ = false;
    if (dtCrowdAgent* ag = impl_->agentOf(a)) impl_->crowd->resetMoveTarget(a.crowdIndex_), (void)ag;
}

// ---------------------------------------------------------------- agent queries

Vec3 NavigationSystem::velocity(const NavMeshAgent& a) const {
    const dtCrowdAgent* ag = impl_->agentOf(a);
    return ag ? toVec(ag->vel) : Vec3(0);
}

bool NavigationSystem::onMesh(const NavMeshAgent& a) const {
    const dtCrowdAgent* ag = impl_->agentOf(a);
    return ag && ag->active && ag->state == DT_CROWDAGENT_STATE_WALKING;
}

bool NavigationSystem::pathActive(const NavMeshAgent& a) const {
    const dtCrowdAgent* ag = impl_->agentOf(a);
    if (!ag || !a.wantsPath_ || a.arrived_) return false;
    return a.destinationChanged_ || Impl::walking(*ag);
}

float NavigationSystem::remainingDistance(const NavMeshAgent& a) const {
    const dtCrowdAgent* ag = impl_->agentOf(a);
    if (!pathActive(a)) return 0;
    if (a.destinationChanged_ || ag->targetState != DT_CROWDAGENT_TARGET_VALID)
        return flatDistance(toVec(ag->npos), a.destination_);
    bool endKnown = false;
    return Impl::pathLength(*ag, endKnown);
}

std::vector<Vec3> NavigationSystem::corners(const NavMeshAgent& a) const {
    std::vector<Vec3> out;
    const dtCrowdAgent* ag = impl_->agentOf(a);
    if (!ag || !pathActive(a) || ag->targetState != DT_CROWDAGENT_TARGET_VALID) return out;
    for (int i = 0; i < ag->ncorners; ++i) out.push_back(toVec(&ag->cornerVerts[i * 3]));
    return out;
}

// ---------------------------------------------------------------- mesh queries

bool NavigationSystem::nearestPoint(const Vec3& p, float maxDistance, Vec3& out) const {
    dtPolyRef ref = 0;
    const float d = std::max(maxDistance, 0.01f);
    // The search box finds polygons by their bounds; the point itself must be in reach too.
    Vec3 found;
    if (!impl_->nearest(p, {d, d, d}, ref, found) || flatDistance(found, p) > d || std::abs(found.y - p.y) > d) return false;
    out = found;
    return true;
}

bool NavigationSystem::findPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) const {
    corners.clear();
    Impl& m = *impl_;
    const float r = std::max(2.f, m.settings.agentHeight);
    dtPolyRef a = 0, b = 0;
    Vec3 pa, pb;
    if (!m.nearestWide(from, r, a, pa) || !m.nearestWide(to, r, b, pb)) return false;
    constexpr int kMaxPolys = 1024;
    std::vector<dtPolyRef> path(kMaxPolys);
    int npath = 0;
    float fa[3], fb[3];
    toFloats(pa, fa);
    toFloats(pb, fb);
    if (dtStatusFailed(m.query->findPath(a, b, fa, fb, &m.filter, path.data(), &npath, kMaxPolys)) || npath == 0) return false;
    // A path that stops short ends at the reachable point nearest the goal.
    if (path[npath - 1] != b) m.query->closestPointOnPoly(path[npath - 1], fb, fb, nullptr);
    constexpr int kMaxCorners = 256;
    std::vector<float> pts(kMaxCorners * 3);
    int n = 0;
    if (dtStatusFailed(m.query->findStraightPath(fa, fb, path.data(), npath, pts.data(), nullptr, nullptr, &n, kMaxCorners)))
        return false;
    for (int i = 0; i < n; ++i) corners.push_back(toVec(&pts[i * 3]));
    return !corners.empty();
}

void NavigationSystem::forEachPolygon(const std::function<void(const std::vector<Vec3>&)>& fn) const {
    if (impl_->mesh) nav::forEachPolygon(*impl_->mesh, fn);
}

// ---------------------------------------------------------------- the frame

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
    dtCrowd& crowd = *m.crowd;

    auto request = [&](NavMeshAgent& a, dtCrowdAgent& ag, const Vec3& p) {
        dtPolyRef ref = 0;
        Vec3 onMesh;
        a.destinationChanged_ = false;
        if (!m.nearestWide(p, std::max(2.f, m.settings.agentHeight), ref, onMesh)) {
            if (!a.requestFailed_)
                log::error(fmt::format("NavMeshAgent on \"{}\": no walkable mesh near the destination {}", where(a), toString(p)));
            a.requestFailed_ = true;
            a.wantsPath_ = false;
            crowd.resetMoveTarget(a.crowdIndex_);
            return;
        }
        float f[3];
        toFloats(onMesh, f);
        crowd.requestMoveTarget(a.crowdIndex_, ref, f);
        (void)ag;
        a.requested_ = p;
        a.arrived_ = false;
        a.adjustments_ = 0;
        a.requestFailed_ = false;
        m.stats.pathRequests++;
    };
    // Slides the end of a walking agent's path to `p` along the mesh; false when the
    // target cannot be reached that way.
    auto adjust = [&](NavMeshAgent& a, dtCrowdAgent& ag, const Vec3& p) {
        if (ag.targetState != DT_CROWDAGENT_TARGET_VALID || ag.partial || a.adjustments_ >= kMaxAdjustments) return false;
        float f[3];
        toFloats(p, f);
        if (!ag.corridor.moveTargetPosition(f, m.query.get(), &m.filter)) return false;
        // The slide keeps its old height; lift it onto the polygon it ended on.
        float* target = const_cast<float*>(ag.corridor.getTarget());
        float h = target[1];
        if (dtStatusSucceed(m.query->getPolyHeight(ag.corridor.getLastPoly(), target, &h))) target[1] = h;
        if (flatDistance(toVec(target), p) > 0.1f) return false;
        ag.targetRef = ag.corridor.getLastPoly();
        dtVcopy(ag.targetPos, target);
        a.requested_ = p;
        a.adjustments_++;
        m.stats.targetAdjustments++;
        return true;
    };

    // Before the step: objects moved by others, new destinations, parameters.
    for (size_t i = 0; i < m.agents.size(); ++i) {
        NavMeshAgent& a = *m.agents[i];
        if (a.crowdIndex_ < 0) {
            if (!a.joinTried_) join(a);
            continue;
        }
        dtCrowdAgent& ag = *crowd.getEditableAgent(a.crowdIndex_);

        const Vec3 pos = a.object().position();
        if (glm::distance(pos, a.placed_) > 1e-3f && finite(pos)) {
            if (glm::distance(pos, a.placed_) < kFollowReach) {
                float f[3];
                toFloats(pos, f);
                ag.corridor.movePosition(f, m.query.get(), &m.filter);
                dtVcopy(ag.npos, ag.corridor.getPos());
                a.placed_ = toVec(ag.npos);
                a.object().setPosition(a.placed_);
            } else {
                const bool wanted = a.wantsPath_;
                const Vec3 dest = a.destination_;
                warp(a, pos);
                if (a.crowdIndex_ < 0) continue;
                if (wanted) a.wantsPath_ = a.destinationChanged_ = true, a.destination_ = dest;
            }
        }
        dtCrowdAgent& live = *crowd.getEditableAgent(a.crowdIndex_);
        const Vec3 here = toVec(live.npos);
        const float reach = std::max(a.stoppingDistance, 0.f) + kArriveTolerance;

        // A search still running is left to finish; the new destination is taken up after.
        const bool searching = live.targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
                               live.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                               live.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
        if (a.wantsPath_ && a.destinationChanged_ && !(searching && !a.arrived_)) {
            const Vec3 p = a.destination_;
            const bool standing = a.arrived_ || !Impl::walking(live);
            if (standing && a.arrived_ && flatDistance(p, a.arrivedFor_) <= kSameDestination) {
                a.destinationChanged_ = false;
            } else if (standing && a.arrived_ && flatDistance(here, p) <= reach) {
                a.arrivedFor_ = p;
                a.destinationChanged_ = false;
            } else if (!standing && glm::distance(p, a.requested_) <=
                                        std::clamp(0.15f * (flatDistance(here, p) - reach), kSameDestination, 1.5f)) {
                // Moved too little to matter from this far away.
                a.destinationChanged_ = false;
            } else if (!standing && glm::distance(p, a.requested_) < kAdjustReach && adjust(a, live, p)) {
                a.destinationChanged_ = false;
            } else if (budget > 0) {
                --budget;
                request(a, live, p);
            }
        }

        // Speed: held, braking toward the stopping distance, or free.
        const bool moving = a.wantsPath_ && !a.arrived_ && Impl::walking(live);
        bool endKnown = false;
        const float toEnd = live.targetState == DT_CROWDAGENT_TARGET_VALID ? Impl::pathLength(live, endKnown) : 0.f;
        float maxSpeed = a.stopped_ ? 0.f : a.speed;
        if (moving && a.autoBraking && !a.stopped_ && live.targetState == DT_CROWDAGENT_TARGET_VALID) {
            const float left = toEnd - reach;
            if (endKnown) {
                float brake = std::max(std::sqrt(2 * a.acceleration * std::max(left, 0.f)), kMinBrakeSpeed);
                // Within two radii of the end the crowd scales speed down by the distance
                // left; undo that so the agent brakes only as hard as asked.
                const float crowdSlowing = (left + reach) / (2 * live.params.radius);
                if (crowdSlowing < 1) brake /= std::max(crowdSlowing, 0.05f);
                maxSpeed = std::min(maxSpeed, brake);
            }
        }
        dtCrowdAgentParams p = live.params;
        m.fillParams(a, moving && !a.stopped_, maxSpeed, p);
        // Marching far from its goal an agent moves with its neighbours, not against them:
        // separation and collisions keep it clear, the costly velocity search is saved
        // for close quarters.
        if (!endKnown || toEnd > m.settings.avoidanceRange) p.updateFlags &= static_cast<unsigned char>(~DT_CROWD_OBSTACLE_AVOIDANCE);
        live.params = p;
        if (a.stopped_) {
            m.heldAt[a.crowdIndex_] = here;
            dtVset(live.vel, 0, 0, 0);
        }
    }

    const int steps = std::min(kMaxCrowdSteps, std::max(1, static_cast<int>(std::ceil(dt / kMaxCrowdStep))));
    const float h = dt / steps;
    for (int s = 0; s < steps; ++s) crowd.update(h, nullptr);

    // After the step: held agents back in place, arrivals, the objects follow.
    for (NavMeshAgent* ap : m.agents) {
        NavMeshAgent& a = *ap;
        if (a.crowdIndex_ < 0) continue;
        dtCrowdAgent& ag = *crowd.getEditableAgent(a.crowdIndex_);
        if (a.stopped_) {
            float f[3];
            toFloats(m.heldAt[a.crowdIndex_], f);
            ag.corridor.movePosition(f, m.query.get(), &m.filter);
            dtVcopy(ag.npos, ag.corridor.getPos());
            dtVset(ag.vel, 0, 0, 0);
            dtVset(ag.nvel, 0, 0, 0);
        }
        if (a.wantsPath_ && !a.arrived_ && !a.destinationChanged_ && ag.targetState == DT_CROWDAGENT_TARGET_VALID) {
            bool endKnown = false;
            const float left = Impl::pathLength(ag, endKnown);
            const float reach = std::max(a.stoppingDistance, 0.f) + kArriveTolerance;
            if (endKnown && left <= reach) {
                const Vec3 here = toVec(ag.npos);
                const bool stale = flatDistance(here, a.destination_) > reach && glm::distance(a.destination_, a.requested_) > 0.01f;
                if (stale) {
                    // The destination moved on since the path was made: catch up rather than stop.
                    if (!adjust(a, ag, a.destination_)) request(a, ag, a.destination_);
                } else {
                    crowd.resetMoveTarget(a.crowdIndex_);
                    dtVset(ag.vel, 0, 0, 0);
                    dtVset(ag.nvel, 0, 0, 0);
                    dtVset(ag.dvel, 0, 0, 0);
                    a.arrived_ = true;
                    a.arrivedFor_ = a.destination_;
                }
            }
        }

        const Vec3 np = toVec(ag.npos);
        if (np != a.placed_) {
            a.object().setPosition(np);
            a.placed_ = np;
        }
        const Vec3 v = toVec(ag.vel);
        if (v.x * v.x + v.z * v.z > 0.01f && a.angularSpeed > 0) {
            // Turn about the vertical toward the walk, at most angularSpeed.
            Object& o = a.object();
            const Quat q = o.rotation();
            const Vec3 f = q * vec::forward;
            const float turn = std::atan2(f.z * v.x - f.x * v.z, f.x * v.x + f.z * v.z);
            const float maxTurn = glm::radians(a.angularSpeed) * dt;
            if (std::abs(turn) > 1e-4f) o.setRotation(glm::angleAxis(std::clamp(turn, -maxTurn, maxTurn), vec::up) * q);
        }
    }
    m.stats.lastUpdateMilliseconds = millisecondsSince(t0);
}

void NavigationSystem::render() {
    if (!DebugDraw::enabled() || !impl_->mesh) return;
    drawMeshLines(*impl_->mesh);
    for (NavMeshAgent* a : impl_->agents) {
        if (a->crowdIndex_ < 0) continue;
        std::vector<Vec3> path = corners(*a);
        path.insert(path.begin(), a->placed_);
        drawPathLines(path);
    }
}

}  // namespace engine::nav
