// Where objects and components live: pools by size, each handing out its blocks in order
// from chunks that grow as the pool does, so that what a scene makes in one go lies packed
// together. Blocks given back are taken again by the next of their size. The chunks come in
// large pages (detail/large_page_memory.h).
//
// Under the address sanitizer every one comes from the ordinary heap instead, so that a use
// after destruction is still caught.
#include <memory_resource>

#include "engine/core/detail/large_page_memory.h"
#include "engine/core/handle.h"

namespace engine {

namespace {

// gcc names the address sanitizer with a macro, clang as a feature.
#if defined(__SANITIZE_ADDRESS__)
#define UNDER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UNDER_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(UNDER_ADDRESS_SANITIZER)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

std::pmr::memory_resource& pools() {
    // Never destroyed: objects held by static caches are destroyed after other statics go.
    // Chunks of at most a thousand blocks: every byte of a large page that is touched at
    // all is held, so a pool's chunk must not run far past what its size has used.
    static auto* pools = new std::pmr::unsynchronized_pool_resource(
        std::pmr::pool_options{.max_blocks_per_chunk = 1024, .largest_required_pool_block = 0},
        new detail::LargePageMemory());
    return *pools;
}

void* take(std::size_t size, std::size_t alignment) {
    if (!kPooled) return ::operator new(size, std::align_val_t(alignment));
    return pools().allocate(size, alignment);
}

void give(void* p, std::size_t size, std::size_t alignment) {
    if (!kPooled) return ::operator delete(p, std::align_val_t(alignment));
    pools().deallocate(p, size, alignment);
}

}  // namespace

bool Tracked::pooledMemory() { return kPooled; }

void* Tracked::operator new(std::size_t size) { return take(size, __STDCPP_DEFAULT_NEW_ALIGNMENT__); }
void* Tracked::operator new(std::size_t size, std::align_val_t alignment) { return take(size, std::size_t(alignment)); }
void Tracked::operator delete(void* p, std::size_t size) { give(p, size, __STDCPP_DEFAULT_NEW_ALIGNMENT__); }
void Tracked::operator delete(void* p, std::size_t size, std::align_val_t alignment) {
    give(p, size, std::size_t(alignment));
}

}  // namespace engine
