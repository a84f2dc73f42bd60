#pragma once
// The enabled components of one type, kept by the components themselves (added when
// enabled, removed when disabled) so the interface passes need not walk every object.
#include <algorithm>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"

namespace engine::ui {

template <class T>
class LiveList {
public:
    static void add(T* c) {
        auto& v = items();
        if (std::find(v.begin(), v.end(), c) == v.end()) v.push_back(c);
    }
    static void remove(T* c) { std::erase(items(), c); }
    // The enabled ones in `w`, in the order they were enabled.
    static std::vector<T*> in(const World& w) {
        std::vector<T*> out;
        for (T* c : items())
            if (c->object().world() == &w && c->isActiveAndEnabled()) out.push_back(c);
        return out;
    }

private:
    static std::vector<T*>& items() {
        static std::vector<T*> v;
        return v;
    }
};

}  // namespace engine::ui
