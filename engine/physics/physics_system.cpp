// The physics system: a Bullet world plugged into the frame.
#include "engine/physics/physics_system.h"

#include <chrono>

#include "engine/core/elapsed.h"
#include "engine/physics/collider.h"
#include "engine/physics/detail/bullet_scene.h"
#include "engine/physics/joints.h"
#include "engine/physics/rigidbody.h"
#include "engine/core/debug_draw.h"

namespace engine::physics {

// Plugs a BulletScene into a World's frame. Construction registers the system and takes in live
// components; after that fixedStep advances and times the scene, and render draws it while debug
// drawing is on. Gravity, ray casts and stats pass straight through to the scene. ensurePhysics
// reuses a world's system or makes one that the world then owns.
PhysicsSystem::PhysicsSystem(World& world) : world_(world), scene_(std::make_unique<detail::BulletScene>(world)) {
    world_.addSystem(this);
    // Whatever is live already joins: bodies and colliders first, then the joints between them.
    std::vector<Handle<Joint>> joints;
    world_.forEachObject([&](Object& o) {
        for (size_t i = 0; i < o.components().size(); ++i) {
            Component* c = o.components()[i].get();
            // Disabled components are skipped here; a joint among them joins through its own
            // onEnable later.
            if (!c->isActiveAndEnabled()) continue;
            if (auto* col = dynamic_cast<Collider*>(c)) scene_->add(*col);
            if (auto* rb = dynamic_cast<Rigidbody*>(c)) scene_->add(*rb);
            // Joints wait until the whole world has been walked, since a connected body may sit on
            // an object visited later. They are held as handles and tested again before use.
            if (auto* j = dynamic_cast<Joint*>(c)) joints.emplace_back(j);
        }
    });
    for (auto& j : joints)
        if (j) scene_->add(*j);
}

PhysicsSystem::~PhysicsSystem() {
    // Leaving the world comes first, so the world no longer lists a system whose scene is gone.
    world_.removeSystem(this);
    scene_.reset();
}

PhysicsSystem* PhysicsSystem::of(const World& world) { return world.system<PhysicsSystem>(); }

void PhysicsSystem::fixedStep(float dt) {
    const auto t0 = std::chrono::steady_clock::now();
    scene_->step(dt);
    // The time covers the scene step alone. Both figures are replaced at each step, so lastStep()
    // holds no running total.
    lastStep_.milliseconds = millisecondsSince(t0);
    lastStep_.movedBodies = scene_->lastMovedBodies();
}

void PhysicsSystem::render() {
    if (DebugDraw::of(world_).enabled()) scene_->drawDebug();
}

Vec3 PhysicsSystem::gravity() const { return scene_->gravity(); }

void PhysicsSystem::setGravity(const Vec3& g) { scene_->setGravity(g); }

bool PhysicsSystem::raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                            LayerMask layerMask, QueryTriggers triggers) const {
    return scene_->raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> PhysicsSystem::raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                  LayerMask layerMask, QueryTriggers triggers) const {
    return scene_->raycastAll(origin, direction, maxDistance, layerMask, triggers);
}

PhysicsSystem::Stats PhysicsSystem::stats() const { return scene_->stats(); }

PhysicsSystem& ensurePhysics(World& world) {
    if (PhysicsSystem* p = PhysicsSystem::of(world)) return *p;
    auto made = std::make_unique<PhysicsSystem>(world);
    // The reference is taken before the pointer is moved away. It stays good because the move
    // hands over ownership without relocating the system.
    PhysicsSystem& ref = *made;
    world.keepSystem(std::move(made));
    return ref;
}

}  // namespace engine::physics
