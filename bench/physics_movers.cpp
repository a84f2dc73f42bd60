// Unit-sized static capsules moved by code every step, as the crowd moves a battle's units:
// milliseconds per physics step, and the share of moved colliders. Each mover has a few
// child objects, as units have body parts, so that objects lie over the heap as in a battle.
//
//   build/bench_physics_movers [movers] [steps]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"

using namespace engine;

namespace {

struct Mover {
    Object* object;
    float heading;
    float turn;  // radians per step
};

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 8000;
    const int steps = argc > 2 ? std::max(10, std::atoi(argv[2])) : 500;
    log::setConsole(false);
    World world;
    physics::PhysicsSystem& physics = physics::ensurePhysics(world);

    Object& ground = world.createObject("Ground");
    ground.setPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>().setSize({600, 1, 600});

    // One block, a metre and a half apart: neighbours' bounds overlap now and then.
    const int side = int(std::ceil(std::sqrt(double(count))));
    std::vector<Mover> movers;
    movers.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        Object& o = world.createObject("Mover");
        for (int part = 0; part < 6; ++part) world.createObject("Part", &o).setLocalPosition({0, 0.3f * float(part), 0});
        const float x = (float(i % side) - side * 0.5f) * 1.5f;
        const float z = (float(i / side) - side * 0.5f) * 1.5f;
        o.setPosition({x, 0, z});
        auto& c = o.addComponent<CapsuleCollider>();
        c.setCenter({0, 0.95f, 0});
        c.setRadius(0.35f);
        c.setHeight(1.9f);
        movers.push_back({&o, float(i % 17) * 0.37f, (float(i % 5) - 2) * 0.01f});
    }
    world.frame(Clock::fixedDelta);

    // Three in four move each step, the rest stand (fighting, or waiting).
    std::vector<double> ms;
    ms.reserve(size_t(steps));
    const float speed = 3.5f * Clock::fixedDelta;
    for (int s = 0; s < steps; ++s) {
        for (size_t i = 0; i < movers.size(); ++i) {
            Mover& m = movers[i];
            if ((i + size_t(s) / 25) % 4 == 0) continue;
            m.heading += m.turn;
            const Vec3 dir(std::sin(m.heading), 0, std::cos(m.heading));
            m.object->setPositionAndRotation(m.object->position() + dir * speed, glm::angleAxis(m.heading, vec::up));
        }
        const auto t0 = std::chrono::steady_clock::now();
        physics.fixedStep(Clock::fixedDelta);
        const auto t1 = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%d static capsules, three in four moved by code each step: physics step median %.3f ms, worst %.3f ms\n",
                count, ms[ms.size() / 2], ms.back());
    return 0;
}
