#pragma once
// An agent that walks its object over the walkable mesh, steering around other agents.
// Registered as "NavMeshAgent":
//
//   {"type": "NavMeshAgent", "speed": 3.5, "acceleration": 8, "angularSpeed": 120,
//    "radius": 0.5, "height": 2, "stoppingDistance": 1.5, "autoBraking": true,
//    "isStopped": false}
//
// Enabling puts the agent on the nearest point of the mesh; disabling takes it off and
// leaves the object where it stands. While enabled the navigation system moves the
// object every frame (on game time) and turns it toward where it walks. Fields may be
// changed at any time; the crowd picks them up on the next frame.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

template <class T>
class TypeBuilder;
namespace nav {
class NavigationSystem;
}

// Aligned so that what the navigation system reads every frame, the fields up to
// `arrivedFor_`, takes the component's first two cache lines.
class alignas(64) NavMeshAgent final : public Component {
public:
    float speed = 3.5f;          // top speed, units per second
    float acceleration = 8.f;    // units per second squared
    float angularSpeed = 120.f;  // how fast the object turns toward its walk, degrees per second
    float radius = 0.5f;         // how much room it keeps from other agents
    float height = 2.f;
    float stoppingDistance = 0;  // arrives once the end of its path is this near
    bool autoBraking = true;     // slows down before arriving rather than stopping dead

    // Walks to the point of the mesh nearest `target`. Calling it again with a point
    // that moved only a little is cheap, so chasers may call it every physics step.
    // False when the agent is not on the mesh (the destination is kept for when it is).
    bool setDestination(const Vec3& target);
    // The destination last set, or the agent's own position when it has none.
    Vec3 destination() const;
    // A stopped agent keeps its path but holds still until released.
    bool isStopped() const { return stopped_; }
    void setStopped(bool stopped) { stopped_ = stopped; }
    Vec3 velocity() const;
    // Along the path to its end; 0 with no path.
    float remainingDistance() const;
    // Walking somewhere (a path, or one being searched for), not yet arrived.
    bool hasPath() const;
    bool isOnNavMesh() const;
    // Moves the agent (and its object) to the mesh point nearest `position`, dropping its path.
    bool warp(const Vec3& position);
    void resetPath();
    // The next corners of the path (up to four, the last may be its end), for debugging.
    std::vector<Vec3> pathCorners() const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    static void reflect(TypeBuilder<NavMeshAgent>& t);

private:
    friend class nav::NavigationSystem;
    nav::NavigationSystem* navigation() const;

    bool stopped_ = false;

    // Kept by the navigation system.
    bool joinTried_ = false;    // a failure to join was reported already
    bool wantsPath_ = false;    // a destination is set and not yet reached
    nav::NavigationSystem* system_ = nullptr;  // the system listing it, while it does
    int crowdIndex_ = -1;       // slot in the crowd, -1 when off the mesh
    int listIndex_ = -1;        // place in the system's list of enabled agents
    bool walkingOnMesh_ = false;  // the crowd's state of it after its last update (or joining)
    bool destinationChanged_ = false;
    bool arrived_ = false;
    bool requestFailed_ = false;  // reported once until a request succeeds
    int adjustments_ = 0;       // cheap target moves since the last full path search
    Vec3 destination_{0};
    Vec3 requested_{0};         // the target the crowd walks to
    Vec3 arrivedFor_{0};        // the destination reached last
    bool lifted_ = false;       // other code (a blow, physics) holds the object above the mesh
    float liftedIdle_ = 0;      // seconds since other code last moved the lifted object
};

}  // namespace engine
