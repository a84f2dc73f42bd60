#include "engine/core/detail/large_page_memory.h"

#include <algorithm>
#include <cstdint>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace engine::detail {

namespace {

// Shared runs are this long: big enough that a scene's objects lie in few of them, small
// enough that the memory mapped but never touched costs nothing worth counting.
constexpr size_t kRunBytes = size_t{32} << 20;
// A block this large gets runs of its own, and gives them back when it is given back.
constexpr size_t kOwnRunBytes = size_t{1} << 20;

size_t wholeRuns(size_t bytes) {
    return (bytes + LargePageMemory::kLargePage - 1) & ~(LargePageMemory::kLargePage - 1);
}

}  // namespace

LargePageMemory::~LargePageMemory() {
    for (const Run& r : runs_) unmap(r.begin, r.bytes);
}

#if defined(__linux__)

void* LargePageMemory::map(size_t bytes) {
    // Mapped one large page longer, then trimmed to start on a large-page boundary.
    const size_t reserve = bytes + kLargePage;
    void* raw = mmap(nullptr, reserve, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = (start + kLargePage - 1) & ~(kLargePage - 1);
    if (aligned > start) munmap(raw, aligned - start);
    if (const uintptr_t tail = start + reserve - (aligned + bytes); tail > 0)
        munmap(reinterpret_cast<void*>(aligned + bytes), tail);
    void* p = reinterpret_cast<void*>(aligned);
    // Refused where large pages are off or the system predates them; the memory is as good.
    asked_ = madvise(p, bytes, MADV_HUGEPAGE) == 0;
    mapped_ += bytes;
    return p;
}

void LargePageMemory::unmap(void* p, size_t bytes) {
    munmap(p, bytes);
    mapped_ -= bytes;
}

#else

void* LargePageMemory::map(size_t bytes) {
    mapped_ += bytes;
    return ::operator new(bytes, std::align_val_t(kLargePage));
}

void LargePageMemory::unmap(void* p, size_t bytes) {
    ::operator delete(p, std::align_val_t(kLargePage));
    mapped_ -= bytes;
}

#endif

void* LargePageMemory::do_allocate(size_t bytes, size_t alignment) {
    bytes = std::max<size_t>(bytes, 1);
    if (bytes >= kOwnRunBytes || alignment > kLargePage) return map(wholeRuns(bytes));
    for (size_t i = 0; i < free_.size(); ++i)
        if (free_[i].bytes == bytes && free_[i].alignment == alignment) {
            void* p = free_[i].p;
            free_[i] = free_.back();
            free_.pop_back();
            return p;
        }
    auto at = reinterpret_cast<uintptr_t>(next_);
    at = (at + alignment - 1) & ~(uintptr_t(alignment) - 1);
    if (!next_ || at + bytes > reinterpret_cast<uintptr_t>(end_)) {
        char* run = static_cast<char*>(map(kRunBytes));
        runs_.push_back({run, kRunBytes});
        next_ = run;
        end_ = run + kRunBytes;
        at = reinterpret_cast<uintptr_t>(next_);
    }
    next_ = reinterpret_cast<char*>(at + bytes);
    return reinterpret_cast<void*>(at);
}

void LargePageMemory::do_deallocate(void* p, size_t bytes, size_t alignment) {
    bytes = std::max<size_t>(bytes, 1);
    if (bytes >= kOwnRunBytes || alignment > kLargePage) return unmap(p, wholeRuns(bytes));
    free_.push_back({bytes, alignment, p});
}

}  // namespace engine::detail
