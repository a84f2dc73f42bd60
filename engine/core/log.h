#pragma once
// The platform log: plain lines and error lines, to standard error and, when set,
// to a log file. Tests may capture lines to check them. A line repeated within a second
// is written once and then counted (log_fold.h); the count follows when the second is
// over and another line comes, at the next different line, at flushRepeats, or at exit.
#include <functional>
#include <string>
#include <string_view>
#include <fmt/format.h>

namespace engine::log {

// Detail lines follow an error that said what went wrong: the log file and captures keep
// them, the console (from Info up by default) does not, so a refusal is one line there.
enum class Level { Detail, Info, Warning, Error };

void write(Level level, std::string_view line);
// Writes the count of repeats held back, if any.
void flushRepeats();
inline void detail(std::string_view line) { write(Level::Detail, line); }
inline void info(std::string_view line) { write(Level::Info, line); }
inline void warning(std::string_view line) { write(Level::Warning, line); }
inline void error(std::string_view line) { write(Level::Error, line); }

template <class... A>
void infof(fmt::format_string<A...> f, A&&... a) { info(fmt::format(f, std::forward<A>(a)...)); }
template <class... A>
void errorf(fmt::format_string<A...> f, A&&... a) { error(fmt::format(f, std::forward<A>(a)...)); }

// Also append every line to this file ("" stops). Only a regular file (made when missing)
// is taken: a FIFO or a device is refused at once. False, with `why` when given, otherwise.
bool setFile(const std::string& path, std::string* why = nullptr);
// Standard error on or off (tests turn it off to keep their output short).
void setConsole(bool on);
// Lines below this level stay off standard error (they still reach the file and captures).
void setConsoleLevel(Level min);

// Everything written while a Capture lives is also kept in `lines`, every repeat too:
// folding only shortens what standard error and the file show.
struct Capture {
    struct Line {
        Level level;
        std::string text;
    };
    std::vector<Line> lines;
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    bool contains(std::string_view text) const;
    bool containsError(std::string_view text) const;
    size_t count(std::string_view text) const;
};

}  // namespace engine::log
