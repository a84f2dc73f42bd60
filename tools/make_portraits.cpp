// Renders a portrait of every unit of the "Knights" folder from the unit's own model,
// off-screen, into content/resources/Portraits/<name>.png: the pictures of the roster
// buttons and the placement grid's cells. Needs a display (run it under xvfb-run).
//
//   xvfb-run -a ./build/make_portraits [CONTENT_DIR]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/modules/modules.h"
#include "engine/content/content.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/image_files.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/quality.h"
#include "engine/render/render_system.h"
#include "game/register_types.h"

namespace fs = std::filesystem;
using engine::Object;
using engine::Vec3;

namespace {

constexpr int kSide = 116;           // what a roster button cuts from the picture
constexpr int kSupersample = 3;      // drawn larger, then averaged down: smooth edges

// The box around every drawn part of the unit, in world space.
bool boundsOf(const Object& unit, Vec3& lo, Vec3& hi) {
    // The box starts inside out, so the first corner replaces both ends. With no mesh it stays
    // that way, so lo and hi are usable only when the result is true.
    lo = Vec3(1e9f);
    hi = Vec3(-1e9f);
    bool any = false;
    for (auto* r : unit.getComponentsInChildren<engine::MeshRenderer>()) {
        if (!r->mesh()) continue;
        const engine::Mat4& m = r->object().localToWorld();
        // Bits 0, 1 and 2 of i pick the maximum or minimum of x, y and z: i = 5 gives max x, min
        // y, max z. All eight corners are transformed because a rotation can make a different one
        // the outermost.
        for (int i = 0; i < 8; ++i) {
            const Vec3 c{i & 1 ? r->mesh()->boundsMax.x : r->mesh()->boundsMin.x, i & 2 ? r->mesh()->boundsMax.y : r->mesh()->boundsMin.y,
                         i & 4 ? r->mesh()->boundsMax.z : r->mesh()->boundsMin.z};
            const Vec3 w = Vec3(m * engine::Vec4(c, 1));
            lo = glm::min(lo, w);
            hi = glm::max(hi, w);
            any = true;
        }
    }
    return any;
}

// Averages each f by f block of four-byte pixels into one, channel by channel. With f = 3, a 348
// pixel side becomes 116 and each output byte is the mean of 9, rounded down. Rows and columns
// left over when f does not divide the size are dropped.
std::vector<uint8_t> shrink(const std::vector<uint8_t>& big, int w, int h, int f) {
    std::vector<uint8_t> out(static_cast<size_t>(w / f) * (h / f) * 4);
    for (int y = 0; y < h / f; ++y)
        for (int x = 0; x < w / f; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int j = 0; j < f; ++j)
                    for (int i = 0; i < f; ++i) sum += big[(static_cast<size_t>(y * f + j) * w + (x * f + i)) * 4 + c];
                out[(static_cast<size_t>(y) * (w / f) + x) * 4 + c] = static_cast<uint8_t>(sum / (f * f));
            }
    return out;
}

}  // namespace

// Returns 2 when the content folder or the window cannot be set up, 1 when a picture fails or none
// is made, and 0 otherwise.
int main(int argc, char** argv) {
    const std::string contentDir = argc > 1 ? argv[1] : engine::Content::defaultRoot(argv[0]);
    std::string error;
    if (!engine::content().setRoot(contentDir, &error)) {
        std::fprintf(stderr, "make_portraits: %s\n", error.c_str());
        return 2;
    }
    engine::registerEngineTypes();
    Vexhold::registerAllTypes();
    engine::World world;
    engine::Quality::loadLevels();
    engine::render::RenderSystem::Options o;
    o.width = o.height = kSide * kSupersample;
    o.title = "Portraits";
    o.visible = false;
    engine::render::RenderSystem renderer(world, o);
    if (!renderer.hasWindow()) {
        std::fprintf(stderr, "make_portraits: no window (%s); run it under xvfb-run\n", renderer.error().c_str());
        return 2;
    }
    Object& camObj = world.createObject("Portrait camera");
    camObj.setTag("MainCamera");
    auto& cam = camObj.addComponent<engine::Camera>();
    cam.fieldOfView = 30;
    cam.background = {0.23f, 0.29f, 0.38f, 1};
    Object& sun = world.createObject("Sun");
    sun.setEulerAngles({40, -30, 0});
    auto& light = sun.addComponent<engine::Light>();
    light.intensity = 1.15f;
    light.shadows = false;

    const fs::path outDir = fs::path(contentDir) / "resources" / "Portraits";
    fs::create_directories(outDir);
    int made = 0;
    for (const std::string& path : engine::content().list("Knights")) {
        auto t = engine::content().load<engine::Template>(path);
        if (!t || !t->root) continue;
        Object& unit = engine::instantiate(*t, Vec3(0), engine::quatFromEuler({0, 180, 0}));
        // Only the body: no health bar, dust or sparks in the picture.
        if (Object* health = unit.findChild("Health")) health->setActive(false);
        for (auto* p : unit.getComponentsInChildren<engine::ParticleSystem>(true)) world.destroy(p->object());
        world.frame(1.f / 60.f);
        Vec3 lo, hi;
        // A unit without any mesh has no box to frame, so it is passed over without counting as a
        // failure.
        if (!boundsOf(unit, lo, hi)) {
            world.destroy(unit);
            continue;
        }
        // The whole unit, weapon and all: that is what tells one kind from another.
        const float height = hi.y - lo.y;
        const Vec3 focus{(lo.x + hi.x) / 2, lo.y + height * 0.5f, (lo.z + hi.z) / 2};
        // Half the largest extent plus a margin: 0.56 of the height leaves 12% over the exact
        // half, 0.6 of the width or depth leaves 20%. Depth counts too because the camera looks
        // from an angle.
        const float reach = std::max({height * 0.56f, (hi.x - lo.x) * 0.6f, (hi.z - lo.z) * 0.6f});
        // Half the view angle and the reach form a right triangle whose other side is the
        // distance. A unit 2 high, 1 wide and 1 deep has reach 1.12, and 1.12 / tan(15°) puts the
        // camera about 4.18 away.
        const float dist = reach / std::tan(glm::radians(cam.fieldOfView / 2));
        // From slightly to the positive x side and above, mostly along negative z. Normalized so
        // that dist is the true distance from the focus.
        const Vec3 dir = glm::normalize(Vec3(0.35f, 0.22f, -1.f));
        camObj.setPosition(focus + dir * dist);
        camObj.lookAt(focus);
        // The camera has moved since the last frame, so another must run before the picture is
        // read back.
        world.frame(1.f / 60.f);
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        if (!renderer.readFrame(rgba, w, h)) {
            std::fprintf(stderr, "make_portraits: nothing was drawn for %s\n", path.c_str());
            return 1;
        }
        // Every fourth byte from index 3 is alpha; setting it to 255 makes the whole picture
        // opaque, background included.
        for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
        const auto small = shrink(rgba, w, h, kSupersample);
        // The name comes from the template, not from its path, so templates need distinct names to
        // get separate pictures.
        const std::string file = (outDir / (t->name() + ".png")).string();
        if (!engine::render::writePng(file, small.data(), w / kSupersample, h / kSupersample, error)) {
            std::fprintf(stderr, "make_portraits: %s\n", error.c_str());
            return 1;
        }
        std::printf("%s\n", file.c_str());
        ++made;
        world.destroy(unit);
        world.frame(1.f / 60.f);
    }
    world.unloadScene();
    // Skipped units alone do not fail the run, but a run that wrote no picture at all does.
    return made > 0 ? 0 : 1;
}
