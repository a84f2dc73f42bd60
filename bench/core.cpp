// The runtime core: the every-frame call per component with 10,000 components, and
// instantiating a ten-object template 10,000 times.
#include <benchmark/benchmark.h>

#include "engine/content/content.h"
#include "engine/content/registry.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace {

// Times two operations with Google Benchmark: a frame over a world full of components whose update
// only adds one, and copying a small object tree into a world. Each benchmark registers its own
// component type, does its setup outside the timed part, and reports the time per item in a
// counter beside the library's own figures.
struct Ticker : engine::Component {
    float value = 0;
    void update() override { value += 1; }
    static void reflect(engine::TypeBuilder<Ticker>& t) { t.field("value", &Ticker::value); }
};

struct Part : engine::Component {
    float weight = 1;
    engine::Handle<engine::Object> link;
    static void reflect(engine::TypeBuilder<Part>& t) { t.field("weight", &Part::weight).field("link", &Part::link); }
};

void EveryFrameCall(benchmark::State& state) {
    engine::log::setConsole(false);
    engine::registry().add<Ticker>("Ticker");
    engine::World world;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) world.createObject("o").addComponent<Ticker>();
    world.frame(0);  // first-frame calls
    for (auto _ : state) world.frame(0);
    state.SetItemsProcessed(state.iterations() * n);
    // The flags multiply n by the iterations, divide by the time and invert, leaving seconds per
    // component. A frame of 20 microseconds over 10,000 components gives 2 nanoseconds.
    state.counters["ns per component"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(EveryFrameCall)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A root with nine children in two levels, each with a registered component whose handle
// points at another object of the tree (remapped into every copy).
std::unique_ptr<engine::Object> tenObjectTemplate() {
    // Root, Body and eight parts make the ten objects that the factor 10 in InstantiateTemplate
    // stands for, so change both together.
    auto root = std::make_unique<engine::Object>("Unit");
    root->attach(std::make_unique<Part>(), 0);
    engine::Object* body = &root->adoptChild(std::make_unique<engine::Object>("Body"));
    body->attach(std::make_unique<Part>(), 0);
    for (int i = 0; i < 8; ++i) {
        engine::Object& c = body->adoptChild(std::make_unique<engine::Object>("Part " + std::to_string(i)));
        auto& p = static_cast<Part&>(c.attach(std::make_unique<Part>(), 0));
        p.link = body;
    }
    return root;
}

void InstantiateTemplate(benchmark::State& state) {
    engine::log::setConsole(false);
    engine::registry().add<Part>("Part");
    engine::Template t;
    t.root = tenObjectTemplate();
    const int copies = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        {
            // A new world per iteration keeps copies from piling up. It is built and destroyed
            // while the timer is paused: the second pause comes before the closing brace that
            // destroys it.
            engine::World world;
            state.ResumeTiming();
            for (int i = 0; i < copies; ++i) engine::instantiate(t, {0, 0, 0}, engine::Quat(1, 0, 0, 0));
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * copies * 10);
    state.counters["ns per object"] = benchmark::Counter(static_cast<double>(copies) * 10,
                                                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
// The iteration count is fixed at three, so 30,000 copies are made in all.
BENCHMARK(InstantiateTemplate)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
