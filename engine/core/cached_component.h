#pragma once
// One object's component of a type, looked up once and kept: per-step code asks for it
// without getComponent's scan of casts over every component. It is looked up again only
// when a component was attached to the object since, or the one found has gone.
#include <cstdint>

#include "engine/core/handle.h"
#include "engine/core/object.h"

namespace engine {

template <class T>
class CachedComponent {
public:
    T* get(const Object& o) {
        T* found = handle_.get();
        if (found && !found->destroyQueued() && &found->object() == &o) return found;
        // Asked about another object than last time: look that one up.
        const bool sameObject = object_ == o.handleId();
        const bool gone = handle_.id().index != 0;
        if (sameObject && !gone && lookedUpAt_ == o.attachCount()) return nullptr;
        found = o.getComponent<T>();
        handle_ = found;
        object_ = o.handleId();
        lookedUpAt_ = o.attachCount();
        return found;
    }

    // The one found last, without looking again (null when none or gone).
    T* peek() const { return handle_.get(); }
    HandlePool::Id id() const { return handle_.id(); }

private:
    Handle<T> handle_;
    HandlePool::Id object_{};           // the object of the last look-up
    uint32_t lookedUpAt_ = UINT32_MAX;  // its attach count then
};

}  // namespace engine
