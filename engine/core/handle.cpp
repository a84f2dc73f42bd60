#include "engine/core/handle.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {
std::vector<uint32_t>& freeList() {
    // Never destroyed: objects held by static caches are released after other statics go.
    static auto* list = new std::vector<uint32_t>();
    return *list;
}
size_t& live() {
    static size_t n = 0;
    return n;
}
}  // namespace

std::vector<HandlePool::Slot>& HandlePool::slots() {
    // Slot 0 is never handed out, so the all-zero handle is the empty one.
    if (!table_) table_ = new std::vector<Slot>(1);
    return *table_;
}

HandlePool::Id HandlePool::acquire(Tracked* t) {
    auto& s = slots();
    auto& fl = freeList();
    uint32_t index;
    if (!fl.empty()) {
        index = fl.back();
        fl.pop_back();
    } else {
        if (s.size() >= kMaxSlots) {
            std::fprintf(stderr, "vexhold: more than %u scene objects and components at once\n", kMaxSlots - 1);
            std::abort();
        }
        index = static_cast<uint32_t>(s.size());
        s.push_back({});
    }
    s[index].ptr = t;
    ++live();
    Id id;
    id.index = index;
    id.generation = s[index].generation;
    return id;
}

void HandlePool::release(Id id) {
    auto& s = slots();
    if (id.index == 0 || id.index >= s.size() || s[id.index].generation != id.generation) return;
    s[id.index].ptr = nullptr;
    s[id.index].world = 0;
    ++s[id.index].generation;
    if (s[id.index].generation == 0) s[id.index].generation = 1;
    freeList().push_back(id.index);
    --live();
}

void HandlePool::join(Id& id, WorldNumber w) {
    auto& s = slots();
    if (id.index == 0 || id.index >= s.size() || s[id.index].generation != id.generation) return;
    s[id.index].world = w;
    id.world = w;
}

size_t HandlePool::liveCount() { return live(); }

}  // namespace engine
