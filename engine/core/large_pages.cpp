#include "engine/core/large_pages.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "engine/core/elapsed.h"
#include "engine/core/log.h"

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#include <cerrno>
#endif

namespace engine {

#if defined(__linux__)

namespace {

#ifndef MADV_COLLAPSE
#define MADV_COLLAPSE 25  // Linux 6.1 and later
#endif

constexpr size_t kLargePage = size_t{2} << 20;
// Bigger mappings are address space kept in reserve (sanitizer shadows), never the heap.
constexpr size_t kLargestMapping = size_t{16} << 30;

struct Mapping {
    uintptr_t begin = 0, end = 0;
};

// The heap and every private, anonymous, readable and writable mapping.
std::vector<Mapping> anonymousMappings() {
    std::vector<Mapping> out;
    FILE* maps = std::fopen("/proc/self/maps", "r");
    if (!maps) return out;
    char line[1024];
    while (std::fgets(line, sizeof line, maps)) {
        unsigned long begin = 0, end = 0, offset = 0, inode = 0;
        char perms[8] = "", device[32] = "", name[512] = "";
        const int fields = std::sscanf(line, "%lx-%lx %7s %lx %31s %lu %511s", &begin, &end, perms, &offset, device,
                                       &inode, name);
        if (fields < 6 || std::strncmp(perms, "rw-p", 4) != 0 || inode != 0) continue;
        if (name[0] && std::strcmp(name, "[heap]") != 0) continue;  // stacks, vdso and the like
        if (end - begin > kLargestMapping) continue;
        out.push_back({begin, end});
    }
    std::fclose(maps);
    return out;
}

// Whether at least half the pages of the 2 MB run at `run` are in memory.
bool mostlyInUse(uintptr_t run, size_t pageSize, std::vector<unsigned char>& residency) {
    residency.resize(kLargePage / pageSize);
    if (mincore(reinterpret_cast<void*>(run), kLargePage, residency.data()) != 0) return false;
    size_t resident = 0;
    for (unsigned char r : residency) resident += r & 1;
    return 2 * resident >= residency.size();
}

}  // namespace

LargePageGather gatherIntoLargePages() {
    const auto t0 = std::chrono::steady_clock::now();
    LargePageGather g;
    const size_t pageSize = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> residency;
    bool refused = false;
    for (const Mapping& m : anonymousMappings()) {
        const uintptr_t first = (m.begin + kLargePage - 1) & ~(kLargePage - 1);
        const uintptr_t last = m.end & ~(kLargePage - 1);
        // Run by run: the system answers for a range as a whole, so only a run's answer
        // says what became of it.
        for (uintptr_t run = first; run < last; run += kLargePage) {
            if (!mostlyInUse(run, pageSize, residency)) continue;
            g.askedBytes += kLargePage;
            if (madvise(reinterpret_cast<void*>(run), kLargePage, MADV_COLLAPSE) == 0) {
                g.movedBytes += kLargePage;
            } else if (errno == EINVAL || errno == EPERM) {
                // An older system, large pages switched off, or memory marked to stay small.
                refused = true;
                g.why = std::strerror(errno);
            }
            // Otherwise (no free large page at the moment) the run stays as it is.
        }
    }
    g.available = g.movedBytes > 0 || !refused;
    if (g.available) g.why.clear();
    g.milliseconds = millisecondsSince(t0);
    return g;
}

#else

LargePageGather gatherIntoLargePages() {
    LargePageGather g;
    g.why = "not supported on this system";
    return g;
}

#endif

namespace {

void say(const LargePageGather& g, std::string_view when) {
    if (!g.available || g.askedBytes == 0) return;
    log::info(fmt::format("Memory: {} of {} MB in large pages {}, in {:.0f} ms", g.movedBytes >> 20, g.askedBytes >> 20,
                          when, g.milliseconds));
}

}  // namespace

void gatherIntoLargePagesAndSay(const char* when) { say(gatherIntoLargePages(), when); }

void BackgroundLargePageGather::start(std::string when) {
    if (running()) return;
    finish();  // the last gather's line, if it was not said yet
    when_ = std::move(when);
    done_.store(false, std::memory_order_relaxed);
    // The log is the main thread's: the result waits in result_ until it is said there.
    thread_ = std::thread([this] {
        result_ = gatherIntoLargePages();
        done_.store(true, std::memory_order_release);
    });
}

void BackgroundLargePageGather::sayWhenDone() {
    if (!running()) finish();
}

void BackgroundLargePageGather::finish() {
    if (!thread_.joinable()) return;
    thread_.join();
    say(result_, when_);
}

}  // namespace engine
