// Headless battles of N against N melee units: milliseconds per physics step (median and
// worst), simulated seconds per wall-clock second, the first step (every unit looks for a
// target), DetourCrowd's own share of the step, the peak memory of the battle, and how much
// faster the game's target search is than the literal scan kept in the tests. The line under
// each battle splits the rest of the step: navigation, animation and physics, whose cost is
// mostly that of the fallen bodies the solver moves (about 300 fall in every bench battle),
// and times the battle's start: every unit enabled as START enables them, then their set-up.
//
//   taskset -c 3 build/bench_battle_headless [units per side ...]      (default: 1000 2000 5000)
//   BENCH_SECONDS=20 simulated seconds per battle (the default)
//   BENCH_POSES=1    write limb poses and simulate particles, as a watched battle does
//   BENCH_NO_AVOID=1 the crowd without obstacle avoidance
//   VEXHOLD_BULLET_COLLISION=1 the physics with Bullet's own broadphase and capsule-box test
//                    in place of ours, to weigh them (the battle then goes another way)
//   BENCH_PERF_FIFO, BENCH_PERF_ACK: profile the first step alone (see perfControl below)
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/battle_field.h"
#include "engine/anim/animation_system.h"
#include "engine/modules/modules.h"
#include "engine/content/content.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "engine/render/particle_system.h"
#include "game/battle/Unit.h"
#include "game/register_types.h"
#include "tests/support/target_reference.h"

using Clock = std::chrono::steady_clock;
using engine::Object;
using engine::Vec3;

