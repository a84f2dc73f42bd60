#pragma once
// A world with navigation for the walkable-mesh and agent tests, and small builders for
// ground, obstacles and agents.
#include <functional>

#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_mesh_source.h"
#include "engine/nav/navigation.h"
#include "tests/support/test_world.h"

namespace nav_testing {

using engine::NavMeshAgent;
using engine::NavMeshSource;
using engine::Object;
using engine::Vec3;

inline float flatDistance(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

class NavWorld : public testing_support::WorldTest {
protected:
    explicit NavWorld(engine::nav::NavSettings settings = {}) : nav(world, settings) {}

    // Walkable ground centred on `at`.
    Object& ground(Vec3 size = {40, 0, 40}, Vec3 at = {0, 0, 0}) { return source("Ground", at, size, false); }
    // A box standing on the ground with its base centre at `base`.
    Object& box(Vec3 base, Vec3 size, bool obstacle = false) {
        return source("Box", base + Vec3(0, size.y * 0.5f, 0), size, obstacle);
    }
    Object& source(const char* name, Vec3 at, Vec3 size, bool obstacle) {
        Object& o = world.createObject(name);
        o.setPosition(at);
        auto& s = o.addComponent<NavMeshSource>();
        s.size = size;
        s.obstacle = obstacle;
        return o;
    }
    NavMeshAgent& agent(Vec3 at, float stoppingDistance = 0, float speed = 3.5f) {
        Object& o = world.createObject("Agent");
        o.setPosition(at);
        auto& a = o.addComponent<NavMeshAgent>();
        a.stoppingDistance = stoppingDistance;
        a.speed = speed;
        return a;
    }
    void bake() { ASSERT_TRUE(nav.rebuild()) << "the bake failed"; }
    void seconds(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }
    // Runs frames until `done` holds; false when `maxSeconds` pass first.
    bool runUntil(const std::function<bool()>& done, float maxSeconds) {
        for (int i = 0; i < static_cast<int>(maxSeconds * 60); ++i) {
            world.frame(1.f / 60.f);
            if (done()) return true;
        }
        return false;
    }

    engine::nav::NavigationSystem nav;
};

}  // namespace nav_testing
