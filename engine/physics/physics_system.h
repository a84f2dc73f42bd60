#pragma once
// The physics system: one Bullet world per engine World. Each physics step it moves
// kinematic bodies and static colliders to their objects, runs one Bullet step, writes
// dynamic bodies back to their objects and then reports new trigger contacts.
//
// In the game, install(App&) makes it. Tests and tools make it on a bare world with
// ensurePhysics(world), or own one:  engine::physics::PhysicsSystem physics{world};
#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/raycast.h"

namespace engine::physics {

namespace detail {
class BulletScene;
}

class PhysicsSystem final : public System {
public:
    // Joins `world` and takes in the colliders, bodies and joints already live in it.
    explicit PhysicsSystem(World& world);
    ~PhysicsSystem() override;
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    // The physics of `world`, or null.
    static PhysicsSystem* of(const World& world);

    int priority() const override { return -100; }
    void fixedStep(float dt) override;
    void render() override;

    Vec3 gravity() const;
    void setGravity(const Vec3& g);

    bool raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance = kInfinity,
                 LayerMask layerMask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::Ignore) const;
    std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                                       LayerMask layerMask = kDefaultRaycastLayers,
                                       QueryTriggers triggers = QueryTriggers::Ignore) const;

    // Collision objects in the Bullet world and how many of the moving ones sleep.
    struct Stats {
        int collisionObjects = 0;
        int dynamicBodies = 0;
        int sleepingBodies = 0;
        int joints = 0;
        int triggerContacts = 0;  // trigger pairs touching after the last step
    };
    Stats stats() const;
    // The last physics step: how long it took, and how many bodies the solver moved in it.
    struct StepFigures {
        double milliseconds = 0;
        int movedBodies = 0;
    };
    const StepFigures& lastStep() const { return lastStep_; }

    World& world() const { return world_; }
    detail::BulletScene& scene() const { return *scene_; }

private:
    World& world_;
    std::unique_ptr<detail::BulletScene> scene_;
    StepFigures lastStep_;
};

// The physics of `world`, made (and owned by the world) when it has none.
PhysicsSystem& ensurePhysics(World& world);

// Registers the physics component types; install(App&) adds the system to the app's world.
void registerTypes();

}  // namespace engine::physics
