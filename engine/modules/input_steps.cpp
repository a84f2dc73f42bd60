// The driver's input steps. What they inject arrives at the start of the next frame, as a
// real event read between frames would; a click or tap releases one frame after it pressed.
//
//   {"do": "pointer", "x": 640, "y": 360, "action": "click", "button": 0}
//   {"do": "pointer", "world": [0, 0, 5], "action": "move"}
//   {"do": "key", "name": "space", "action": "tap"}
//   {"do": "touch", "id": 0, "x": 100, "y": 200, "phase": "began"}   (began, moved, ended or tap)
#include "engine/modules/input_steps.h"

#include <fmt/format.h>

#include "engine/app/driver.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"

namespace engine {

namespace {

// On failure the step is reported as failed under stepName and out keeps its value, so callers
// only need to return false.
bool readNumber(const Json& step, const char* key, float& out, Driver& d, const char* stepName) {
    if (!step.contains(key) || !step[key].is_number()) {
        d.fail(fmt::format("{}: \"{}\" must be a number", stepName, key));
        return false;
    }
    out = step[key].get<float>();
    return true;
}

// Checks the whole step before queueing anything, so a step that fails here injects no input. A
// "world" point takes precedence over "x" and "y", which are then not read.
bool pointerStep(const Json& step, Driver& d) {
    Vec2 at;
    if (step.contains("world")) {
        const Json& w = step["world"];
        if (!w.is_array() || w.size() != 3 || !w[0].is_number() || !w[1].is_number() || !w[2].is_number()) {
            d.fail("pointer: \"world\" must be [x, y, z]");
            return false;
        }
        Camera* cam = Camera::main();
        if (!cam) {
            d.fail("pointer: there is no main camera to project the world point through");
            return false;
        }
        const Vec3 s = cam->worldToScreenPoint({w[0].get<float>(), w[1].get<float>(), w[2].get<float>()});
        // A point at or behind the camera plane has no place on the screen, so the step fails
        // instead of pointing at a meaningless pixel.
        if (s.z <= 0) {
            d.fail(fmt::format("pointer: the world point {} is behind the main camera", w.dump()));
            return false;
        }
        at = {s.x, s.y};
    } else if (!readNumber(step, "x", at.x, d, "pointer") || !readNumber(step, "y", at.y, d, "pointer")) {
        return false;
    }
    const std::string action = step.value("action", std::string("click"));
    // Kept as Json so that its type can be checked before it is read as an int; a missing button
    // means 0, the left one.
    const Json button = step.value("button", Json(0));
    if (!button.is_number_integer() || button.get<int>() < 0 || button.get<int>() > 2) {
        d.fail("pointer: \"button\" must be 0, 1 or 2");
        return false;
    }
    const int b = button.get<int>();
    Input& in = Input::instance();
    if (action == "move") {
        // The queued functions run in a later frame, after this step has returned, so they capture
        // their values by copy.
        in.injectLater([at](Input& i) { i.injectMouseMove(at); });
    } else if (action == "press" || action == "release") {
        const bool down = action == "press";
        in.injectLater([at, b, down](Input& i) {
            // The pointer moves first, so that the button changes state at the target and not at
            // the previous position.
            i.injectMouseMove(at);
            i.injectMouseButton(b, down);
        });
    } else if (action == "click") {
        in.injectLater([at, b](Input& i) {
            i.injectMouseMove(at);
            i.injectMouseButton(b, true);
        });
        // A count of 2 puts the release one frame after the press: queued between frames 10 and
        // 11, the press shows in frame 11 and the release in frame 12. In one frame the button
        // would never be seen held.
        in.injectLater([b](Input& i) { i.injectMouseButton(b, false); }, 2);
    } else {
        d.fail(fmt::format("pointer: unknown action \"{}\" (move, press, release or click)", action));
        return false;
    }
    return true;
}

bool keyStep(const Json& step, Driver& d) {
    if (!step.contains("name") || !step["name"].is_string()) {
        d.fail("key: \"name\" must be a key name");
        return false;
    }
    const std::string name = step["name"].get<std::string>();
    // A misspelled name fails the step here, where the script can be told, before any event is
    // queued.
    if (!Input::isKeyName(name)) {
        d.fail(fmt::format("key: there is no key named \"{}\"", name));
        return false;
    }
    const std::string action = step.value("action", std::string("tap"));
    Input& in = Input::instance();
    if (action == "press" || action == "release") {
        const bool down = action == "press";
        in.injectLater([name, down](Input& i) { i.injectKey(name, down); });
    } else if (action == "tap") {
        in.injectLater([name](Input& i) { i.injectKey(name, true); });
        // As with a click, the key is down for one frame and its release shows in the next.
        in.injectLater([name](Input& i) { i.injectKey(name, false); }, 2);
    } else {
        d.fail(fmt::format("key: unknown action \"{}\" (press, release or tap)", action));
        return false;
    }
    return true;
}

// Takes pixel positions only, with no world point, and finger 0 when "id" is missing. These ids go
// to Input as they are, without the mapping that real fingers pass through in InputSystem.
bool touchStep(const Json& step, Driver& d) {
    Vec2 at;
    if (!readNumber(step, "x", at.x, d, "touch") || !readNumber(step, "y", at.y, d, "touch")) return false;
    const Json id = step.value("id", Json(0));
    if (!id.is_number_integer() || id.get<int>() < 0) {
        d.fail("touch: \"id\" must be a whole number from 0");
        return false;
    }
    // Unlike the actions of the other two steps, the phase has no default: a missing one becomes
    // an empty string and ends in the unknown phase failure below.
    const std::string phaseName = step.value("phase", std::string());
    const int finger0 = id.get<int>();
    if (phaseName == "tap") {
        // A tap is two events in two frames, so it cannot go through the single injection at the
        // end.
        injectTap(finger0, at);
        return true;
    }
    TouchPhase phase;
    if (phaseName == "began")
        phase = TouchPhase::Began;
    else if (phaseName == "moved")
        phase = TouchPhase::Moved;
    else if (phaseName == "ended")
        phase = TouchPhase::Ended;
    else {
        d.fail(fmt::format("touch: unknown phase \"{}\" (began, moved, ended or tap)", phaseName));
        return false;
    }
    const int finger = id.get<int>();
    Input::instance().injectLater([finger, at, phase](Input& i) { i.injectTouch(finger, at, phase); });
    return true;
}

}  // namespace

// Both events carry the same finger id and position, so the lift ends the touch that the first
// event began, without movement. Nothing reaches the input until Input starts its next frame.
void injectTap(int finger, Vec2 at) {
    Input& in = Input::instance();
    in.injectLater([finger, at](Input& i) { i.injectTouch(finger, at, TouchPhase::Began); });
    in.injectLater([finger, at](Input& i) { i.injectTouch(finger, at, TouchPhase::Ended); }, 2);
}

// Only enters the handlers under their step names, so it can run before any system is installed.
void addInputDriverSteps() {
    Driver::addStep("pointer", pointerStep);
    Driver::addStep("key", keyStep);
    Driver::addStep("touch", touchStep);
}

}  // namespace engine
