#pragma once
// Folds a burst of identical log lines: the first is written at once, the copies that
// follow it within a second are only counted, and one line then tells how many came.
// A thousand units that each report the same fault in one frame leave two lines, not a
// thousand.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::log {

enum class Level;

class RepeatFolder {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::duration kWindow = std::chrono::seconds(1);

    struct Out {
        Level level;
        std::string text;
        bool operator==(const Out&) const = default;
    };

    // The lines to write for `line` arriving at `now`: none while it repeats the last line
    // within the window; else the count of the last line's repeats (if any) and `line`.
    std::vector<Out> feed(Level level, std::string_view line, Clock::time_point now);
    // The count of repeats still held back, if any; the window closes.
    std::optional<Out> flush();

    static std::string repeatedText(std::string_view line, long times);

private:
    Level level_{};
    std::string last_;
    bool any_ = false;
    Clock::time_point windowStart_{};
    long repeats_ = 0;
};

}  // namespace engine::log
