// 2,000 dynamic capsules (unit-sized bodies) dropped onto a ground plane: milliseconds per
// physics step while they fall and land, and once they have settled. Goal: under 4 ms per
// step on one core.
//
//   build/bench_physics_capsules [capsules]
//   VEXHOLD_BULLET_COLLISION=1 with Bullet's own broadphase and capsule-box test in place of ours
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"

using namespace engine;

namespace {

struct Figures {
    double mean = 0, median = 0, worst = 0;
};

Figures summarise(std::vector<double> ms) {
    Figures f;
    if (ms.empty()) return f;
    f.mean = std::accumulate(ms.begin(), ms.end(), 0.0) / double(ms.size());
    std::sort(ms.begin(), ms.end());
    f.median = ms[ms.size() / 2];
    f.worst = ms.back();
    return f;
}

// Runs `n` frames of one physics step each and times each step.
std::vector<double> timeSteps(World& world, int n) {
    std::vector<double> ms;
    ms.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        world.frame(Clock::fixedDelta);
        const auto t1 = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    return ms;
}

void print(const char* phase, const Figures& f, const physics::PhysicsSystem& p) {
    const auto s = p.stats();
    std::printf("%-28s mean %6.3f ms   median %6.3f ms   worst %6.3f ms   (%d of %d asleep)\n", phase, f.mean, f.median,
                f.worst, s.sleepingBodies, s.dynamicBodies);
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
    log::setConsole(false);
    World world;
    physics::PhysicsSystem& physics = physics::ensurePhysics(world);

    Object& ground = world.createObject("Ground");
    ground.setPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>().setSize({400, 1, 400});

    // A square of unit-sized capsules 2 apart, a little tilted, in three staggered heights.
    const int side = int(std::ceil(std::sqrt(double(count))));
    for (int i = 0; i < count; ++i) {
        Object& o = world.createObject("Capsule");
        const float x = (float(i % side) - side * 0.5f) * 2;
        const float z = (float(i / side) - side * 0.5f) * 2;
        o.setPosition({x, 4.0f + float(i % 3) * 1.5f, z});
        o.setEulerAngles({4 + float(i % 7) * 3, float(i % 11) * 30, 0});
        auto& c = o.addComponent<CapsuleCollider>();
        c.setRadius(0.35f);
        c.setHeight(1.8f);
        o.addComponent<Rigidbody>().mass = 70;
    }

    std::printf("%d dynamic capsules on a ground plane, one physics step of %.0f ms per frame\n", count,
                Clock::fixedDelta * 1000);
    print("first step (all join)", summarise(timeSteps(world, 1)), physics);
    print("falling (1 s)", summarise(timeSteps(world, 49)), physics);
    print("landing and toppling (2 s)", summarise(timeSteps(world, 100)), physics);
    // Let them come to rest, then measure the calm.
    int waited = 0;
    while (waited < 3000 && physics.stats().sleepingBodies < physics.stats().dynamicBodies) {
        world.frame(Clock::fixedDelta);
        ++waited;
    }
    std::printf("settling took %d more steps\n", waited);
    print("settled (4 s)", summarise(timeSteps(world, 200)), physics);
    return 0;
}
