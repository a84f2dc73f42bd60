// Registers this module's types and installs its systems into the application.
#include "engine/anim/animation_clip.h"
#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/app/app.h"
#include "engine/app/modules.h"

namespace engine::anim {

void registerTypes() {
    registry().add<AnimationClip>("AnimationClip");
    registry().add<AnimatorController>("AnimatorController");
    registry().add<Animator>("Animator");
}

void install(App& app) {
    if (app.world().system<AnimationSystem>()) return;
    app.own<AnimationSystem>(app.world(), true);
}

}  // namespace engine::anim
