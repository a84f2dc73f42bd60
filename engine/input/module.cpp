// Registers this module's types and installs its systems into the application.
// (input.h stays out of this file: its engine::input() would clash with this namespace.)
#include "engine/app/app.h"
#include "engine/app/modules.h"
#include "engine/input/driver_steps.h"
#include "engine/input/input_system.h"

namespace engine::input {

// The driver checks a script's steps when it loads it, before the modules are installed,
// so the steps are known from here.
void registerTypes() { addInputDriverSteps(); }

void install(App& app) {
    resetInput(app.options().touch);
    firstPressChoosesTouch();
    app.own<InputSystem>(app.world(), !app.headless());
}

}  // namespace engine::input
