// The frame preparation of a real battle: N against N units from the game's own templates
// (eleven mesh parts, dust and blood particle systems and a health bar each), fighting on a
// flat field, seen by a camera framing the whole battle and lit by a sun with four shadow
// cascades. Prints, per frame, the CPU time of preparing the scene (culling, batching and
// the instance data, every shadow cascade included) and of filling the interface overlay
// (the health bars), median and worst over the frames measured, and what the frame holds.
// Beside them, the world's step in the same frames: with a camera, animators write every
// pose, so the windowed battle's step costs more than the headless one.
//
//   taskset -c 3 build/bench_render_battle [units per side ...]     (default: 5000)
//   BENCH_WARM_SECONDS=2 battle seconds before measuring (the armies meet and bleed)
//   BENCH_FINGERPRINT=1  also prints a fingerprint of every frame's batches, instances and
//                        particles, to check that a change to the renderer draws the same
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/battle_field.h"
#include "engine/core/log.h"
#include "engine/modules/modules.h"
#include "engine/render/camera.h"
#include "engine/render/frame_builder.h"
#include "engine/render/light.h"
#include "engine/render/mesh.h"
#include "engine/render/overlay.h"
#include "engine/render/particle_system.h"
#include "engine/render/quality.h"
#include "engine/ui/interface_renderer.h"
#include "game/register_types.h"

using namespace engine;
using Timer = std::chrono::steady_clock;

namespace {

double ms(Timer::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Spread {
    double median = 0, worst = 0;
};
// FNV-1a over what the frame draws, in drawing order; meshes and textures by name.
struct Fingerprint {
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, size_t n) {
        for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<const uint8_t*>(p)[i]) * 1099511628211ull;
    }
    template <class T>
    void value(const T& v) { bytes(&v, sizeof v); }
    void text(const std::string& s) { bytes(s.data(), s.size()); }
    void batches(const std::vector<render::DrawBatch>& list) {
        for (const render::DrawBatch& b : list) {
            if (b.instances.empty()) continue;
            text(b.mesh ? b.mesh->name() : "-");
            text(b.texture ? b.texture->contentPath() : "-");
            value(b.shader);
            value(b.receiveShadows);
            bytes(b.instances.data(), b.instances.size() * sizeof(render::InstanceData));
        }
    }
};

uint64_t fingerprint(const render::CameraFrame& f) {
    Fingerprint p;
    p.batches(f.opaque);
    if (f.shadows.count > 0) p.batches(f.casters);
    p.batches(f.transparent);
    p.bytes(f.particles.data(), f.particles.size() * sizeof(render::ParticleVertex));
    for (const render::ParticleRun& r : f.particleRuns) {
        p.text(r.texture ? r.texture->contentPath() : "-");
        p.value(r.additive);
        p.value(r.first);
        p.value(r.count);
    }
    for (const render::TransparentStep& s : f.transparentOrder) {
        p.value(s.particles);
        p.value(s.index);
    }
    return p.h;
}

Spread spreadOf(std::vector<double> v) {
    Spread s;
    if (v.empty()) return s;
    s.worst = *std::max_element(v.begin(), v.end());
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    s.median = v[v.size() / 2];
    return s;
}

void run(int perSide) {
    World world;
    physics::ensurePhysics(world);
    nav::NavigationSystem navigation(world, nav::NavSettings{});
    anim::ensureAnimation(world);
    bench::BattleField field = bench::standBattle(world, navigation, perSide);

    Camera& camera = bench::watchBattle(world, perSide);

    const double warm = std::getenv("BENCH_WARM_SECONDS") ? std::atof(std::getenv("BENCH_WARM_SECONDS")) : 2;
    while (world.clock().time < warm) world.frame(Clock::fixedDelta);

    render::FrameBuilder builder;
    render::CameraFrame frame;
    builder.build(camera, world, frame);  // warm the batches
    std::vector<double> scene, overlay, step;
    size_t elements = 0;
    const int frames = std::getenv("BENCH_FRAMES") ? std::atoi(std::getenv("BENCH_FRAMES")) : 30;
    const bool printFingerprints = std::getenv("BENCH_FINGERPRINT") != nullptr;
    Overlay screen;
    for (int f = 0; f < frames; ++f) {
        const auto ts = Timer::now();
        world.frame(Clock::fixedDelta);
        const auto t0 = Timer::now();
        builder.build(camera, world, frame);
        const auto t1 = Timer::now();
        screen.clear();
        elements = ui::drawInterface(world, screen);
        const auto t2 = Timer::now();
        if (printFingerprints) std::printf("frame %2d fingerprint %016llx\n", f, static_cast<unsigned long long>(fingerprint(frame)));
        step.push_back(ms(t0 - ts));
        scene.push_back(ms(t1 - t0));
        overlay.push_back(ms(t2 - t1));
    }
    std::vector<double> total(scene.size());
    for (size_t i = 0; i < scene.size(); ++i) total[i] = scene[i] + overlay[i];
    const Spread s = spreadOf(scene), o = spreadOf(overlay), t = spreadOf(total), w = spreadOf(step);
    std::printf("%5d v %-5d %9.2f %9.2f %11.2f %11.2f %9.2f %9.2f %9.2f %10u %7u %9zu %10zu %9zu %6d/%d\n", perSide,
                perSide, s.median, s.worst, o.median, o.worst, t.median, t.worst, w.median, frame.renderersDrawn,
                render::FrameBuilder::drawCalls(frame), elements, ParticleSystem::showingSystems(world).size(),
                frame.particles.size(), static_cast<int>(world.countWithTag("Knight")),
                static_cast<int>(world.countWithTag("Enemy")));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    bench::loadGame(argv[0]);
    Quality::setShadowCascades(4);
    Camera::setScreenSize({1920, 1080});
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {5000};
    std::printf("%-11s %9s %9s %11s %11s %9s %9s %9s %10s %7s %9s %10s %9s %8s\n", "units", "scene ms", "worst",
                "overlay ms", "worst", "total ms", "worst", "step ms", "renderers", "draws", "elements", "effects", "particles", "left K/E");
    for (int n : sizes)
        if (n > 0) run(n);
    std::printf("goal: total under 4 ms per frame at 5000 v 5000\n");
    return 0;
}
