#pragma once
// What the animation system asks for ahead of each animator's advance (see
// engine/core/detail/prefetch.h).
#include "engine/anim/animator.h"
#include "engine/core/detail/object_prefetch.h"

namespace engine::anim {

// From the start of the component to the end of the inline parameter values: what advance()
// and the parameter calls read.
[[gnu::always_inline]] inline void Animator::prefetchFrameState() const {
    const auto* begin = reinterpret_cast<const char*>(this);
    prefetchRange(begin, static_cast<size_t>(static_cast<const char*>(values_.endOfInline()) - begin));
}

// The same for what writing the pose reads, in three rounds a few animators apart, each
// needing the one before to have arrived: the list of targets and the values written, then
// the targets' handle slots, then the local pose of each target object.
[[gnu::always_inline]] inline void Animator::prefetchPoseTargets(int round) const {
    if (round == 0) {
        if (targets_.empty()) return;
        prefetchRange(targets_.data(), targets_.size() * sizeof(Target));
        if (!toValues_.empty()) prefetchRange(toValues_.data(), toValues_.size() * sizeof(float));
    } else if (round == 1) {
        for (const Target& t : targets_) detail::prefetchHandleSlot(t.object.id());
    } else {
        for (const Target& t : targets_)
            if (const Object* o = t.object.get()) detail::prefetchLocalPose(*o);
    }
}

}  // namespace engine::anim
