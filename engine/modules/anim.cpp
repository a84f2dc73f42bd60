// The animation module in the application: its system.
#include "engine/anim/animation_system.h"
#include "engine/app/app.h"
#include "engine/modules/installers.h"

namespace engine::modules {

void installAnim(App& app) {
    if (app.world().system<anim::AnimationSystem>()) return;
    app.own<anim::AnimationSystem>(app.world(), true);
}

}  // namespace engine::modules
