// The crowd under a big battle's load: 2,000 agents on a 200 x 200 field with obstacles,
// chasing targets that keep moving (they set their destination every physics step, as
// units do). Prints the bake time and the milliseconds per crowd update.
//
//   build/bench_nav_crowd [agents] [updates]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_mesh_source.h"
#include "engine/nav/navigation.h"

using namespace engine;

namespace {

// A target walking round a circle at a steady speed.
class CircleWalker : public Component {
public:
    Vec3 center{0};
    float radius = 10, speed = 2.5f, angle = 0;
    void update() override {
        angle += speed / radius * gameClock().deltaTime;
        object().setPosition(center + Vec3(std::cos(angle), 0, std::sin(angle)) * radius);
    }
};

// Sets the agent's destination to its target every physics step.
class Chaser : public Component {
public:
    Handle<Object> target;
    NavMeshAgent* agent = nullptr;
    void start() override { agent = getComponent<NavMeshAgent>(); }
    void fixedUpdate() override {
        if (!target || !agent) return;
        agent->setStopped(false);
        agent->setDestination(target->position());
    }
};

struct Figures {
    double meanMs = 0, maxMs = 0, frameMeanMs = 0;
    int onMesh = 0;
    uint64_t requests = 0, adjustments = 0;
};

void buildField(World& world) {
    Object& ground = world.createObject("Ground");
    ground.addComponent<NavMeshSource>().size = {200, 0, 200};
    // Rocks and walls in a loose grid across the middle of the field.
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) {
            Object& rock = world.createObject("Rock");
            rock.setPosition({-62.5f + i * 25.f, 1, -62.5f + j * 25.f});
            rock.setEulerAngles({0, static_cast<float>((i * 37 + j * 23) % 90), 0});
            auto& s = rock.addComponent<NavMeshSource>();
            s.size = (i + j) % 3 == 0 ? Vec3(8, 2, 1) : Vec3(3, 2, 3);
        }
}

Figures run(World& world, nav::NavigationSystem& nav, int updates) {
    Figures f;
    // Warm-up: the first searches of every agent come in one burst at the start.
    for (int i = 0; i < 60; ++i) world.frame(1.f / 60.f);
    const uint64_t req0 = nav.stats().pathRequests, adj0 = nav.stats().targetAdjustments;
    double sum = 0, frameSum = 0;
    for (int i = 0; i < updates; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        world.frame(1.f / 60.f);
        frameSum += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        const double ms = nav.stats().lastUpdateMilliseconds;
        sum += ms;
        f.maxMs = std::max(f.maxMs, ms);
    }
    f.meanMs = sum / updates;
    f.frameMeanMs = frameSum / updates;
    f.onMesh = nav.stats().agentsOnMesh;
    f.requests = nav.stats().pathRequests - req0;
    f.adjustments = nav.stats().targetAdjustments - adj0;
    return f;
}

NavMeshAgent& makeAgent(World& world, const Vec3& at, Object& target) {
    Object& o = world.createObject("Unit");
    o.setPosition(at);
    auto& a = o.addComponent<NavMeshAgent>();
    a.stoppingDistance = 1.5f;
    a.speed = 3.5f;
    o.addComponent<Chaser>().target = target;
    return a;
}

void print(const char* what, int agents, int updates, const Figures& f) {
    std::printf("%-34s %5d agents (%d on the mesh): %.3f ms per crowd update (mean of %d, max %.3f); %.3f ms per frame; "
                "%.1f path searches and %.1f target slides per update\n",
                what, agents, f.onMesh, f.meanMs, updates, f.maxMs, f.frameMeanMs, double(f.requests) / updates,
                double(f.adjustments) / updates);
}

}  // namespace

int main(int argc, char** argv) {
    const int agents = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
    const int updates = argc > 2 ? std::max(1, std::atoi(argv[2])) : 400;
    log::setConsole(false);
    log::Capture errors;

    double bakeMs = 0;
    int polygons = 0, tiles = 0;
    {
        // Chasers spread over the field, ten to each of 200 targets walking in circles.
        World world;
        nav::NavigationSystem nav(world);
        buildField(world);
        const auto t0 = std::chrono::steady_clock::now();
        if (!nav.rebuild()) {
            std::fprintf(stderr, "the bake failed\n");
            return 1;
        }
        bakeMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        polygons = nav.stats().polygons;
        tiles = nav.stats().tiles;

        Random& rng = world.random();
        std::vector<Object*> targets;
        for (int k = 0; k < 200; ++k) {
            Object& t = world.createObject("Target");
            auto& w = t.addComponent<CircleWalker>();
            w.center = {rng.range(-70.f, 70.f), 0, rng.range(-70.f, 70.f)};
            w.radius = rng.range(8.f, 25.f);
            w.angle = rng.range(0.f, 6.28f);
            w.speed = rng.range(1.5f, 3.f);
            targets.push_back(&t);
        }
        for (int i = 0; i < agents; ++i)
            makeAgent(world, {rng.range(-95.f, 95.f), 0, rng.range(-95.f, 95.f)}, *targets[i % targets.size()]);
        std::printf("Bake of the 200 x 200 m field: %.1f ms, %d polygons in %d tiles\n", bakeMs, polygons, tiles);
        print("Chasing 200 targets on circles:", agents, updates, run(world, nav, updates));
    }
    {
        // Two armies charge each other, every unit chasing one enemy.
        World world;
        nav::NavigationSystem nav(world);
        buildField(world);
        nav.rebuild();
        const int half = agents / 2;
        std::vector<NavMeshAgent*> left, right;
        std::vector<Object*> placeholders;
        Object& nowhere = world.createObject("Nowhere");
        // Formations on the 2 m lattice units are placed on.
        for (int i = 0; i < half; ++i) {
            const float z = -49 + (i % 50) * 2.f, dx = (i / 50) * 2.f;
            left.push_back(&makeAgent(world, {-90 + dx, 0, z}, nowhere));
            right.push_back(&makeAgent(world, {90 - dx, 0, z}, nowhere));
        }
        for (int i = 0; i < half; ++i) {
            left[i]->getComponent<Chaser>()->target = right[(i * 7) % half]->object();
            right[i]->getComponent<Chaser>()->target = left[(i * 13) % half]->object();
        }
        print("Two armies charging each other:", half * 2, updates, run(world, nav, updates));
    }
    // Agents past the crowd's room (4,096) are refused with one line each.
    const size_t refused = errors.count("the crowd is full");
    if (refused) std::printf("%zu agents found the crowd full and stood still\n", refused);
    return 0;
}
