#pragma once
// Moves the memory the process already uses into 2 MB pages where the system allows it.
// A battle's walks over thousands of objects, bodies and crowd agents touch memory spread
// over hundreds of megabytes: with 4 KB pages most of those reads also miss the processor's
// address cache. Asked once the memory is in place (both armies stood), the system copies
// it into large pages there and then, so no later frame waits for it.
#include <atomic>
#include <cstddef>
#include <string>
#include <thread>

namespace engine {

struct LargePageGather {
    bool available = false;  // false where the system has no way to ask (or refuses)
    std::string why;         // when not available: what the system said
    size_t askedBytes = 0;   // memory in use, in whole 2 MB runs, asked to move
    size_t movedBytes = 0;   // of it, what the system moved or had in large pages already
    double milliseconds = 0;
};

// Heap and private anonymous memory of this process, in the 2 MB runs of which at least half
// the pages are in use (a run mostly empty would cost memory for nothing). Safe to call any
// time; memory contents never change.
LargePageGather gatherIntoLargePages();

// The same, with one info line in the log saying what moved (nothing when nothing could).
void gatherIntoLargePagesAndSay(const char* when);

// A gather on a thread of its own, so that frames go on while the system copies the memory
// (a page being moved holds up only whoever reads it, for the time of its own copy).
class BackgroundLargePageGather {
public:
    BackgroundLargePageGather() = default;
    BackgroundLargePageGather(const BackgroundLargePageGather&) = delete;
    BackgroundLargePageGather& operator=(const BackgroundLargePageGather&) = delete;
    ~BackgroundLargePageGather() { finish(); }

    // Starts a gather; nothing while one runs. `when` ends the log line.
    void start(std::string when);
    bool running() const { return thread_.joinable() && !done_.load(std::memory_order_acquire); }
    // Once the gather is over: joins it and says in the log what moved, once.
    void sayWhenDone();
    // Waits for a gather still running and says what moved.
    void finish();
    // What the last gather did, once it is over.
    const LargePageGather& last() const { return result_; }

private:
    std::thread thread_;
    std::atomic<bool> done_{false};
    LargePageGather result_;
    std::string when_;
};

}  // namespace engine
