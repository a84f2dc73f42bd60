// The rendering module in the application: its driver steps, its system, and the window's
// part of the frame (presenting, screenshots).
#include <fmt/format.h>

#include "engine/app/app.h"
#include "engine/app/driver.h"
#include "engine/core/log.h"
#include "engine/modules/installers.h"
#include "engine/render/quality.h"
#include "engine/render/render_system.h"

namespace engine::modules {

using namespace engine::render;

namespace {

// {"do": "screenshot", "file": "/tmp/shot.png"}: the last frame shown.
bool screenshotStep(const Json& step, Driver& d) {
    if (!step.contains("file") || !step["file"].is_string() || step["file"].get<std::string>().empty()) {
        d.fail("screenshot: \"file\" must name the PNG file to write");
        return false;
    }
    const std::string file = step["file"].get<std::string>();
    App* app = App::current();
    // captureScreenshot is set by installRender only when a window was opened; without one the
    // function is empty, and calling it would throw.
    if (!app || !app->captureScreenshot) {
        d.fail(fmt::format("screenshot {}: there is no window to capture (headless run)", file));
        return false;
    }
    if (!app->captureScreenshot(file)) {
        d.fail(fmt::format("screenshot {} could not be written", file));
        return false;
    }
    return true;
}

// {"do": "quality"}: prints the graphics settings in force.
bool qualityStep(const Json&, Driver& d) {
    const Color a = Quality::ambientLight();
    d.print({{"quality", Quality::levelNames()[Quality::level()]},
             {"level", Quality::level()},
             {"antiAliasing", Quality::antiAliasing()},
             {"vSyncCount", Quality::vSyncCount()},
             {"textureLimit", Quality::textureLimit()},
             {"blendWeights", Quality::blendWeights()},
             {"anisotropicFiltering", static_cast<int>(Quality::anisotropicFiltering())},
             {"shadowDistance", Quality::shadowDistance()},
             {"shadowCascades", Quality::shadowCascades()},
             {"shadowProjection", static_cast<int>(Quality::shadowProjection())},
             {"shadowResolution", Quality::shadowResolution()},
             {"renderScale", Quality::renderScale()},
             {"particleBudget", Quality::particleBudget()},
             {"detailDistance", Quality::detailDistance()},
             {"shadowDetailDistance", Quality::shadowDetailDistance()},
             {"ambientLight", Json::array({a.r, a.g, a.b})}});
    return true;
}

}  // namespace

void addRenderSteps() {
    Driver::addStep("screenshot", screenshotStep);
    Driver::addStep("quality", qualityStep);
}

// Returns the render system in all three outcomes: headless, window failed and window open. Only
// the last one sets the present and screenshot callbacks, so other code has to test them before
// use.
RenderSystem* installRender(App& app) {
    // The quality levels are loaded before the render system is created, so they are in place
    // while it is being set up.
    Quality::loadLevels();
    RenderSystem::Options o;
    o.window = !app.headless();
    o.width = app.options().width;
    o.height = app.options().height;
    RenderSystem& r = app.own<RenderSystem>(app.world(), o);
    if (app.headless()) return &r;
    if (!r.hasWindow()) {
        // A missing window does not stop the installation: the exit code is set, the world is
        // asked to quit, and the caller still gets a system to hand on.
        log::error(fmt::format("Window: {}; without a display, run with --headless", r.error()));
        app.exitCode = 2;
        app.world().requestQuit();
        return &r;
    }
    // Both callbacks hold the render system by reference, so they may be called only while it
    // exists.
    app.presentFrame = [&r] { r.present(); };
    // The reason for a failed capture goes to the log here; the caller learns only true or false.
    app.captureScreenshot = [&r](const std::string& file) {
        std::string error;
        if (r.captureScreenshot(file, error)) return true;
        log::error(error);
        return false;
    };
    return &r;
}

}  // namespace engine::modules