namespace {

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

struct Figures {
    int perSide = 0;
    double startMs = 0;       // enabling every unit as START does, and their set-up frame
    double searchMs = 0;      // the first step, in which every unit looks for a target
    double medianMs = 0;      // of the steps after the first
    double worstMs = 0;
    double meanMs = 0;
    double crowdMs = 0;       // mean DetourCrowd update per step, same steps
    double navMs = 0;         // mean navigation step around the crowd's update
    double animMs = 0;        // mean animation step
    double physicsMs = 0;     // mean physics step
    double movedBodies = 0;   // mean bodies the solver moved per step: mostly the fallen
    double firstNavMs = 0, firstAnimMs = 0, firstCrowdMs = 0;  // the same in the first step
    double simPerWall = 0;    // simulated seconds per wall-clock second
    double simulated = 0;
    double peakMb = 0;
    double searchSpeedup = 0; // literal scan time / game search time, per search
    int refused = 0;
    int knightsLeft = 0, enemiesLeft = 0;
};

// Lets the kernel's peak-memory mark start again from what the process holds now.
void resetPeakMemory() {
    std::ofstream f("/proc/self/clear_refs");
    f << "5";
}

double peakMemoryMb() {
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_maxrss / 1024.0;
}

// Times the game's search against the literal reference for a sample of units, on the
// scene as it stands (no unit has a target yet), and leaves every unit as it was.
double searchSpeedup(const std::vector<Object*>& units) {
    const size_t samples = std::min<size_t>(48, units.size());
    double literal = 0, fast = 0;
    constexpr int repeats = 20;
    if (auto* u = units.front()->getComponent<Vexhold::Unit>()) u->findCurrentTarget();  // warm
    for (size_t k = 0; k < samples; ++k) {
        auto* u = units[k * units.size() / samples]->getComponent<Vexhold::Unit>();
        if (!u) continue;
        const int limit = u->maxAlliesPerEnemy;
        auto t = Clock::now();
        const auto ref = testing_support::referenceTarget(*u);
        literal += msSince(t);
        t = Clock::now();
        Object* got = nullptr;
        for (int r = 0; r < repeats; ++r) {
            u->maxAlliesPerEnemy = limit;
            got = u->findCurrentTarget();
        }
        fast += msSince(t) / repeats;
        u->maxAlliesPerEnemy = limit;
        if (got != ref.target) std::fprintf(stderr, "target search differs from the literal scan\n");
    }
    return fast > 0 ? literal / fast : 0;
}

// `BENCH_PERF_FIFO=ctl BENCH_PERF_ACK=ack perf record --control fifo:ctl,ack -D -1 ...`
// profiles the first step alone (each command waits for perf's answer).
void perfControl(const char* command) {
    const char* fifo = std::getenv("BENCH_PERF_FIFO");
    if (!fifo) return;
    std::ofstream(fifo) << command << std::endl;
    if (const char* ack = std::getenv("BENCH_PERF_ACK")) {
        std::ifstream answer(ack);
        std::string line;
        std::getline(answer, line);
    }
}

Figures run(int perSide) {
    engine::World world;
    engine::physics::ensurePhysics(world);
    engine::nav::NavSettings navSettings;
    if (std::getenv("BENCH_NO_AVOID")) navSettings.avoidance = engine::nav::AvoidanceQuality::None;
    engine::nav::NavigationSystem nav(world, navSettings);
    const engine::anim::AnimationSystem& anim = engine::anim::ensureAnimation(world);
    const engine::physics::PhysicsSystem& physics = *engine::physics::PhysicsSystem::of(world);
    // As `vexhold battle` runs them: no limb poses and no particles, the same events.
    engine::anim::setPoseWriting(world, std::getenv("BENCH_POSES") != nullptr);
    engine::ParticleSystem::setSimulated(world, std::getenv("BENCH_POSES") != nullptr);

    bench::BattleField field = bench::standBattle(world, nav, perSide);
    std::vector<Object*> units = std::move(field.units);
    Figures f;
    f.perSide = perSide;
    f.startMs = field.startMs;
    f.searchSpeedup = searchSpeedup(units);
    units.clear();  // handles from here on: units die
    perfControl("enable");
    auto t0 = Clock::now();
    world.frame(engine::Clock::fixedDelta);
    f.searchMs = msSince(t0);
    perfControl("disable");
    f.firstCrowdMs = nav.stats().lastCrowdMilliseconds;
    f.firstNavMs = nav.stats().lastUpdateMilliseconds - f.firstCrowdMs;
    f.firstAnimMs = anim.lastAnimateMilliseconds();

    const double limit = std::getenv("BENCH_SECONDS") ? std::atof(std::getenv("BENCH_SECONDS")) : 20;
    std::vector<double> stepMs;
    double crowdTotal = 0, navTotal = 0, animTotal = 0, physicsTotal = 0, movedTotal = 0;
    double wall = 0;
    while (world.clock().time < limit) {
        const auto t = Clock::now();
        world.frame(engine::Clock::fixedDelta);
        stepMs.push_back(msSince(t));
        wall += stepMs.back();
        crowdTotal += nav.stats().lastCrowdMilliseconds;
        navTotal += nav.stats().lastUpdateMilliseconds - nav.stats().lastCrowdMilliseconds;
        animTotal += anim.lastAnimateMilliseconds();
        physicsTotal += physics.lastStep().milliseconds;
        movedTotal += physics.lastStep().movedBodies;
        if (world.countWithTag("Knight") == 0 || world.countWithTag("Enemy") == 0) break;
    }
    const int steps = static_cast<int>(stepMs.size());
    f.simulated = steps * engine::Clock::fixedDelta;
    f.meanMs = wall / std::max(steps, 1);
    f.crowdMs = crowdTotal / std::max(steps, 1);
    f.navMs = navTotal / std::max(steps, 1);
    f.animMs = animTotal / std::max(steps, 1);
    f.physicsMs = physicsTotal / std::max(steps, 1);
    f.movedBodies = movedTotal / std::max(steps, 1);
    f.simPerWall = wall > 0 ? f.simulated / (wall / 1000.0) : 0;
    if (!stepMs.empty()) {
        f.worstMs = *std::max_element(stepMs.begin(), stepMs.end());
        std::nth_element(stepMs.begin(), stepMs.begin() + steps / 2, stepMs.end());
        f.medianMs = stepMs[steps / 2];
    }
    f.refused = nav.stats().refusedAgents;
    f.peakMb = peakMemoryMb();
    f.knightsLeft = static_cast<int>(world.countWithTag("Knight"));
    f.enemiesLeft = static_cast<int>(world.countWithTag("Enemy"));
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    engine::log::setConsoleLevel(engine::log::Level::Warning);
    engine::registerEngineTypes();
    Vexhold::registerAllTypes();
    engine::content().setRoot(engine::Content::defaultRoot(argv[0]));
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {1000, 2000, 5000};
    std::printf("%-11s %9s %9s %9s %9s %11s %8s %10s %9s %9s %8s %9s %9s\n", "units", "median ms", "worst ms",
                "mean ms", "x real", "first ms", "crowd ms", "step/crowd", "peak MB", "search x", "refused", "simulated",
                "left K/E");
    for (int n : sizes) {
        if (n <= 0) continue;
        resetPeakMemory();
        const Figures f = run(n);
        std::printf("%5d v %-5d %9.2f %9.2f %9.2f %9.2f %11.1f %8.2f %10.2f %9.0f %9.0f %8d %9.1f %5d/%d\n", n, n,
                    f.medianMs, f.worstMs, f.meanMs, f.simPerWall, f.searchMs, f.crowdMs,
                    f.crowdMs > 0 ? f.meanMs / f.crowdMs : 0, f.peakMb, f.searchSpeedup, f.refused, f.simulated,
                    f.knightsLeft, f.enemiesLeft);
        std::printf("            navigation around the crowd %.2f ms, animation %.2f ms, physics %.2f ms (%.0f bodies "
                    "moved by the solver); first step: crowd %.2f, navigation around it %.2f, animation %.2f ms; "
                    "start (every unit enabled) %.1f ms\n",
                    f.navMs, f.animMs, f.physicsMs, f.movedBodies, f.firstCrowdMs, f.firstNavMs, f.firstAnimMs,
                    f.startMs);
        std::fflush(stdout);
    }
    return 0;
}
