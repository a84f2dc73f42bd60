#include "engine/anim/animation_system.h"

#include <memory>

#include "engine/anim/animator.h"

namespace engine::anim {

namespace {
// Left out of a world, its animators write their poses.
struct PosesOff {
    bool off = false;
};
}  // namespace

void setPoseWriting(World& world, bool on) { world.local<PosesOff>().off = !on; }
bool poseWriting(const World& world) {
    const PosesOff* p = world.findLocal<PosesOff>();
    return !p || !p->off;
}

AnimationSystem::AnimationSystem(World& world, bool detachOnDestroy) : world_(&world), detach_(detachOnDestroy) {
    world.addSystem(this);
    for (Animator* a : world.findObjectsOfType<Animator>(true)) add(*a);
}

AnimationSystem::~AnimationSystem() {
    for (auto& h : animators_)
        if (Animator* a = h.get()) a->listed_ = false;
    if (detach_) world_->removeSystem(this);
}

void AnimationSystem::add(Animator& a) {
    if (a.listed_) return;
    a.listed_ = true;
    animators_.emplace_back(a);
}

void AnimationSystem::animate(float dt) {
    // Animators enabled by an event during this walk join next frame.
    const size_t n = animators_.size();
    bool gone = false;
    for (size_t i = 0; i < n; ++i) {
        Animator* a = animators_[i].get();
        if (!a) {
            gone = true;
            continue;
        }
        if (a->isActiveAndEnabled()) a->advance(a->unscaledTime ? world_->clock().unscaledDeltaTime : dt);
    }
    if (gone) std::erase_if(animators_, [](const Handle<Animator>& h) { return h.empty(); });
}

AnimationSystem& ensureAnimation(World& world) {
    if (auto* s = world.system<AnimationSystem>()) return *s;
    // The world keeps the system it was given here and frees it after its objects.
    auto made = std::make_unique<AnimationSystem>(world, false);
    AnimationSystem& ref = *made;
    world.keepSystem(std::move(made));
    return ref;
}

}  // namespace engine::anim
