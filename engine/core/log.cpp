#include "engine/core/log.h"

#include <cstdio>
#include <mutex>
#include <vector>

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
    const char* prefix = level == Level::Error ? "error: " : (level == Level::Warning ? "warning: " : "");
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
