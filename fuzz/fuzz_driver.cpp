// libFuzzer target: the automation driver's script reader, and the built-in steps of
// what it accepts, run between frames of a bare world over the test content.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/app/driver.h"
#include "engine/modules/modules.h"
#include "engine/content/content.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::log::setConsole(false);
    engine::registerEngineTypes();
    const char* dir = std::getenv("VEXHOLD_FUZZ_SCENES");
    if (!engine::content().setRoot(dir && *dir ? dir : VEXHOLD_FUZZ_SCENES_DIR)) std::abort();
    return 0;  // the store stays closed: values live in memory, nothing is written
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::Driver driver;
    std::string error;
    if (!driver.loadText(text, "fuzz.steps", error)) {
        if (error.rfind("fuzz.steps:", 0) != 0 || error.find('\n') != std::string::npos) std::abort();
        return 0;
    }
    engine::World world;
    // Waits of many frames or seconds are cut short: the steps between them are the point.
    for (int frame = 0; frame < 40 && !world.quitRequested(); ++frame) {
        if (!driver.beforeFrame()) break;
        world.frame(1.f / 50.f);
        driver.afterFrame();
        driver.waitFrames(0);
    }
    engine::prefs().deleteAll();
    return 0;
}
