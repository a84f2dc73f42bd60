// Asking for large pages under a block of memory keeps every byte of it as it was, for
// blocks smaller than a large page, unaligned ones and ones spanning several.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/nav/nav_crowd_memory.h"

namespace {

struct BlockCase {
    const char* name;
    size_t bytes;
    size_t offset;  // from the start of the allocation
};

void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }

class LargePages : public testing::TestWithParam<BlockCase> {};

TEST_P(LargePages, KeepTheContentsAndTheMemoryAround) {
    const BlockCase& c = GetParam();
    std::vector<uint32_t> memory((c.offset + c.bytes) / sizeof(uint32_t) + 1024);
    for (size_t i = 0; i < memory.size(); ++i) memory[i] = static_cast<uint32_t>(i * 2654435761u);
    engine::nav::preferLargePages(reinterpret_cast<const char*>(memory.data()) + c.offset, c.bytes);
    size_t wrong = 0;
    for (size_t i = 0; i < memory.size(); ++i) wrong += memory[i] != static_cast<uint32_t>(i * 2654435761u);
    EXPECT_EQ(wrong, 0u);
    // Still ordinary writable memory.
    memory.back() = 7;
    memory.front() = 9;
    EXPECT_EQ(memory.back() + memory.front(), 16u);
}

INSTANTIATE_TEST_SUITE_P(Blocks, LargePages,
                         testing::Values(BlockCase{"Empty", 0, 0}, BlockCase{"Small", 100, 4},
                                         BlockCase{"UnderOnePage", (2u << 20) - 64, 64},
                                         BlockCase{"ThreePagesUnaligned", 6u << 20, 12},
                                         BlockCase{"EightPages", 16u << 20, 0}),
                         [](const testing::TestParamInfo<BlockCase>& i) { return i.param.name; });

}  // namespace
