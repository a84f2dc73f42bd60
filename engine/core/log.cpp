#include "engine/core/log.h"

#include <cstdio>
#include <vector>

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
    const char* prefix = level == Level::Error     ? "error: "
                         : level == Level::Warning ? "warning: "
                         : level == Level::Detail  ? "note: "
                                                   : "";
    if (s.console && level >= s.consoleLevel) {
        std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
    }
    if (s.file) {
        std::fprintf(s.file, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
        std::fflush(s.file);
    }
    for (Capture* c : s.captures) c->lines.push_back({level, std::string(line)});
}

bool setFile(const std::string& path) {
    auto& s = state();
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    if (path.empty()) return true;
    s.file = std::fopen(path.c_str(), "a");
    return s.file != nullptr;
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
