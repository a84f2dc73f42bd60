#include "engine/core/log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/log_fold.h"

namespace engine::log {

namespace {
struct State {
    std::FILE* file = nullptr;
    bool console = true;
    Level consoleLevel = Level::Info;
    std::vector<Capture*> captures;
    RepeatFolder folder;
    std::mutex mutex;
    ~State() { writeHeld(); }
    void emit(Level level, std::string_view line);
    void writeHeld() {
        if (auto held = folder.flush()) emit(held->level, held->text);
    }
};

void State::emit(Level level, std::string_view line) {
    const char* prefix = level == Level::Error     ? "error: "
                         : level == Level::Warning ? "warning: "
                         : level == Level::Detail  ? "note: "
                                                   : "";
    if (console && level >= consoleLevel) {
        std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
    }
    if (file) {
        std::fprintf(file, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
        std::fflush(file);
    }
}

State& state() {
    static State s;
    return s;
}
}  // namespace

void write(Level level, std::string_view line) {
    auto& s = state();
    const std::lock_guard lock(s.mutex);
    for (const auto& out : s.folder.feed(level, line, RepeatFolder::Clock::now())) s.emit(out.level, out.text);
    for (Capture* c : s.captures) c->lines.push_back({level, std::string(line)});
}

void flushRepeats() {
    auto& s = state();
    const std::lock_guard lock(s.mutex);
    s.writeHeld();
}

bool setFile(const std::string& path, std::string* why) {
    auto& s = state();
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    if (path.empty()) return true;
    auto refuse = [&](const char* text, int fd) {
        if (why) *why = text;
        if (fd >= 0) ::close(fd);
        return false;
    };
    // Non-blocking, so that a FIFO with no reader refuses at once instead of waiting for one.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return refuse(errno == ENXIO ? "it is not a regular file (a device, FIFO or socket)" : std::strerror(errno), -1);
    struct stat st {};
    if (::fstat(fd, &st) != 0) return refuse(std::strerror(errno), fd);
    if (S_ISDIR(st.st_mode)) return refuse("it is a directory, not a file", fd);
    if (!S_ISREG(st.st_mode)) return refuse("it is not a regular file (a device, FIFO or socket)", fd);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    s.file = ::fdopen(fd, "a");
    if (!s.file) return refuse(std::strerror(errno), fd);
    return true;
}

void setConsole(bool on) { state().console = on; }
void setConsoleLevel(Level min) { state().consoleLevel = min; }

Capture::Capture() {
    auto& s = state();
    const std::lock_guard lock(s.mutex);
    s.captures.push_back(this);
}
Capture::~Capture() {
    auto& s = state();
    const std::lock_guard lock(s.mutex);
    std::erase(s.captures, this);
}
bool Capture::contains(std::string_view text) const { return count(text) > 0; }
bool Capture::containsError(std::string_view text) const {
    for (auto& l : lines)
        if (l.level == Level::Error && l.text.find(text) != std::string::npos) return true;
    return false;
}
size_t Capture::count(std::string_view text) const {
    size_t n = 0;
    for (auto& l : lines)
        if (l.text.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace engine::log
