#include "engine/modules/modules.h"

#include "engine/anim/types.h"
#include "engine/app/ad_module.h"
#include "engine/app/hotkeys.h"
#include "engine/audio/types.h"
#include "engine/content/core_types.h"
#include "engine/modules/input_steps.h"
#include "engine/modules/installers.h"
#include "engine/modules/ui_steps.h"
#include "engine/nav/types.h"
#include "engine/physics/types.h"
#include "engine/render/types.h"
#include "engine/ui/types.h"

namespace engine {

void registerEngineTypes() {
    registerCoreTypes();
    physics::registerTypes();
    nav::registerTypes();
    anim::registerTypes();
    render::registerTypes();
    audio::registerTypes();
    ui::registerTypes();
    ads::registerTypes();
    // The driver checks a script's steps when it loads it, before the modules are installed,
    // so the steps are known from here.
    modules::addPhysicsSteps();
    modules::addNavSteps();
    modules::addRenderSteps();
    modules::addAudioSteps();
    addInputDriverSteps();
    modules::addUiSteps();
}

void installModules(App& app) {
    // The window and GL come first: the other modules may need the context.
    render::RenderSystem* renderer = modules::installRender(app);
    modules::installInput(app);
    app.own<HotKeys>(app.world(), renderer);
    modules::installAudio(app);
    modules::installPhysics(app);
    modules::installNav(app);
    modules::installAnim(app);
    modules::installUi(app);
    ads::install(app);
}

Platform enginePlatform() { return {registerEngineTypes, installModules}; }

}  // namespace engine
