#pragma once
// Back-to-front order for the transparent pass: items sorted by depth, farthest first, items
// at the same depth keeping the order they came in (exactly what a stable sort on
// `a.depth > b.depth` gives), by three radix passes over the depth's bits instead of
// comparisons. Depths that are not numbers fall back to the comparison sort.
//
// And the order of the few particles of one system: the order std::sort gives on
// `a.first > b.first`, which particle frames have always been drawn in.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace engine::render {

namespace detail {
// Larger depths give smaller keys; +0 and -0 the same one.
inline uint32_t farFirstKey(float depth) {
    if (depth == 0) depth = 0;
    uint32_t bits;
    std::memcpy(&bits, &depth, sizeof bits);
    const uint32_t ascending = bits & 0x80000000u ? ~bits : bits | 0x80000000u;
    return ~ascending;
}
}  // namespace detail

// Sorts `items` (each with a float `depth`) farthest first; `scratch` keeps its memory
// from call to call.
template <class Item>
void sortFarthestFirst(std::vector<Item>& items, std::vector<Item>& scratch, std::vector<uint32_t>& keys) {
    const size_t n = items.size();
    if (n < 2) return;
    for (const Item& i : items)
        if (std::isnan(i.depth)) {
            std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.depth > b.depth; });
            return;
        }
    keys.resize(n * 2);
    uint32_t* key = keys.data();
    uint32_t* keyOut = keys.data() + n;
    for (size_t i = 0; i < n; ++i) key[i] = detail::farFirstKey(items[i].depth);
    scratch.resize(n);
    Item* from = items.data();
    Item* to = scratch.data();
    for (int shift = 0; shift < 32; shift += 11) {
        std::array<uint32_t, 2048> count{};
        for (size_t i = 0; i < n; ++i) ++count[(key[i] >> shift) & 2047];
        uint32_t sum = 0;
        for (uint32_t& c : count) {
            const uint32_t k = c;
            c = sum;
            sum += k;
        }
        for (size_t i = 0; i < n; ++i) {
            const uint32_t at = count[(key[i] >> shift) & 2047]++;
            to[at] = from[i];
            keyOut[at] = key[i];
        }
        std::swap(from, to);
        std::swap(key, keyOut);
    }
    // Three passes: the result lies in the scratch.
    if (from != items.data()) std::copy(from, from + n, items.data());
}

// A particle's depth and its place among its system's particles.
using ParticleDepth = std::pair<float, uint32_t>;

// Sorts `n` particles farthest first, leaving them exactly where std::sort would (which
// is not a stable sort: the order of equal depths and of depths that are not numbers is
// its own). Below seventeen items std::sort is an insertion sort, done here without the
// call's set-up: systems hold a few particles each, and a frame sorts thousands of them.
inline void sortParticlesFarthestFirst(ParticleDepth* items, size_t n) {
    constexpr size_t kInsertionSortMost = 16;
    if (n > kInsertionSortMost) {
        std::sort(items, items + n, [](const ParticleDepth& a, const ParticleDepth& b) { return a.first > b.first; });
        return;
    }
    for (size_t i = 1; i < n; ++i) {
        const ParticleDepth item = items[i];
        if (item.first > items[0].first) {
            std::move_backward(items, items + i, items + i + 1);
            items[0] = item;
            continue;
        }
        size_t at = i;
        while (item.first > items[at - 1].first) {
            items[at] = items[at - 1];
            --at;
        }
        items[at] = item;
    }
}

}  // namespace engine::render
