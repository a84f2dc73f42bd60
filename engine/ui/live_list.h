#pragma once
// The enabled components of one type in one world, kept by the components themselves
// (added when enabled, removed when disabled) so the interface passes need not walk every
// object. The list lives in the component's world.
#include <algorithm>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"

namespace engine::ui {

template <class T>
class LiveList {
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
    // The enabled ones in `w`, in the order they were enabled.
    static std::vector<T*> in(const World& w) {
        std::vector<T*> out;
        if (const Items* items = w.template findLocal<Items>())
            for (T* c : items->list)
                if (c->isActiveAndEnabled()) out.push_back(c);
        return out;
    }

private:
    struct Items {
        std::vector<T*> list;
    };
};

}  // namespace engine::ui
