#pragma once
// Asks for memory ahead of its use. The frame's walk over thousands of animators spends
// most of its time waiting for each animator's memory; asked for a few animators ahead,
// it arrives while the ones before are advanced.
#include <cstddef>

namespace engine::anim {

inline void prefetch(const void* p, size_t bytes) {
    const char* c = static_cast<const char*>(p);
    for (size_t at = 0; at < bytes; at += 64) __builtin_prefetch(c + at);
    __builtin_prefetch(c + bytes - 1);
}

}  // namespace engine::anim
