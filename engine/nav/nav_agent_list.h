#pragma once
// The navigation system's list of enabled agents, with what its per-frame walks read of
// each kept beside it in one dense array, so that the walk after the crowd's update goes
// through thousands of agents without reading their components.
#include <cstddef>
#include <vector>

#include "engine/core/math.h"

namespace engine {
class NavMeshAgent;
class Object;
}  // namespace engine

namespace engine::nav {

struct AgentWalkState {
    Object* object = nullptr;
    int crowdIndex = -1;      // as the agent's own, -1 when off the mesh
    Vec3 placed{0};           // where the system last put the object
    bool walkingOnMesh = false;  // as the agent's own, which is written only when it changes
    // Filled by the walk before the crowd's update for the walk after it (nothing else
    // runs in between that could change them).
    bool stopped = false;
    bool seeksArrival = false;  // has a destination it has not reached, and no newer one
    bool lifted = false;
    float reach = 0;            // stopping distance and the arrival tolerance
    float angularSpeed = 0;
};

class AgentList {
public:
    size_t size() const { return agents_.size(); }
    bool empty() const { return agents_.empty(); }
    NavMeshAgent* operator[](size_t i) const { return agents_[i]; }
    AgentWalkState& state(size_t i) { return states_[i]; }
    const AgentWalkState& state(size_t i) const { return states_[i]; }
    auto begin() const { return agents_.begin(); }
    auto end() const { return agents_.end(); }

    // Appends `a`, whose component lives on `object`; returns its place.
    size_t add(NavMeshAgent* a, Object* object) {
        agents_.push_back(a);
        states_.push_back({});
        states_.back().object = object;
        return agents_.size() - 1;
    }
    // Takes out the entry at `i` by moving the last one into its place. Returns the agent
    // now at `i` (whose place changed), or null when `i` was the last.
    NavMeshAgent* removeAt(size_t i) {
        const size_t last = agents_.size() - 1;
        NavMeshAgent* moved = nullptr;
        if (i != last) {
            agents_[i] = agents_[last];
            states_[i] = states_[last];
            moved = agents_[i];
        }
        agents_.pop_back();
        states_.pop_back();
        return moved;
    }

private:
    std::vector<NavMeshAgent*> agents_;
    std::vector<AgentWalkState> states_;  // one per agent, at the same place
};

}  // namespace engine::nav
