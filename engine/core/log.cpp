#include "engine/core/log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine::log {

namespace {
struct State {
    std::FILE* file = nullptr;
    bool console = true;
    Level consoleLevel = Level::Info;
    std::vector<Capture*> captures;
};
State& state() {
    static State s;
    return s;
}
}  // namespace

void write(Level level, std::string_view line) {
    auto& s = state();
    const char* prefix = level == Level::Error ? "error: " : (level == Level::Warning ? "warning: " : "");
    if (s.console && level >= s.consoleLevel) {
        std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
    }
    if (s.file) {
        std::fprintf(s.file, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
        std::fflush(s.file);
    }
    for (Capture* c : s.captures) c->lines.push_back({level, std::string(line)});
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

Capture::Capture() { state().captures.push_back(this); }
Capture::~Capture() {
    auto& c = state().captures;
    std::erase(c, this);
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
