#include "engine/core/log_fold.h"

#include <fmt/format.h>

#include "engine/core/log.h"

namespace engine::log {

std::string RepeatFolder::repeatedText(std::string_view line, long times) {
    return fmt::format("{} (repeated {} {})", line, times, times == 1 ? "time" : "times");
}

std::vector<RepeatFolder::Out> RepeatFolder::feed(Level level, std::string_view line, Clock::time_point now) {
    const bool same = any_ && level == level_ && line == last_;
    if (same && now - windowStart_ < kWindow) {
        ++repeats_;
        return {};
    }
    std::vector<Out> out;
    if (auto held = flush()) out.push_back(std::move(*held));
    out.push_back({level, std::string(line)});
    level_ = level;
    last_.assign(line);
    any_ = true;
    windowStart_ = now;
    return out;
}

std::optional<RepeatFolder::Out> RepeatFolder::flush() {
    if (repeats_ == 0) return std::nullopt;
    Out held{level_, repeatedText(last_, repeats_)};
    repeats_ = 0;
    // A copy after this starts its own window and is written again.
    any_ = false;
    return held;
}

}  // namespace engine::log
