#pragma once
// The navigation system: bakes the walkable mesh from every NavSource when a scene has
// loaded, and moves every enabled NavMeshAgent over it with a DetourCrowd, once per
// frame on game time (a time scale of 0 holds every agent).
//
// In the game, engine::nav::install(App&) creates it. On a bare world (tests,
// benchmarks) make one that lives as long as the world is used:
//
//   engine::World world;
//   engine::nav::NavigationSystem navigation(world);
//   ... create ground (NavMeshSource or static colliders) ...
//   navigation.rebuild();   // scenes loaded by name bake by themselves
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/nav/nav_settings.h"

namespace engine {
class NavMeshAgent;
}

namespace engine::nav {

struct NavStats {
    int polygons = 0;
    int tiles = 0;
    double bakeMilliseconds = 0;
    int agentsOnMesh = 0;
    uint64_t pathRequests = 0;       // full path searches asked of the crowd
    uint64_t targetAdjustments = 0;  // cheap moves of a walking agent's target
    double lastUpdateMilliseconds = 0;
    double lastCrowdMilliseconds = 0;  // of which DetourCrowd's own update
    int crowdCapacity = 0;             // agents the crowd has room for now
    int refusedAgents = 0;             // agents turned away by a full crowd, ever
};

class NavigationSystem : public System {
public:
    explicit NavigationSystem(World& world, NavSettings settings = {});
    ~NavigationSystem() override;
    NavigationSystem(const NavigationSystem&) = delete;
    NavigationSystem& operator=(const NavigationSystem&) = delete;

    // The system plugged into `world`, or null.
    static NavigationSystem* of(const World& world) { return world.system<NavigationSystem>(); }

    // Bakes the mesh now from the active sources and puts every enabled agent back on it.
    // False (with an error line) when nothing walkable was found; the old mesh is gone then.
    bool rebuild();
    // Drops the mesh; agents stand where they are until the next bake.
    void clear();
    bool hasMesh() const;
    const NavStats& stats() const;
    const NavSettings& settings() const;
    // Used from the next rebuild on.
    void setSettings(const NavSettings& s);

    // The mesh point nearest `p` within `maxDistance` (sideways and up or down).
    bool nearestPoint(const Vec3& p, float maxDistance, Vec3& out) const;
    // The corners of the shortest path (start and end included); false when there is
    // no mesh near either point. The path ends at the reachable point nearest `to`.
    bool findPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) const;
    // Every polygon of the mesh, as its outline.
    void forEachPolygon(const std::function<void(const std::vector<Vec3>&)>& fn) const;

    void sceneUnloaded() override;
    void sceneLoaded() override;
    void frameUpdate(float dt) override;
    void render() override;

private:
    friend class engine::NavMeshAgent;
    struct Impl;

    void addAgent(NavMeshAgent& a);
    void removeAgent(NavMeshAgent& a);
    bool join(NavMeshAgent& a);
    void leave(NavMeshAgent& a);
    bool warp(NavMeshAgent& a, const Vec3& position);
    // Follows a move of the agent's object by other code.
    void followObject(NavMeshAgent& a);
    void resetPath(NavMeshAgent& a);
    Vec3 velocity(const NavMeshAgent& a) const;
    float remainingDistance(const NavMeshAgent& a) const;
    bool onMesh(const NavMeshAgent& a) const;
    bool pathActive(const NavMeshAgent& a) const;
    std::vector<Vec3> corners(const NavMeshAgent& a) const;

    World& world_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine::nav
