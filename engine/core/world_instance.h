#pragma once
// The one registered component of type T in a world (a game's sound manager, its menu):
// the component registers itself in its own world, and code running in a world's frame
// asks for that world's one. Two worlds in one process each keep their own.
#include "engine/core/handle.h"
#include "engine/core/world.h"

namespace engine {

template <class T>
class WorldInstance {
public:
    // The one registered in `w`; null when none was, or it has gone.
    static T* in(const World& w) {
        const Slot* s = w.template findLocal<Slot>();
        return s ? s->one.get() : nullptr;
    }
    // The one of the running world (World::currentOrNull()); null with no world.
    static T* current() {
        const World* w = World::currentOrNull();
        return w ? in(*w) : nullptr;
    }
    static void set(World& w, T* c) { w.template local<Slot>().one = c; }
    // `c` becomes the one of its own world; null clears the running world's.
    static void set(T* c) {
        if (c)
            set(c->world(), c);
        else if (World* w = World::currentOrNull())
            set(*w, nullptr);
    }

private:
    struct Slot {
        Handle<T> one;
    };
};

}  // namespace engine
