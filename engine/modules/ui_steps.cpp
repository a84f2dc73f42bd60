/*
 * Drives the interface from automation scripts, as a mouse click or as a finger. Both steps look
 * the object up by path, run the layout, and average the element's four screen corners into a
 * target point. uiClick then calls the current event system directly, while uiTouch goes through
 * Input. A step that cannot go on reports why to the driver and returns false.
 */
#include "engine/modules/ui_steps.h"

#include <fmt/format.h>

#include "engine/app/driver.h"
#include "engine/core/object.h"
#include "engine/modules/input_steps.h"
#include "engine/input/input.h"
#include "engine/core/world.h"
#include "engine/ui/event_system.h"
#include "engine/ui/layout_pass.h"
#include "engine/ui/rect_transform.h"

namespace engine::modules {

using namespace engine::ui;

namespace {

// Lays out before reading corners, since an element's place on screen comes from the layout. Press
// and release share one point, so the pair makes a click and not a drag.
bool stepClick(const Json& s, Driver& d) {
    const std::string path = s.value("path", std::string());
    Object* o = d.objectAt(path);
    if (!o) {
        d.fail(fmt::format("no object \"{}\"", path));
        return false;
    }
    auto* rt = o->getComponent<RectTransform>();
    Vec2 c[4];
    updateLayout(world());  // headless runs lay the interface out only when asked
    if (!rt || !rt->screenCorners(c)) {
        d.fail(fmt::format("\"{}\" is not an interface element on screen", path));
        return false;
    }
    EventSystem* e = EventSystem::current();
    if (!e) {
        d.fail("there is no event system (no canvas)");
        return false;
    }
    const Vec2 centre = (c[0] + c[1] + c[2] + c[3]) * 0.25f;
    e->pointerDown(centre);
    e->pointerUp(centre);
    return true;
}

// A finger on an element: at its centre, or `offset` pixels from it (x right, y down).
bool stepTouch(const Json& s, Driver& d) {
    const std::string path = s.value("path", std::string());
    Object* o = d.objectAt(path);
    auto* rt = o ? o->getComponent<RectTransform>() : nullptr;
    Vec2 c[4];
    updateLayout(world());  // headless runs lay the interface out only when asked
    if (!rt || !o->activeInHierarchy() || !rt->screenCorners(c)) {
        d.fail(fmt::format("uiTouch: \"{}\" is not an interface element on screen", path));
        return false;
    }
    // Corners (0,0), (0,20), (100,20) and (100,0) give (50,10).
    Vec2 at = (c[0] + c[1] + c[2] + c[3]) * 0.25f;
    if (s.contains("offset")) {
        const Json& off = s["offset"];
        if (!off.is_array() || off.size() != 2 || !off[0].is_number() || !off[1].is_number()) {
            d.fail("uiTouch: \"offset\" must be [x, y] in pixels");
            return false;
        }
        at += Vec2(off[0].get<float>(), off[1].get<float>());
    }
    // Read as raw Json so that the type can be checked: asking for an int would quietly turn 1.5
    // into 1.
    const Json id = s.value("id", Json(0));
    if (!id.is_number_integer() || id.get<int>() < 0) {
        d.fail("uiTouch: \"id\" must be a whole number from 0");
        return false;
    }
    const int finger = id.get<int>();
    const std::string phase = s.value("phase", std::string("tap"));
    TouchPhase p;
    // A tap needs no phase and returns here; the branches below set p or fail, so p has a value
    // when it is captured.
    if (phase == "tap") {
        injectTap(finger, at);
        return true;
    } else if (phase == "began") {
        p = TouchPhase::Began;
    } else if (phase == "moved") {
        p = TouchPhase::Moved;
    } else if (phase == "ended") {
        p = TouchPhase::Ended;
    } else {
        d.fail(fmt::format("uiTouch: unknown phase \"{}\" (tap, began, moved or ended)", phase));
        return false;
    }
    // Captured by value, because these locals are gone by the time the queued call runs.
    Input::instance().injectLater([finger, at, p](Input& i) { i.injectTouch(finger, at, p); });
    return true;
}

}  // namespace

void addUiSteps() {
    Driver::addStep("uiClick", stepClick);
    Driver::addStep("uiTouch", stepTouch);
}

}  // namespace engine::modules
