// The input module in the application: its frame system, in touch play from the start when
// the command line asks for it.
#include "engine/app/app.h"
#include "engine/input/input_system.h"
#include "engine/modules/installers.h"

namespace engine::modules {

void installInput(App& app) {
    resetInput(app.options().touch);
    firstPressChoosesTouch();
    app.own<InputSystem>(app.world(), !app.headless());
}

}  // namespace engine::modules
