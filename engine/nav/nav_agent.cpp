#include "engine/nav/nav_agent.h"

#include "engine/content/registry.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/nav/navigation.h"

namespace engine {

// Prefers the system that already lists this agent and asks the world otherwise; null when the
// object has no world or the world has no system.
nav::NavigationSystem* NavMeshAgent::navigation() const {
    if (system_) return system_;
    World* w = object().world();
    return w ? nav::NavigationSystem::of(*w) : nullptr;
}

// Searches no path here. The target is stored even when the result is false.
bool NavMeshAgent::setDestination(const Vec3& target) {
    destination_ = target;
    wantsPath_ = true;
    destinationChanged_ = true;
    return isOnNavMesh();
}

// An agent that has arrived still answers with its target, not its position.
Vec3 NavMeshAgent::destination() const { return wantsPath_ || arrived_ ? destination_ : object().position(); }

Vec3 NavMeshAgent::velocity() const {
    auto* n = navigation();
    return n ? n->velocity(*this) : Vec3(0);
}

float NavMeshAgent::remainingDistance() const {
    auto* n = navigation();
    return n ? n->remainingDistance(*this) : 0.f;
}

bool NavMeshAgent::hasPath() const {
    auto* n = navigation();
    return n && n->pathActive(*this);
}

bool NavMeshAgent::isOnNavMesh() const {
    auto* n = navigation();
    return n && n->onMesh(*this);
}

bool NavMeshAgent::warp(const Vec3& position) {
    auto* n = navigation();
    return n && n->warp(*this, position);
}

// With no system to do it, the flags are cleared here so that no old destination lingers.
void NavMeshAgent::resetPath() {
    if (auto* n = navigation())
        n->resetPath(*this);
    else
        wantsPath_ = arrived_ = destinationChanged_ = false;
}

std::vector<Vec3> NavMeshAgent::pathCorners() const {
    auto* n = navigation();
    return n ? n->corners(*this) : std::vector<Vec3>{};
}

void NavMeshAgent::onEnable() {
    if (auto* n = navigation()) n->addAgent(*this);
}

void NavMeshAgent::onDisable() {
    if (auto* n = navigation())
        n->removeAgent(*this);
    else
        wantsPath_ = arrived_ = destinationChanged_ = false;
}

void NavMeshAgent::onDestroy() {
    // Disabling already took it off the crowd; this covers a system added in between.
    if (listIndex_ >= 0)
        if (auto* n = navigation()) n->removeAgent(*this);
}

void NavMeshAgent::reflect(TypeBuilder<NavMeshAgent>& t) {
    t.field("speed", &NavMeshAgent::speed, NumberRange::nonNegative(1000))
        .field("acceleration", &NavMeshAgent::acceleration, NumberRange::nonNegative(1e4))
        .field("angularSpeed", &NavMeshAgent::angularSpeed)
        .field("radius", &NavMeshAgent::radius, NumberRange::positive(100))
        .field("height", &NavMeshAgent::height, NumberRange::positive(100))
        .field("stoppingDistance", &NavMeshAgent::stoppingDistance, NumberRange::nonNegative(1e4))
        .field("autoBraking", &NavMeshAgent::autoBraking)
        .field("isStopped", &NavMeshAgent::stopped_)
        .method("resetPath", &NavMeshAgent::resetPath);
}

}  // namespace engine
