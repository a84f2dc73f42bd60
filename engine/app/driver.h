#pragma once
// The automation driver: runs a script of steps, one JSON object per line, between
// frames. Scenario tests and level balancing use it.
//
//   {"do": "load", "scene": "Demo"}
//   {"do": "frames", "n": 10}               {"do": "seconds", "s": 2.5}
//   {"do": "call", "path": "Canvas/Play", "component": "Menu", "method": "btnPlay", "arg": 2}
//   {"do": "setPref", "key": "level", "int": 3}    {"do": "getPref", "key": "level"}
//   {"do": "dump", "path": "Army"}                 {"do": "dump", "tag": "Enemy"}
//   {"do": "expect", "path": "Army/Unit", "component": "Unit", "field": "lives", "equals": 10}
//   {"do": "expect", "count": "Enemy", "equals": 9}   {"do": "expect", "scene": "Menu"}
//   {"do": "expect", "pref": "level", "equals": 1}    {"do": "expect", "active": "Panel", "equals": true}
//   {"do": "quit"}
// Modules add steps of their own (pointer, keys, touches, screenshots, the quality and
// audio settings in force) with addStep.
// A step with a member of the wrong kind, or a number out of its range, is refused when
// the script is read (one error line naming the script line; the game exits with 2).
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/content/json.h"
#include "engine/core/log.h"

namespace engine {

class Object;

class Driver {
public:
    // A step handler. Returns false on failure (after calling fail()).
    using Step = std::function<bool(const Json& step, Driver& d)>;
    static void addStep(const std::string& name, Step fn);

    bool load(const std::string& file, std::string& error);
    bool loadText(const std::string& text, const std::string& name, std::string& error);

    // Runs steps until one asks for frames; false once the script is over or has failed.
    bool beforeFrame();
    // The frames just run count against the current wait.
    void afterFrame();
    bool finished() const { return done_; }
    int exitCode() const { return exitCode_; }

    // For step handlers.
    // Ends the script with exit code 1; `level` is Detail where another line has said why.
    void fail(const std::string& message, log::Level level = log::Level::Error);
    void waitFrames(long n) { framesLeft_ = n; }
    void waitGameSeconds(double s);
    void print(const Json& line);
    int lineNumber() const { return currentLine_; }
    // An object by path from a root, active or not.
    Object* objectAt(const std::string& path);
    static Json dumpObject(const Object& o, bool withFields = true);
    // Reads the value a dump shows for path/component/field ("position" etc. for the object).
    bool readValue(const Json& step, Json& value, std::string& what);

private:
    static std::map<std::string, Step>& steps();
    struct Line {
        int number;
        Json step;
    };
    std::vector<Line> lines_;
    size_t next_ = 0;
    long framesLeft_ = 0;
    double untilTime_ = -1;
    long secondsGuard_ = 0;
    int currentLine_ = 0;
    bool done_ = false;
    int exitCode_ = 0;
    std::string name_;
};

}  // namespace engine
