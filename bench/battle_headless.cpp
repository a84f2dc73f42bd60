// Headless battles of N against N melee units: simulated seconds per wall-clock second,
// milliseconds per physics step, and the cost of the target searches at the start.
//
//   build/bench_battle_headless [units per side ...]      (default: 500 1000)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/anim/animation_system.h"
#include "engine/app/modules.h"
#include "engine/content/content.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "game/battle/GameManager.h"
#include "game/battle/Unit.h"
#include "game/battle/WalkArea.h"
#include "game/campaign/CharacterPlacement.h"
#include "game/register_types.h"

using Clock = std::chrono::steady_clock;
using engine::Object;
using engine::Vec3;

namespace {

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

struct Figures {
    int perSide = 0;
    double searchMs = 0;      // the first step, in which every unit looks for a target
    double stepMs = 0;        // mean of the frames holding one physics step
    double simPerWall = 0;    // simulated seconds per wall-clock second
    double simulated = 0;
    int knightsLeft = 0, enemiesLeft = 0;
};

Figures run(int perSide) {
    engine::World world;
    engine::physics::ensurePhysics(world);
    engine::nav::NavSettings navSettings;
    if (std::getenv("BENCH_NO_AVOID")) navSettings.avoidance = engine::nav::AvoidanceQuality::None;
    engine::nav::NavigationSystem nav(world, navSettings);
    engine::anim::ensureAnimation(world);
    // As `vexhold battle` runs them: no limb poses, the same events.
    engine::anim::setPoseWriting(std::getenv("BENCH_POSES") != nullptr);

    const float width = 40 + perSide / 8.f;
    Object& ground = world.createObject("Battle ground");
    ground.setActive(false);
    ground.setTag("Battle ground");
    ground.setLayer(8);
    auto& box = ground.addComponent<engine::BoxCollider>();
    box.center = {0, -0.5f, 0};
    box.size = {4 * width, 1, 4 * width};
    box.navStatic = true;
    ground.setActive(true);
    nav.rebuild();

    Object& area = world.createObject("WalkArea");
    auto& wa = area.addComponent<Vexhold::WalkArea>();
    wa.area = {2 * width, 20, 2 * width};
    Object& gm = world.createObject("GameManager");
    gm.setActive(false);
    auto& g = gm.addComponent<Vexhold::GameManager>();
    g.Blood_Prefabs = engine::content().load<engine::Template>("Effects/Blood splash");
    g.Blood_in_Ground = engine::content().load<engine::Template>("Effects/Blood decal");
    gm.setActive(true);
    auto& placement = world.createObject("CharacterPlacement").addComponent<Vexhold::CharacterPlacement>();

    const char* kinds[2] = {"Militia", "Swordsman"};
    std::vector<Object*> units;
    const int columns = 25;
    for (int side = 0; side < 2; ++side) {
        const std::string folder = side == 0 ? "Knights/" : "Enemies/";
        for (int i = 0; i < perSide; ++i) {
            auto t = engine::content().load<engine::Template>(folder + kinds[i % 2]);
            const float x = (side == 0 ? 1.f : -1.f) * (6 + 2.f * static_cast<float>(i / columns));
            const float z = -columns + 2.f * static_cast<float>(i % columns);
            Object& u = engine::instantiate(*t, {x, 0, z}, engine::quatFromEuler({0, side == 0 ? -90.f : 90.f, 0}));
            placement.disableUnit(&u);
            units.push_back(&u);
        }
    }
    world.frame(1.f / 60);
    for (Object* u : units) placement.enableUnit(u);
    world.frame(0);  // set-up of every unit
    Figures f;
    f.perSide = perSide;
    auto t0 = Clock::now();
    world.frame(engine::Clock::fixedDelta);
    f.searchMs = msSince(t0);

    const double limit = std::getenv("BENCH_SECONDS") ? std::atof(std::getenv("BENCH_SECONDS")) : 120;
    int steps = 0;
    double stepTotal = 0;
    const auto start = Clock::now();
    while (world.clock().time < limit) {
        const auto t = Clock::now();
        world.frame(engine::Clock::fixedDelta);
        stepTotal += msSince(t);
        ++steps;
        if (world.countWithTag("Knight") == 0 || world.countWithTag("Enemy") == 0) break;
    }
    const double wall = msSince(start) / 1000.0;
    f.simulated = steps * engine::Clock::fixedDelta;
    f.stepMs = stepTotal / std::max(steps, 1);
    f.simPerWall = f.simulated / wall;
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
    if (sizes.empty()) sizes = {500, 1000};
    std::printf("%-10s %14s %12s %16s %12s %10s\n", "units", "first step ms", "ms per step", "sim s per wall s",
                "simulated s", "left K/E");
    for (int n : sizes) {
        if (n <= 0) continue;
        const Figures f = run(n);
        std::printf("%4d v %-4d %14.1f %12.2f %16.2f %12.1f %5d/%d\n", n, n, f.searchMs, f.stepMs, f.simPerWall,
                    f.simulated, f.knightsLeft, f.enemiesLeft);
        std::fflush(stdout);
    }
    return 0;
}
