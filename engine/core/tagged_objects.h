#pragma once
// The live objects of one tag in scene order: a vector sorted by scene order, in which
// removed objects leave a hole until there are many. Walking it is a straight read, which
// matters when units look over a whole army for an enemy.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

class Object;

class TaggedObjects {
public:
    void insert(uint64_t order, Object* o) {
        if (items_.empty() || items_.back().first < order) {
            items_.emplace_back(order, o);
            return;
        }
        auto it = std::lower_bound(items_.begin(), items_.end(), order, byOrder);
        if (it != items_.end() && it->first == order) {
            if (!it->second) --holes_;
            it->second = o;
            return;
        }
        items_.insert(it, {order, o});
    }
    void erase(uint64_t order) {
        auto it = std::lower_bound(items_.begin(), items_.end(), order, byOrder);
        if (it == items_.end() || it->first != order || !it->second) return;
        it->second = nullptr;
        if (++holes_ * 2 > items_.size()) {
            std::erase_if(items_, [](const auto& e) { return e.second == nullptr; });
            holes_ = 0;
        }
    }
    // Calls fn(object) in scene order until it returns false.
    template <class Fn>
    void forEach(Fn&& fn) const {
        for (const auto& [order, o] : items_)
            if (o && !fn(o)) return;
    }
    size_t capacityHint() const { return items_.size() - holes_; }
    // How many of them are active and not being destroyed, kept by the world as they change.
    size_t liveCount() const { return live_; }
    void addLive(int delta) { live_ += delta; }

private:
    static bool byOrder(const std::pair<uint64_t, Object*>& e, uint64_t order) { return e.first < order; }
    std::vector<std::pair<uint64_t, Object*>> items_;
    size_t holes_ = 0;
    size_t live_ = 0;
};

}  // namespace engine
