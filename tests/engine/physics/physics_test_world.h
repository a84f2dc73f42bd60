#pragma once
// A world with physics for the physics tests, and small builders for ground and bodies.
#include <string>

#include "engine/core/clock.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/physics/types.h"
#include "tests/support/test_world.h"

namespace physics_testing {

using engine::BoxCollider;
using engine::Object;
using engine::Rigidbody;
using engine::Vec3;

class PhysicsWorld : public testing_support::WorldTest {
protected:
    PhysicsWorld() : physics(engine::physics::ensurePhysics(world)) { engine::physics::registerTypes(); }

    // A wide box whose top face is at height `top`.
    Object& ground(float top = 0, int layer = 0) {
        Object& o = world.createObject("Ground");
        o.setLayer(layer);
        o.setPosition({0, top - 0.5f, 0});
        auto& c = o.addComponent<BoxCollider>();
        c.setSize({200, 1, 200});
        return o;
    }
    // A box with a collider, and a Rigidbody of `mass` unless mass is 0.
    Object& box(const Vec3& at, const Vec3& size = {1, 1, 1}, float mass = 1, const char* name = "Box") {
        Object& o = world.createObject(name);
        o.setPosition(at);
        o.addComponent<BoxCollider>().setSize(size);
        if (mass > 0) o.addComponent<Rigidbody>().mass = mass;
        return o;
    }
    // Frames of one physics step each.
    void steps(int n) {
        for (int i = 0; i < n; ++i) world.frame(engine::Clock::fixedDelta);
    }
    void seconds(float s) { steps(static_cast<int>(s / engine::Clock::fixedDelta + 0.5f)); }

    engine::physics::PhysicsSystem& physics;
};

// Counts the trigger entries its object receives, and the names of the other objects.
class TriggerLog : public engine::Component {
public:
    int entries = 0;
    std::string others;
    void onTriggerEnter(engine::Component& other) override {
        ++entries;
        others += other.object().name() + ";";
    }
};

}  // namespace physics_testing
