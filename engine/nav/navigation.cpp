#include "engine/nav/navigation.h"

#include "engine/core/log.h"
#include "engine/nav/nav_debug_lines.h"
#include "engine/nav/nav_gather.h"
#include "engine/nav/detail/nav_system_state.h"
#include "engine/core/debug_draw.h"

namespace engine::nav {

NavigationSystem::NavigationSystem(World& world, NavSettings settings) : world_(world), impl_(std::make_unique<Impl>()) {
    impl_->settings = settings;
    world_.addSystem(this);
    // Agents enabled before the system existed join it now.
    for (NavMeshAgent* a : world_.findObjectsOfType<NavMeshAgent>())
        if (a->isActiveAndEnabled() && a->listIndex_ < 0) addAgent(*a);
}

// Agents can outlive the system, so each is detached by hand; otherwise its system_ would dangle.
// Slots need no leave(), because the crowd goes with impl_.
NavigationSystem::~NavigationSystem() {
    world_.removeSystem(this);
    for (NavMeshAgent* a : impl_->agents) {
        a->crowdIndex_ = -1;
        a->listIndex_ = -1;
        a->system_ = nullptr;
    }
}

bool NavigationSystem::hasMesh() const { return impl_->crowd != nullptr; }
const NavStats& NavigationSystem::stats() const { return impl_->stats; }
const NavSettings& NavigationSystem::settings() const { return impl_->settings; }
// The present mesh and crowd keep the values they were built with, but join(), warp() and
// findPath() take their search radius from agentHeight at their next call.
void NavigationSystem::setSettings(const NavSettings& s) { impl_->settings = s; }

// ---------------------------------------------------------------- the bake

void NavigationSystem::clear() {
    for (NavMeshAgent* a : impl_->agents)
        if (a->crowdIndex_ >= 0) leave(*a);
    impl_->crowd.reset();
    impl_->query.reset();
    impl_->mesh.reset();
    impl_->heldAt.clear();
    impl_->addedFrom.clear();
    impl_->addedAt.clear();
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
    constexpr int kCrowdLimit = kCrowdCapacityLimit;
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
    m.capacity = maxAgents;
    m.stats.crowdCapacity = maxAgents;
    m.heldAt.assign(maxAgents, Vec3(0));
    m.addedFrom.assign(maxAgents, Vec3(0));
    m.addedAt.assign(maxAgents, Vec3(0));
    m.stats.polygons = report.polygons;
    m.stats.tiles = report.tiles;
    m.stats.bakeMilliseconds = millisecondsSince(t0);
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
    if (!anySource(world_)) {
        clear();
        return;
    }
    rebuild();
}

// ---------------------------------------------------------------- agents joining and leaving

void NavigationSystem::addAgent(NavMeshAgent& a) {
    if (a.listIndex_ >= 0) return;
    a.listIndex_ = static_cast<int>(impl_->agents.add(&a, &a.object()));
    a.system_ = this;
    // The list holds its own copy of these two fields so that the frame walks need not read the
    // component. From here on setCrowdIndex() and setWalkingOnMesh() write both.
    AgentWalkState& w = impl_->agents.state(a.listIndex_);
    w.crowdIndex = a.crowdIndex_;
    w.walkingOnMesh = a.walkingOnMesh_;
    a.joinTried_ = false;
    a.arrived_ = false;
    if (impl_->crowd) join(a);
}

void NavigationSystem::removeAgent(NavMeshAgent& a) {
    // Leaves first, while listIndex_ still leads setCrowdIndex() to this agent's list entry.
    if (a.crowdIndex_ >= 0) leave(a);
    if (a.listIndex_ >= 0) {
        const int i = a.listIndex_;
        // The list may fill the gap with another agent, which must then learn its new place.
        if (NavMeshAgent* moved = impl_->agents.removeAt(i)) moved->listIndex_ = i;
        a.listIndex_ = -1;
        a.system_ = nullptr;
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
    int idx = m.addToCrowd(onMesh, p);
    // A battle larger than the crowd makes the crowd larger.
    if (idx < 0 && m.growCrowd()) idx = m.addToCrowd(onMesh, p);
    if (idx < 0) {
        if (!a.joinTried_) m.stats.refusedAgents++;
        if (!a.joinTried_)
            log::error(fmt::format("NavMeshAgent on \"{}\": the crowd is full ({} agents); the agent does not move", where(a),
                                   m.capacity));
        a.joinTried_ = true;
        return false;
    }
    m.setCrowdIndex(a, idx);
    m.setWalkingOnMesh(a, m.crowd->getAgent(idx)->state == DT_CROWDAGENT_STATE_WALKING);
    a.joinTried_ = false;
    m.stats.agentsOnMesh++;
    a.object().setPosition(onMesh);
    m.agents.state(a.listIndex_).placed = onMesh;
    a.arrived_ = false;
    a.adjustments_ = 0;
    if (a.wantsPath_) a.destinationChanged_ = true;
    return true;
}

void NavigationSystem::leave(NavMeshAgent& a) {
    Impl& m = *impl_;
    if (a.crowdIndex_ < 0) return;
    if (m.crowd) m.crowd->removeAgent(a.crowdIndex_);
    m.setCrowdIndex(a, -1);
    m.stats.agentsOnMesh--;
}

// A non-finite position changes nothing. Any other call drops the current destination, even when
// no mesh is found near the position and the agent keeps its slot and place.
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
    // join() starts from the object's position, so the object has to be moved first.
    a.object().setPosition(onMesh);
    a.joinTried_ = false;
    return join(a);
}

void NavigationSystem::resetPath(NavMeshAgent& a) {
    a.wantsPath_ = false;
    a.destinationChanged_ = false;
    a.arrived_ = false;
    // Clearing the fields alone would leave the crowd steering to its old target.
    if (impl_->agentOf(a)) impl_->crowd->resetMoveTarget(a.crowdIndex_);
}

// ---------------------------------------------------------------- agent queries

Vec3 NavigationSystem::velocity(const NavMeshAgent& a) const {
    const dtCrowdAgent* ag = impl_->agentOf(a);
    return ag ? toVec(ag->vel) : Vec3(0);
}

bool NavigationSystem::onMesh(const NavMeshAgent& a) const {
    // Only joining and the crowd's update change the state; kept so that agents asked
    // every step need not be read from the crowd.
    return a.crowdIndex_ >= 0 && impl_->crowd && a.walkingOnMesh_;
}

bool NavigationSystem::pathActive(const NavMeshAgent& a) const {
    const dtCrowdAgent* ag = impl_->agentOf(a);
    if (!ag || !a.wantsPath_ || a.arrived_) return false;
    // A destination not yet handed to the crowd already counts as an active path.
    return a.destinationChanged_ || Impl::walking(*ag);
}

float NavigationSystem::remainingDistance(const NavMeshAgent& a) const {
    const dtCrowdAgent* ag = impl_->agentOf(a);
    if (!pathActive(a)) return 0;
    // Until the crowd has a valid path, its corners say nothing about this destination, so the
    // straight distance stands in. Height is ignored: from (0, 0, 0) to (3, 5, 4) it is 5.
    if (a.destinationChanged_ || ag->targetState != DT_CROWDAGENT_TARGET_VALID)
        return flatDistance(toVec(ag->npos), a.destination_);
    bool endKnown = false;
    // endKnown is not needed here: pathLength() has already added a straight leg to the target
    // when the corners stop short of it.
    return Impl::pathLength(*ag, endKnown);
}

std::vector<Vec3> NavigationSystem::corners(const NavMeshAgent& a) const {
    std::vector<Vec3> out;
    const dtCrowdAgent* ag = impl_->agentOf(a);
    if (!ag || !pathActive(a) || ag->targetState != DT_CROWDAGENT_TARGET_VALID) return out;
    // The crowd keeps only the next few corners, so a long path is not listed to its end.
    for (int i = 0; i < ag->ncorners; ++i) out.push_back(toVec(&ag->cornerVerts[i * 3]));
    return out;
}

// ---------------------------------------------------------------- mesh queries

bool NavigationSystem::nearestPoint(const Vec3& p, float maxDistance, Vec3& out) const {
    dtPolyRef ref = 0;
    const float d = std::max(maxDistance, 0.01f);
    // The search box finds polygons by their bounds; the point itself must be in reach too.
    Vec3 found;
    // With d = 1, a point 0.9 off in both x and z lies inside the box but is about 1.27 away, so
    // it is refused. `out` is then left untouched.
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
    // Detour also reports success for a partial path, so the last polygon is compared with the
    // goal's below.
    if (dtStatusFailed(m.query->findPath(a, b, fa, fb, &m.filter, path.data(), &npath, kMaxPolys)) || npath == 0) return false;
    // A path that stops short ends at the reachable point nearest the goal.
    if (path[npath - 1] != b) m.query->closestPointOnPoly(path[npath - 1], fb, fb, nullptr);
    constexpr int kMaxCorners = 256;
    std::vector<float> pts(kMaxCorners * 3);
    int n = 0;
    // A route with more than 256 corners is cut there and still counts as found.
    if (dtStatusFailed(m.query->findStraightPath(fa, fb, path.data(), npath, pts.data(), nullptr, nullptr, &n, kMaxCorners)))
        return false;
    for (int i = 0; i < n; ++i) corners.push_back(toVec(&pts[i * 3]));
    return !corners.empty();
}

void NavigationSystem::forEachPolygon(const std::function<void(const std::vector<Vec3>&)>& fn) const {
    if (impl_->mesh) nav::forEachPolygon(*impl_->mesh, fn);
}

void NavigationSystem::render() {
    DebugDraw& lines = DebugDraw::of(world_);
    if (!lines.enabled() || !impl_->mesh) return;
    drawMeshLines(*impl_->mesh, lines);
    for (NavMeshAgent* a : impl_->agents) {
        if (a->crowdIndex_ < 0) continue;
        std::vector<Vec3> path = corners(*a);
        path.insert(path.begin(), impl_->agents.state(a->listIndex_).placed);
        drawPathLines(path, lines);
    }
}

}  // namespace engine::nav
