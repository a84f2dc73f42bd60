#pragma once
// Asks the processor for memory ahead of its use. Walks over thousands of units spend most
// of their time waiting for memory spread over the heap; asked for a few items ahead, it
// arrives while the items before are worked on.
#include <algorithm>
#include <cstddef>

namespace engine {

// A function that does nothing but prefetch must be inlined where it is used
// ([[gnu::always_inline]]): the compiler holds that a prefetch has no effect, so it may drop
// a call to a function that only prefetches, and with it every prefetch in it.

// Every cache line of the `bytes` bytes at `p`.
[[gnu::always_inline]] inline void prefetchRange(const void* p, size_t bytes) {
    const char* c = static_cast<const char*>(p);
    for (size_t at = 0; at < bytes; at += 64) __builtin_prefetch(c + at);
    __builtin_prefetch(c + bytes - 1);
}

// Walks over items that each lie on their own page of memory: every kPageBlock items, asks at
// once for the first line of each of the next kPageBlock (`addressOf(k)` for item k of `n`).
// Asked for back to back, the processor finds where those pages are side by side rather than
// one by one.
inline constexpr size_t kPageBlock = 16;
template <class AddressOf>
[[gnu::always_inline]] inline void prefetchPageBlock(size_t i, size_t n, AddressOf&& addressOf) {
    if (i % kPageBlock != 0) return;
    for (size_t k = i + kPageBlock; k < std::min(i + 2 * kPageBlock, n); ++k)
        if (const void* p = addressOf(k)) __builtin_prefetch(p);
}

}  // namespace engine
