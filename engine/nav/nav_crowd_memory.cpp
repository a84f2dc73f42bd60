#include "engine/nav/nav_crowd_memory.h"

#include <cstdint>

#ifdef __linux__
#include <sys/mman.h>
// Older C libraries do not name it yet; kernels before 6.1 refuse it.
#ifndef MADV_COLLAPSE
#define MADV_COLLAPSE 25
#endif
#endif

namespace engine::nav {

void preferLargePages(const void* p, size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr uintptr_t kLargePage = uintptr_t{2} << 20;
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(p) + kLargePage - 1) & ~(kLargePage - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(p) + bytes) & ~(kLargePage - 1);
    if (end <= begin) return;
    void* at = reinterpret_cast<void*>(begin);
    // Future faults get large pages; the pages already there are gathered into them now
    // where the kernel can (both are hints: a refusal changes nothing).
    madvise(at, end - begin, MADV_HUGEPAGE);
    madvise(at, end - begin, MADV_COLLAPSE);
#else
    (void)p;
    (void)bytes;
#endif
}

}  // namespace engine::nav
