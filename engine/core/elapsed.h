#pragma once
// Wall-clock time spent since a moment, for the figures systems keep about their own work.
#include <chrono>

namespace engine {

inline double millisecondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace engine
