// 2,000 battle units of ten parts each (20,001 renderers with the field), the whole army
// marching every frame, seen by a camera over the field, lit by a sun with four shadow
// cascades. Prints the CPU time per frame of preparing the frame (culling, batching and
// building the instance data), the draw calls it needs, and, when a window can be opened
// (for instance under xvfb-run), the CPU time of the renderer's whole render phase with
// its real GL calls and the draw calls the GL renderer issued.
//
// `--cpu-only` skips the window.
//
// Under Mesa's software GL the render phase also pays for the vertex work the GPU would
// do; the preparation figure is the engine's own share.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/frame_builder.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/quality.h"
#include "engine/render/render_system.h"

using namespace engine;
using namespace engine::render;

namespace {

constexpr int kUnits = 2000;
constexpr int kFrames = 120;

using Timer = std::chrono::steady_clock;
double ms(Timer::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Army {
    std::vector<Object*> units;
};

Army build(World& world) {
    Object& cam = world.createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.setPosition({0, 28, -32});
    cam.setEulerAngles({40, 0, 0});
    cam.addComponent<Camera>().farClip = 400;

    Object& sun = world.createObject("Sun");
    sun.setEulerAngles({50, -30, 0});
    sun.addComponent<Light>();

    Object& field = world.createObject("Field");
    field.setLocalScale({12, 1, 12});
    field.addComponent<MeshRenderer>().setMesh(primitiveMesh(PrimitiveType::Plane));

    // Body, head, two arms, two legs, shield, sword, helmet, belt.
    struct Part {
        PrimitiveType mesh;
        Vec3 at, scale;
    };
    const Part parts[10] = {
        {PrimitiveType::Capsule, {0, 1, 0}, {0.5f, 0.5f, 0.35f}},    {PrimitiveType::Sphere, {0, 1.75f, 0}, {0.35f, 0.35f, 0.35f}},
        {PrimitiveType::Cylinder, {-0.35f, 1.1f, 0}, {0.12f, 0.3f, 0.12f}}, {PrimitiveType::Cylinder, {0.35f, 1.1f, 0}, {0.12f, 0.3f, 0.12f}},
        {PrimitiveType::Cylinder, {-0.12f, 0.35f, 0}, {0.14f, 0.35f, 0.14f}}, {PrimitiveType::Cylinder, {0.12f, 0.35f, 0}, {0.14f, 0.35f, 0.14f}},
        {PrimitiveType::Cube, {-0.45f, 1.1f, 0.15f}, {0.05f, 0.5f, 0.4f}}, {PrimitiveType::Cube, {0.45f, 1.2f, 0.3f}, {0.04f, 0.04f, 0.8f}},
        {PrimitiveType::Cone, {0, 2.0f, 0}, {0.4f, 0.3f, 0.4f}},       {PrimitiveType::Cube, {0, 0.8f, 0}, {0.52f, 0.08f, 0.37f}},
    };
    Army army;
    for (int u = 0; u < kUnits; ++u) {
        Object& unit = world.createObject("Unit");
        const bool knight = u < kUnits / 2;
        const int i = knight ? u : u - kUnits / 2;
        unit.setPosition({(i % 40) * 1.2f - 24, 0, (knight ? -2.f : 2.f) - (knight ? 1 : -1) * 1.2f * (i / 40)});
        unit.setEulerAngles({0, knight ? 0.f : 180.f, 0});
        const Color side = knight ? Color(0.8f, 0.15f, 0.12f, 1) : Color(0.15f, 0.25f, 0.8f, 1);
        for (const Part& p : parts) {
            Object& o = world.createObject("Part", &unit);
            o.setLocalPosition(p.at);
            o.setLocalScale(p.scale);
            auto& r = o.addComponent<MeshRenderer>();
            r.setMesh(primitiveMesh(p.mesh));
            r.setColor(p.mesh == PrimitiveType::Cube || p.mesh == PrimitiveType::Cone ? Color(0.7f, 0.7f, 0.72f, 1) : side);
        }
        army.units.push_back(&unit);
    }
    return army;
}

void march(Army& army, int frame) {
    const float step = (frame % 2 ? 1 : -1) * 0.01f;
    for (Object* u : army.units) u->translate({0, 0, step});
}

}  // namespace

int main(int argc, char** argv) {
    const bool cpuOnly = argc > 1 && std::string(argv[1]) == "--cpu-only";
    log::setConsole(false);
    Quality::setShadowCascades(4);
    Camera::setScreenSize({1280, 720});

    std::printf("render_submit: %d units x 10 parts, 4 shadow cascades, the army moving every frame\n", kUnits);
    {
        World world;
        Army army = build(world);
        FrameBuilder builder;
        CameraFrame frame;
        Camera* cam = Camera::main();
        builder.build(*cam, world, frame);  // warm the batches
        std::vector<InstanceData> staging;
        double total = 0, worst = 0, copying = 0;
        for (int f = 0; f < kFrames; ++f) {
            march(army, f);
            const auto t0 = Timer::now();
            builder.build(*cam, world, frame);
            const auto t1 = Timer::now();
            // What the upload copies: every batch's instances into the one instance buffer.
            staging.clear();
            for (const auto* list : {&frame.opaque, &frame.casters, &frame.transparent})
                for (const DrawBatch& b : *list) staging.insert(staging.end(), b.instances.begin(), b.instances.end());
            const double t = ms(t1 - t0);
            copying += ms(Timer::now() - t1);
            total += t;
            worst = std::max(worst, t);
        }
        uint32_t batches = 0;
        for (const DrawBatch& b : frame.opaque) batches += b.instances.empty() ? 0 : 1;
        std::printf("  frame preparation (cull, batch, instance data): %.3f ms per frame (worst %.3f ms)\n", total / kFrames, worst);
        std::printf("  copying the instance data into one upload buffer: %.3f ms more\n", copying / kFrames);
        std::printf("  draw calls needed: %u (%u scene batches, %u shadow batches), %u renderers drawn, %zu instances uploaded\n",
                    FrameBuilder::drawCalls(frame), batches, static_cast<unsigned>(FrameBuilder::drawCalls(frame) - batches),
                    frame.renderersDrawn, staging.size());
        std::printf("  goal: under 2 ms and under 50 draw calls: %s\n",
                    total / kFrames < 2.0 && FrameBuilder::drawCalls(frame) < 50 ? "met" : "NOT MET");
    }
    if (cpuOnly) return 0;
    {
        World world;
        RenderSystem::Options o;
        o.visible = false;
        RenderSystem renderer(world, o);
        if (!renderer.hasWindow()) {
            std::printf("  no window (%s): the GL figures are skipped\n", renderer.error().c_str());
            return 0;
        }
        Army army = build(world);
        world.frame(1.f / 60.f);
        const int glFrames = 20;
        double total = 0;
        for (int f = 0; f < glFrames; ++f) {
            march(army, f);
            const auto t0 = Timer::now();
            renderer.render();
            total += ms(Timer::now() - t0);
            renderer.present();
        }
        const FrameStats& s = renderer.stats();
        std::printf("  with a window: render phase %.3f ms per frame of CPU time, %u draw calls (%u scene, %u shadow), %u instances\n",
                    total / glFrames, s.drawCalls, s.sceneDrawCalls, s.shadowDrawCalls, s.instances);
    }
    return 0;
}
