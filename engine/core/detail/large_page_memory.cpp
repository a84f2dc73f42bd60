#include "engine/core/detail/large_page_memory.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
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

bool LargePageMemory::holds(const void* p) const {
    const auto* c = static_cast<const char*>(p);
    for (const std::vector<Run>* list : {&runs_, &own_})
        for (const Run& r : *list)
            if (c >= r.begin && c < r.begin + r.bytes) return true;
    return false;
}

void* LargePageMemory::do_allocate(size_t bytes, size_t alignment) {
    bytes = std::max<size_t>(bytes, 1);
    if (bytes >= kOwnRunBytes || alignment > kLargePage) {
        void* p = map(wholeRuns(bytes));
        own_.push_back({static_cast<char*>(p), wholeRuns(bytes)});
        return p;
    }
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
    if (bytes >= kOwnRunBytes || alignment > kLargePage) {
        std::erase_if(own_, [p](const Run& r) { return r.begin == p; });
        return unmap(p, wholeRuns(bytes));
    }
    free_.push_back({bytes, alignment, p});
}

namespace {

// Each block starts with its size, on the C library's alignment.
constexpr size_t kHeader = alignof(std::max_align_t);

struct Heap {
    LargePageMemory memory;
    std::pmr::unsynchronized_pool_resource pools{std::pmr::pool_options{0, kOwnRunBytes}, &memory};
};

Heap& heap() {
    // Never destroyed: the libraries free what they hold as the other statics go.
    static auto* h = new Heap();
    return *h;
}

}  // namespace

// gcc names the address sanitizer with a macro, clang as a feature. Under it the libraries
// keep the ordinary heap, so that a use after freeing is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define LARGE_PAGES_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LARGE_PAGES_UNDER_ASAN 1
#endif
#endif

void* largePageMalloc(size_t bytes) {
#if defined(LARGE_PAGES_UNDER_ASAN)
    return std::malloc(bytes);
#endif
    // Sizes in whole headers: the pools keep the alignment only of blocks that are multiples of it.
    const size_t total = (bytes + 2 * kHeader - 1) / kHeader * kHeader;
    auto* block = static_cast<char*>(heap().pools.allocate(total, kHeader));
    *reinterpret_cast<size_t*>(block) = total;
    return block + kHeader;
}

void largePageFree(void* p) {
    if (!p) return;
    char* block = static_cast<char*>(p) - kHeader;
    Heap& h = heap();
    if (!h.memory.holds(p)) return std::free(p);
    h.pools.deallocate(block, *reinterpret_cast<size_t*>(block), kHeader);
}

}  // namespace engine::detail
