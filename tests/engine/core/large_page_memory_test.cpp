// The memory objects and components come from: blocks aligned as asked, apart from each
// other, keeping what is written in them; memory given back is used again rather than mapped
// anew; and, where the system takes the request, it lies in mappings marked for large pages.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/detail/large_page_memory.h"

using engine::detail::LargePageMemory;

namespace {

struct Block {
    unsigned char* p;
    size_t bytes, alignment;
    unsigned char fill;
};

// The VmFlags line of the mapping /proc/self/smaps lists `address` in ("" when none does).
std::string mappingFlags(const void* address) {
    std::ifstream smaps("/proc/self/smaps");
    const auto a = reinterpret_cast<uintptr_t>(address);
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        unsigned long begin = 0, end = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx ", &begin, &end) == 2 && line.find(':') > line.find(' ')) {
            inside = a >= begin && a < end;
        } else if (inside && line.rfind("VmFlags:", 0) == 0) {
            return line;
        }
    }
    return "";
}

}  // namespace

TEST(LargePageMemory, BlocksAreAlignedApartAndKeepTheirContents) {
    LargePageMemory memory;
    struct Size {
        size_t bytes, alignment;
    };
    // Pool chunks of every size class, a block that straddles the end of a run, and blocks
    // big enough to get runs of their own.
    const Size sizes[] = {{1, 1},     {24, 8},       {64, 16},     {4096, 64},  {100000, 16},
                          {3 << 20, 16}, {31 << 20, 16}, {256, 4096}, {(1 << 20) + 1, 32}};
    std::vector<Block> blocks;
    unsigned char fill = 1;
    for (int round = 0; round < 3; ++round)
        for (const Size& s : sizes) {
            auto* p = static_cast<unsigned char*>(memory.allocate(s.bytes, s.alignment));
            ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % s.alignment, 0u) << s.bytes << " bytes";
            std::memset(p, fill, s.bytes);
            blocks.push_back({p, s.bytes, s.alignment, fill++});
        }
    for (const Block& b : blocks) {
        for (const Block& o : blocks) {
            if (&b == &o) continue;
            ASSERT_TRUE(b.p + b.bytes <= o.p || o.p + o.bytes <= b.p) << "blocks overlap";
        }
        for (size_t i = 0; i < b.bytes; i += 997) ASSERT_EQ(b.p[i], b.fill);
        ASSERT_EQ(b.p[b.bytes - 1], b.fill);
    }
    for (const Block& b : blocks) memory.deallocate(b.p, b.bytes, b.alignment);
}

TEST(LargePageMemory, MemoryGivenBackIsUsedAgain) {
    LargePageMemory memory;
    const size_t sizes[] = {48, 4096, 200000, 3 << 20};
    for (int warm = 0; warm < 2; ++warm)
        for (size_t s : sizes) memory.deallocate(memory.allocate(s, 16), s, 16);
    const size_t settled = memory.mappedBytes();
    for (int cycle = 0; cycle < 2000; ++cycle) {
        void* held[std::size(sizes)];
        for (size_t i = 0; i < std::size(sizes); ++i) held[i] = memory.allocate(sizes[i], 16);
        for (size_t i = 0; i < std::size(sizes); ++i) memory.deallocate(held[i], sizes[i], 16);
    }
    EXPECT_EQ(memory.mappedBytes(), settled);
}

TEST(LargePageMemory, LiesInMappingsMarkedForLargePages) {
    LargePageMemory memory;
    void* small = memory.allocate(64, 16);
    void* big = memory.allocate(5 << 20, 16);
    if (!memory.largePagesAsked()) GTEST_SKIP() << "the system takes no request for large pages here";
    for (const void* p : {small, big}) {
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % LargePageMemory::kLargePage, 0u);
        EXPECT_NE(mappingFlags(p).find(" hg"), std::string::npos) << mappingFlags(p);
    }
    memory.deallocate(big, 5 << 20, 16);
    memory.deallocate(small, 64, 16);
}
