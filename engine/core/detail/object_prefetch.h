#pragma once
// Asking ahead for the parts of scene objects and of handle slots that the engine's walks over
// thousands of them read (see prefetch.h). The engine's systems only: which line holds what
// is the objects' own business.
#include "engine/core/detail/prefetch.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"

namespace engine::detail {

struct ObjectPrefetch {
    // What activity checks read.
    [[gnu::always_inline]] static void activity(const Object& o) { __builtin_prefetch(&o.activeInHierarchy_); }
    // What reading and setting the pose read: the parent, the local pose and its stamps share
    // a line; the list of children lies just before it.
    [[gnu::always_inline]] static void pose(const Object& o) {
        __builtin_prefetch(&o.children_);
        __builtin_prefetch(&o.parent_);
    }
    // Just the line that setting the local pose writes.
    [[gnu::always_inline]] static void localPose(const Object& o) { __builtin_prefetch(&o.parent_); }
    // What localToWorld() reads besides.
    [[gnu::always_inline]] static void worldMatrix(const Object& o) {
        __builtin_prefetch(&o.parent_);
        __builtin_prefetch(&o.world_matrix_);
    }
    // What a kept component look-up reads when the component looked for is missing (see
    // CachedComponent): the attach count and the object's handle.
    [[gnu::always_inline]] static void attachCount(const Object& o) {
        __builtin_prefetch(&o.attachCount_);
        __builtin_prefetch(static_cast<const Tracked*>(&o));
    }
    // The slot a handle look-up of `id` reads.
    [[gnu::always_inline]] static void handleSlot(HandlePool::Id id) {
        if (HandlePool::table_ && id.index < HandlePool::table_->size())
            __builtin_prefetch(HandlePool::table_->data() + id.index);
    }
};

[[gnu::always_inline]] inline void prefetchActivity(const Object& o) { ObjectPrefetch::activity(o); }
[[gnu::always_inline]] inline void prefetchPose(const Object& o) { ObjectPrefetch::pose(o); }
[[gnu::always_inline]] inline void prefetchLocalPose(const Object& o) { ObjectPrefetch::localPose(o); }
[[gnu::always_inline]] inline void prefetchWorldMatrix(const Object& o) { ObjectPrefetch::worldMatrix(o); }
[[gnu::always_inline]] inline void prefetchAttachCount(const Object& o) { ObjectPrefetch::attachCount(o); }
[[gnu::always_inline]] inline void prefetchHandleSlot(HandlePool::Id id) { ObjectPrefetch::handleSlot(id); }

}  // namespace engine::detail
