#pragma once
// Asks the processor for memory ahead of its use. Walks over thousands of units spend most
// of their time waiting for memory spread over the heap; asked for a few items ahead, it
// arrives while the items before are worked on.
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

}  // namespace engine
