/*
 * Adds the clip, controller and animator classes to the shared registry, each under a name equal
 * to its class name.
 */
#include "engine/anim/types.h"

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"

namespace engine::anim {

void registerTypes() {
    registry().add<AnimationClip>("AnimationClip");
    registry().add<AnimatorController>("AnimatorController");
    registry().add<Animator>("Animator");
}

}  // namespace engine::anim
