#pragma once
// Memory in 2 MB runs that the system is asked to back with large pages. A battle's walks
// over thousands of objects, bodies and crowd agents touch memory spread over hundreds of
// megabytes: with 4 KB pages most of those reads also miss the processor's address cache.
// Asking where the memory is mapped costs nothing later: its first touch brings a large page.
//
// Not thread-safe: the engine's pools that sit on it are the main thread's.
#include <cstddef>
#include <memory_resource>
#include <vector>

namespace engine::detail {

class LargePageMemory final : public std::pmr::memory_resource {
public:
    LargePageMemory() = default;
    LargePageMemory(const LargePageMemory&) = delete;
    LargePageMemory& operator=(const LargePageMemory&) = delete;
    ~LargePageMemory() override;

    // Whether the system took the request for large pages on the last run mapped (false
    // where it has no such request, or refuses it, and before anything was mapped).
    bool largePagesAsked() const { return asked_; }
    // Bytes mapped so far, in whole runs.
    size_t mappedBytes() const { return mapped_; }

    static constexpr size_t kLargePage = size_t{2} << 20;

private:
    void* do_allocate(size_t bytes, size_t alignment) override;
    void do_deallocate(void* p, size_t bytes, size_t alignment) override;
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

    // A new mapping of `bytes` (a multiple of kLargePage) on a kLargePage boundary.
    void* map(size_t bytes);
    void unmap(void* p, size_t bytes);

    struct Run {
        char* begin;
        size_t bytes;
    };
    std::vector<Run> runs_;      // shared runs, carved in order
    char* next_ = nullptr;       // the first free byte of the last shared run
    char* end_ = nullptr;
    // Given back blocks of the shared runs, by size: taken again by the next of their size.
    struct Free {
        size_t bytes, alignment;
        void* p;
    };
    std::vector<Free> free_;
    size_t mapped_ = 0;
    bool asked_ = false;
};

}  // namespace engine::detail
