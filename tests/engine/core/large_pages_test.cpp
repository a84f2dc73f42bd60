// Gathering memory into large pages: contents stay as they were, memory in use moves,
// mostly empty memory is left alone rather than filled.
#include "engine/core/large_pages.h"

#include <gtest/gtest.h>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Maps fresh memory, fills it in a known pattern, has it gathered into large pages and then checks
// the contents and what the kernel reports about the pages. Contents must hold whatever the system
// grants, so they are checked even where large pages turn out to be unavailable. Claims about
// pages being moved are skipped when the gather reports that it is unavailable or moved less than
// it asked for. The background test writes to the memory throughout, to show that no write is
// lost.
constexpr size_t kRun = size_t{2} << 20;

// Anonymous memory of `runs` whole 2 MB runs, aligned to one.
struct AlignedMapping {
    explicit AlignedMapping(size_t runs) : bytes(runs * kRun) {
        // mmap aligns only to the normal page size, so one extra run is mapped to leave room for
        // moving the start up.
        raw = mmap(nullptr, bytes + kRun, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        // A failed mmap returns MAP_FAILED, not null; turning it into null lets the tests and the
        // destructor use a plain check.
        if (raw == MAP_FAILED) raw = nullptr;
        const uintptr_t r = reinterpret_cast<uintptr_t>(raw);
        // Rounds up to the next multiple of 2 MB: 0x300000 becomes 0x400000, and an aligned
        // address stays put. The shift is always less than one run, so the usable bytes fit in the
        // mapping.
        at = reinterpret_cast<unsigned char*>((r + kRun - 1) & ~(kRun - 1));
    }
    ~AlignedMapping() {
        // Unmaps from raw with the full length, since the aligned start may lie inside the
        // mapping.
        if (raw) munmap(raw, bytes + kRun);
    }
    size_t bytes;
    void* raw = nullptr;
    unsigned char* at = nullptr;
};

// mincore writes one byte for each page, with the lowest bit set when the page is in memory. The
// address must be page-aligned and the length a whole number of pages. A failed call counts as 0
// pages.
size_t residentPages(const void* p, size_t bytes) {
    std::vector<unsigned char> v(bytes / static_cast<size_t>(sysconf(_SC_PAGESIZE)));
    if (mincore(const_cast<void*>(p), bytes, v.data()) != 0) return 0;
    size_t n = 0;
    for (unsigned char c : v) n += c & 1;
    return n;
}

// The "AnonHugePages" of the mapping holding `p`, in kB.
long largePagesKbAround(const void* p) {
    FILE* f = std::fopen("/proc/self/smaps", "r");
    if (!f) return -1;
    const auto a = reinterpret_cast<uintptr_t>(p);
    char line[512];
    bool inside = false;
    long kb = -1;
    while (std::fgets(line, sizeof line, f)) {
        unsigned long b = 0, e = 0;
        // A mapping starts with a header such as "7f00-7f80 rw-p", while the lines after it are
        // "Name: value". Both numbers must parse and the dash must come before the first space.
        if (std::sscanf(line, "%lx-%lx ", &b, &e) == 2 && std::strchr(line, '-') < std::strchr(line, ' ')) {
            // The end address is exclusive, so an address on the border belongs to the next
            // mapping.
            inside = a >= b && a < e;
            continue;
        }
        if (inside && std::sscanf(line, "AnonHugePages: %ld kB", &kb) == 1) break;
    }
    std::fclose(f);
    return kb;
}

TEST(LargePages, MemoryInUseMovesAndKeepsItsContents) {
    AlignedMapping m(8);
    ASSERT_NE(m.raw, nullptr);
    // i * 31 alone repeats every 256 bytes, which would make all 4 KB pages alike. Adding the page
    // number makes neighbours differ (byte 0 holds 0, byte 4096 holds 1), so swapped pages would
    // show.
    for (size_t i = 0; i < m.bytes; ++i) m.at[i] = static_cast<unsigned char>(i * 31 + (i >> 12));

    const LargePageGather g = gatherIntoLargePages();

    for (size_t i = 0; i < m.bytes; ++i)
        ASSERT_EQ(m.at[i], static_cast<unsigned char>(i * 31 + (i >> 12))) << "byte " << i << " changed";
    if (!g.available) GTEST_SKIP() << "large pages are not available here: " << g.why;
    // At least, not exactly: the gather is given no range, so other memory of the process may be
    // counted too.
    EXPECT_GE(g.askedBytes, m.bytes);
    if (g.movedBytes < g.askedBytes) GTEST_SKIP() << "the system was short of free large pages";
    EXPECT_GE(largePagesKbAround(m.at), static_cast<long>(m.bytes >> 10));
}

TEST(LargePages, MostlyEmptyMemoryIsNotFilled) {
    AlignedMapping m(8);
    ASSERT_NE(m.raw, nullptr);
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    // One page touched in each run: far less than half of it in use.
    for (size_t run = 0; run < 8; ++run) m.at[run * kRun] = 1;
    // A run with three quarters in use moves; it sits in the middle of the empty ones.
    unsigned char* busy = m.at + 4 * kRun;
    // With 4 KB pages this touches 384 of the run's 512 pages.
    std::memset(busy, 7, kRun * 3 / 4);

    const LargePageGather g = gatherIntoLargePages();
    if (!g.available) GTEST_SKIP() << "large pages are not available here: " << g.why;

    // Residency is measured before the contents are read below, because reading an untouched page
    // can itself bring it in.
    for (size_t run = 0; run < 8; ++run) {
        const size_t resident = residentPages(m.at + run * kRun, kRun);
        if (run != 4) EXPECT_EQ(resident, 1u) << "run " << run << " was filled";
        else if (g.movedBytes == g.askedBytes) EXPECT_EQ(resident, kRun / page) << "the busy run was not moved";
    }
    EXPECT_EQ(busy[0], 7);
    EXPECT_EQ(busy[kRun * 3 / 4 - 1], 7);
    // The last quarter was never written, so it must still read as zero after the move.
    EXPECT_EQ(busy[kRun * 3 / 4], 0);
}

TEST(LargePages, WritesDuringABackgroundGatherAreKept) {
    AlignedMapping m(8);
    ASSERT_NE(m.raw, nullptr);
    auto* words = reinterpret_cast<uint32_t*>(m.at);
    const size_t count = m.bytes / sizeof(uint32_t);
    for (size_t i = 0; i < count; ++i) words[i] = static_cast<uint32_t>(i);

    BackgroundLargePageGather gather;
    gather.start("in the test");
    // The game goes on writing its memory while the system moves it.
    uint32_t rounds = 0;
    do {
        ++rounds;
        // A step of 97 words is 388 bytes, so each round writes to every 4 KB page about ten
        // times. The loop body runs at least once, even if the gather ends at once.
        for (size_t i = 0; i < count; i += 97) words[i] += 1;
    } while (gather.running() && rounds < 100000);
    gather.finish();
    EXPECT_FALSE(gather.running());

    for (size_t i = 0; i < count; ++i) {
        // Only multiples of 97 were raised, once a round: after 5 rounds word 194 holds 199 and
        // word 195 still holds 195. A write lost in the move would leave a smaller number.
        const uint32_t want = static_cast<uint32_t>(i) + (i % 97 == 0 ? rounds : 0);
        ASSERT_EQ(words[i], want) << "word " << i;
    }
    const LargePageGather& g = gather.last();
    if (!g.available) GTEST_SKIP() << "large pages are not available here: " << g.why;
    if (g.movedBytes < g.askedBytes) GTEST_SKIP() << "the system was short of free large pages";
    EXPECT_GE(largePagesKbAround(m.at), static_cast<long>(m.bytes >> 10));
}

}  // namespace

#endif
