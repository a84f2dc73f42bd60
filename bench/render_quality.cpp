// What each quality level costs to draw: a real battle (N against N of the game's own
// units, bleeding, with their health bars) drawn in a 1920x1080 window with its real GL
// calls at every level of the game's list, and the time of a frame per level, the device's
// work included (the frame is waited for). Each level plays the battle from the start, so
// that its particle budget shapes the effects it draws. Two figures per level: the level
// alone, and the level with the single controls held at the default level's choices (as
// the settings screen applies a level with the stored choices on top), which leaves only
// what the level alone decides: render scale, particle budget, detail distances and
// shadow-map size.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench_render_quality [units per side]   (default: 300)
//   BENCH_FRAMES=12 frames measured per level, BENCH_WARM_SECONDS=3 battle seconds first
//
// Fails (exit 1) when no window can be opened, a level drew nothing, or the levels did not
// differ in what the renderer was told.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/battle_field.h"
#include "engine/core/log.h"
#include "engine/modules/modules.h"
#include "engine/render/particle_system.h"
#include "engine/render/quality.h"
#include "engine/render/render_system.h"
#include "game/register_types.h"

using namespace engine;
using Timer = std::chrono::steady_clock;

namespace {

double envOr(const char* name, double fallback) {
    const char* v = std::getenv(name);
    return v ? std::atof(v) : fallback;
}

struct Measured {
    bool drawn = false;
    double medianMs = 0;
    render::FrameStats stats;
    uint32_t renderersDrawn = 0, castersDrawn = 0, detailSkipped = 0;
    size_t particlesDrawn = 0;
    int liveParticles = 0;
};

// The single controls of a level: what the settings screen stores per control.
struct Controls {
    int antiAliasing, vSyncCount, textureLimit, blendWeights, cascades;
    AnisotropicFiltering aniso;
    ShadowProjection projection;
    float shadowDistance;
    static Controls ofLevelInForce() {
        return {Quality::antiAliasing(), Quality::vSyncCount(),     Quality::textureLimit(), Quality::blendWeights(),
                Quality::shadowCascades(), Quality::anisotropicFiltering(), Quality::shadowProjection(),
                Quality::shadowDistance()};
    }
    void apply() const {
        Quality::setAntiAliasing(antiAliasing);
        Quality::setVSyncCount(vSyncCount);
        Quality::setTextureLimit(textureLimit);
        Quality::setBlendWeights(blendWeights);
        Quality::setShadowCascades(cascades);
        Quality::setAnisotropicFiltering(aniso);
        Quality::setShadowProjection(projection);
        Quality::setShadowDistance(shadowDistance);
    }
};

Measured measure(int perSide, int level, const Controls* onTop) {
    Measured m;
    World world;
    render::RenderSystem::Options o;
    o.width = 1920;
    o.height = 1080;
    o.visible = false;
    render::RenderSystem renderer(world, o);
    if (!renderer.hasWindow()) {
        std::fprintf(stderr, "render_quality: no window (%s); run it under xvfb-run\n", renderer.error().c_str());
        std::exit(1);
    }
    Quality::setLevel(level);
    if (onTop) onTop->apply();
    physics::ensurePhysics(world);
    nav::NavigationSystem navigation(world, nav::NavSettings{});
    anim::ensureAnimation(world);
    bench::standBattle(world, navigation, perSide);

    Camera& camera = bench::watchBattle(world, perSide);
    camera.sky = true;

    // The battle runs undrawn until the armies have met and bled; then every frame is drawn.
    camera.setEnabled(false);
    const double warm = envOr("BENCH_WARM_SECONDS", 3);
    while (world.clock().time < warm) world.frame(Clock::fixedDelta);
    camera.setEnabled(true);
    world.frame(Clock::fixedDelta);  // the interface lays out the health bars for this frame
    renderer.render();               // targets and shadow maps made at this level's sizes
    renderer.finish();

    std::vector<double> times;
    const int frames = std::max(1, static_cast<int>(envOr("BENCH_FRAMES", 12)));
    for (int f = 0; f < frames; ++f) {
        const auto t0 = Timer::now();
        renderer.render();
        renderer.finish();
        times.push_back(std::chrono::duration<double, std::milli>(Timer::now() - t0).count());
        renderer.present();
    }
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    m.medianMs = times[times.size() / 2];
    m.stats = renderer.stats();
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    m.drawn = m.stats.sceneDrawCalls > 0 && renderer.readFrame(rgba, w, h) && w == 1920 && h == 1080;
    for (const render::CameraFrame& f : renderer.cameraFrames()) {
        m.renderersDrawn += f.renderersDrawn;
        m.castersDrawn += f.castersDrawn;
        m.detailSkipped += f.detailSkipped;
        m.particlesDrawn += f.particles.size();
    }
    m.liveParticles = ParticleSystem::liveParticles(world);
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    bench::loadGame(argv[0]);
    Quality::loadLevels();
    const int perSide = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    const std::vector<std::string> names = Quality::levelNames();
    if (names.size() < 2) {
        std::fprintf(stderr, "render_quality: the content lists %zu quality level(s); there is nothing to compare\n", names.size());
        return 1;
    }
    Quality::setLevel(Quality::defaultLevel());
    const Controls defaults = Controls::ofLevelInForce();

    std::printf("render_quality: %d v %d units at 1920x1080, each level from the battle's start\n", perSide, perSide);
    std::printf("%-10s %-9s %9s %11s %11s %10s %8s %8s %9s %9s\n", "level", "controls", "frame ms", "scene px",
                "shadow px", "renderers", "casters", "skipped", "particles", "budget");
    bool failed = false;
    std::vector<Measured> alone, withDefaults;
    for (int pass = 0; pass < 2; ++pass) {
        for (int level = 0; level < static_cast<int>(names.size()); ++level) {
            const Measured m = measure(perSide, level, pass == 0 ? nullptr : &defaults);
            (pass == 0 ? alone : withDefaults).push_back(m);
            std::printf("%-10s %-9s %9.1f %5dx%-5d %5dx%-5d %10u %8u %8u %9zu %9d%s\n", names[level].c_str(),
                        pass == 0 ? "level's" : "default", m.medianMs, m.stats.sceneWidth, m.stats.sceneHeight,
                        m.stats.shadowAtlasWidth, m.stats.shadowAtlasHeight, m.renderersDrawn, m.castersDrawn,
                        m.detailSkipped, m.particlesDrawn, Quality::particleBudget(), m.drawn ? "" : "  NOTHING DRAWN");
            std::fflush(stdout);
            failed |= !m.drawn;
            if (m.liveParticles > Quality::particleBudget()) {
                std::printf("  %s: %d particles alive, over the budget of %d\n", names[level].c_str(), m.liveParticles,
                            Quality::particleBudget());
                failed = true;
            }
        }
    }
    // With the controls held the same, the cheapest and the finest level must still differ
    // in what they told the renderer.
    const Measured& lo = withDefaults.front();
    const Measured& hi = withDefaults.back();
    if (lo.stats.sceneWidth >= hi.stats.sceneWidth) {
        std::printf("  %s draws the scene at no fewer pixels than %s\n", names.front().c_str(), names.back().c_str());
        failed = true;
    }
    if (lo.stats.shadowAtlasWidth * lo.stats.shadowAtlasHeight >= hi.stats.shadowAtlasWidth * hi.stats.shadowAtlasHeight) {
        std::printf("  %s's shadow maps are no smaller than %s's\n", names.front().c_str(), names.back().c_str());
        failed = true;
    }
    if (lo.renderersDrawn + lo.castersDrawn >= hi.renderersDrawn + hi.castersDrawn) {
        std::printf("  %s draws no fewer objects than %s\n", names.front().c_str(), names.back().c_str());
        failed = true;
    }
    std::printf("%s vs %s, controls held at the default level's: %.1f ms vs %.1f ms a frame (%.0f%%)\n",
                names.front().c_str(), names.back().c_str(), lo.medianMs, hi.medianMs, 100 * lo.medianMs / hi.medianMs);
    std::printf("%s vs %s, each level alone: %.1f ms vs %.1f ms a frame (%.0f%%)\n", names.front().c_str(),
                names.back().c_str(), alone.front().medianMs, alone.back().medianMs,
                100 * alone.front().medianMs / alone.back().medianMs);
    if (failed) std::printf("render_quality: FAILED\n");
    return failed ? 1 : 0;
}
