#include "engine/app/modules.h"

#include "engine/core/basic_components.h"

namespace engine {

void registerEngineTypes() {
    registerCoreTypes();
    physics::registerTypes();
    nav::registerTypes();
    anim::registerTypes();
    render::registerTypes();
    audio::registerTypes();
    input::registerTypes();
    ui::registerTypes();
    ads::registerTypes();
}

void installModules(App& app) {
    // The window and GL come first: the other modules may need the context.
    render::install(app);
    input::install(app);
    audio::install(app);
    physics::install(app);
    nav::install(app);
    anim::install(app);
    ui::install(app);
    ads::install(app);
}

}  // namespace engine
