#pragma once
// The enabled components of one type in one world, kept by the components themselves
// (added when enabled, removed when disabled) so that the passes over them need not walk
// every object. The list lives in the component's world, in the order they were enabled.
#include <algorithm>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"

namespace engine {

template <class T>
class EnabledList {
public:
    static void add(T* c) {
        World* w = c->object().world();
        if (!w) return;
        auto& v = w->template local<Items>().list;
        if (std::find(v.begin(), v.end(), c) == v.end()) v.push_back(c);
    }
    static void remove(T* c) {
        if (World* w = c->object().world()) std::erase(w->template local<Items>().list, c);
    }
    // Every one listed in `w`.
    static const std::vector<T*>& all(const World& w) {
        if (const Items* items = w.template findLocal<Items>()) return items->list;
        static const std::vector<T*> none;
        return none;
    }
    // Those of `w` that are active and enabled now.
    static std::vector<T*> in(const World& w) {
        std::vector<T*> out;
        for (T* c : all(w))
            if (c->isActiveAndEnabled()) out.push_back(c);
        return out;
    }

private:
    struct Items {
        std::vector<T*> list;
    };
};

}  // namespace engine
