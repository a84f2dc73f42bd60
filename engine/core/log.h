#pragma once
// The platform log: plain lines and error lines, to standard error and, when set,
// to a log file. Tests may capture lines to check them.
#include <functional>
#include <string>
#include <string_view>
#include <fmt/format.h>

namespace engine::log {

// Detail lines follow an error that said what went wrong: the log file and captures keep
// them, the console (from Info up by default) does not, so a refusal is one line there.
enum class Level { Detail, Info, Warning, Error };

void write(Level level, std::string_view line);
inline void detail(std::string_view line) { write(Level::Detail, line); }
inline void info(std::string_view line) { write(Level::Info, line); }
inline void warning(std::string_view line) { write(Level::Warning, line); }
inline void error(std::string_view line) { write(Level::Error, line); }

template <class... A>
void infof(fmt::format_string<A...> f, A&&... a) { info(fmt::format(f, std::forward<A>(a)...)); }
template <class... A>
void errorf(fmt::format_string<A...> f, A&&... a) { error(fmt::format(f, std::forward<A>(a)...)); }

// Also append every line to this file ("" stops). Returns false when it cannot be opened.
bool setFile(const std::string& path);
// Standard error on or off (tests turn it off to keep their output short).
void setConsole(bool on);
// Lines below this level stay off standard error (they still reach the file and captures).
void setConsoleLevel(Level min);

// Everything written while a Capture lives is also kept in `lines`.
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
