// The target choice of a battle's first step alone: two armies in ranks on either side of
// a gap, every unit choosing in scene order, as `bench_battle_headless` opens (melee
// knights in spread mode, enemies in plain mode). Reports microseconds per whole choice.
//
//   taskset -c 3 build/bench_target_choice [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/modules/modules.h"
#include "game/battle/Unit.h"
#include "game/register_types.h"

namespace {

using engine::Object;

// The ranks of `bench::standBattle`: 25 files deep, 2 m apart, the armies 12 m apart.
std::vector<Vexhold::Unit*> standRanks(engine::World& world, int perSide, bool spread) {
    std::vector<Vexhold::Unit*> units;
    constexpr int files = 25;
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < perSide; ++i) {
            const char* tag = side == 0 ? "Knight" : "Enemy";
            Object& o = world.createObject(tag);
            o.setTag(tag);
            o.setPosition({(side == 0 ? 1.f : -1.f) * (6 + 2.f * static_cast<float>(i / files)), 0,
                           2.f * static_cast<float>(i % files) - files});
            auto& u = o.addComponent<Vexhold::Unit>();
            u.attackTag = side == 0 ? "Enemy" : "Knight";
            u.spread = spread && side == 0;
            units.push_back(&u);
        }
    return units;
}

void FirstChoiceOfEveryUnit(benchmark::State& state) {
    engine::log::setConsole(false);
    engine::registerEngineTypes();
    Vexhold::registerAllTypes();
    const int perSide = static_cast<int>(state.range(0));
    const bool spread = state.range(1) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<engine::World>();
        const std::vector<Vexhold::Unit*> units = standRanks(*world, perSide, spread);
        state.ResumeTiming();
        // The units' own step without a navigation agent or animator is the choice alone.
        for (Vexhold::Unit* u : units) u->fixedUpdate();
        benchmark::DoNotOptimize(units.back()->currentTarget.get());
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 2 * perSide);
}
BENCHMARK(FirstChoiceOfEveryUnit)
    ->ArgsProduct({{2000, 5000}, {1, 0}})
    ->ArgNames({"perSide", "spread"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
