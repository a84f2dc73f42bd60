#include "engine/anim/animation_system.h"

#include <chrono>
#include <memory>

#include "engine/anim/animator.h"
#include "engine/core/elapsed.h"
#include "engine/anim/detail/animator_prefetch.h"
#include "engine/core/detail/prefetch.h"

namespace engine::anim {

namespace {
// Left out of a world, its animators write their poses.
struct PosesOff {
    bool off = false;
};

// How many animators ahead the walk asks for an animator's object (whose address is read
// from the animator), and twice as far ahead for the animator itself.
constexpr size_t kPrefetchAhead = 8;
// How far ahead each round of Animator::prefetchPoseTargets goes, when poses are written.
constexpr size_t kPoseTargetsAhead[3] = {6, 3, 1};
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
    for (Animator* a : animators_)
        if (a) a->system_ = nullptr;
    if (detach_) world_->removeSystem(this);
}

void AnimationSystem::add(Animator& a) {
    if (a.system_) return;
    a.system_ = this;
    a.listIndex_ = animators_.size();
    animators_.push_back(&a);
}

void AnimationSystem::remove(Animator& a) {
    if (a.system_ != this) return;
    animators_[a.listIndex_] = nullptr;
    a.system_ = nullptr;
    ++removed_;
}

void AnimationSystem::compact() {
    size_t kept = 0;
    for (Animator* a : animators_) {
        if (!a) continue;
        a->listIndex_ = kept;
        animators_[kept++] = a;
    }
    animators_.resize(kept);
    removed_ = 0;
}

void AnimationSystem::animate(float dt) {
    const auto t0 = std::chrono::steady_clock::now();
    // Animators enabled by an event during this walk join next frame.
    const size_t n = animators_.size();
    const bool writing = poseWriting(*world_);
    for (size_t i = 0; i < n; ++i) {
        prefetchPageBlock(i, n, [&](size_t k) { return animators_[k]; });
        if (i + 2 * kPrefetchAhead < n)
            if (const Animator* next = animators_[i + 2 * kPrefetchAhead]) next->prefetchFrameState();
        if (i + kPrefetchAhead < n)
            if (const Animator* next = animators_[i + kPrefetchAhead]) engine::detail::prefetchActivity(next->object());
        if (writing)
            for (int round = 0; round < 3; ++round)
                if (const size_t k = i + kPoseTargetsAhead[round]; k < n)
                    if (const Animator* next = animators_[k]) next->prefetchPoseTargets(round);
        Animator* a = animators_[i];
        if (a && a->isActiveAndEnabled()) a->advance(a->unscaledTime ? world_->clock().unscaledDeltaTime : dt);
    }
    if (removed_ > 0) compact();
    lastMilliseconds_ = millisecondsSince(t0);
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
