#pragma once
// The enabled components of one type in one world, kept by the components themselves
// (added when enabled, removed when disabled) so that the passes over them need not walk
// every object. The list lives in the component's world, in the order they were enabled.
//
// Adding and removing cost about the same however many are listed: an army's health bars are
// enabled and disabled by the thousand as a battle is stood and starts. A removal leaves a
// gap that the next look at the list closes.
#include <algorithm>
#include <cstdint>
#include <unordered_map>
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
        Items& items = w->template local<Items>();
        if (!items.numberOf.emplace(c, items.next).second) return;
        items.list.push_back(c);
        items.numbers.push_back(items.next++);
    }
    static void remove(T* c) {
        World* w = c->object().world();
        if (!w) return;
        Items& items = w->template local<Items>();
        const auto it = items.numberOf.find(c);
        if (it == items.numberOf.end()) return;
        const auto at = std::lower_bound(items.numbers.begin(), items.numbers.end(), it->second);
        items.list[size_t(at - items.numbers.begin())] = nullptr;
        items.numberOf.erase(it);
        // Closed here too once half are gaps, so that a list nobody looks at stays small.
        if (++items.gaps * 2 > items.list.size()) items.closeGaps();
    }
    // Every one listed in `w`. Enabling or disabling one of them while walking it is not allowed.
    static const std::vector<T*>& all(const World& w) {
        if (const Items* items = w.template findLocal<Items>()) {
            items->closeGaps();
            return items->list;
        }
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
        mutable std::vector<T*> list;             // in the order enabled; null where one left
        mutable std::vector<uint64_t> numbers;    // each one's number, rising along the list
        std::unordered_map<const T*, uint64_t> numberOf;
        uint64_t next = 0;
        mutable size_t gaps = 0;

        void closeGaps() const {
            if (gaps == 0) return;
            size_t kept = 0;
            for (size_t i = 0; i < list.size(); ++i)
                if (list[i]) {
                    list[kept] = list[i];
                    numbers[kept++] = numbers[i];
                }
            list.resize(kept);
            numbers.resize(kept);
            gaps = 0;
        }
    };
};

}  // namespace engine
