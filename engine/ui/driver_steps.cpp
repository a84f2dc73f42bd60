/*
 * Registers a scripted click that finds an object by path and sends a press and a release to its
 * centre.
 */
#include "engine/ui/driver_steps.h"

#include <fmt/format.h>

#include "engine/app/driver.h"
#include "engine/core/object.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

namespace {

bool stepClick(const Json& s, Driver& d) {
    const std::string path = s.value("path", std::string());
    Object* o = d.objectAt(path);
    if (!o) {
        d.fail(fmt::format("no object \"{}\"", path));
        return false;
    }
    auto* rt = o->getComponent<RectTransform>();
    Vec2 c[4];
    if (!rt || !rt->screenCorners(c)) {
        d.fail(fmt::format("\"{}\" is not an interface element on screen", path));
        return false;
    }
    EventSystem* e = EventSystem::current();
    if (!e) {
        d.fail("there is no event system (no canvas)");
        return false;
    }
    // The mean of the four corners is the centre even when the element is rotated.
    const Vec2 centre = (c[0] + c[1] + c[2] + c[3]) * 0.25f;
    // The event system raycasts this point itself, so an element covering the centre receives the
    // click instead of the named one.
    e->pointerDown(centre);
    e->pointerUp(centre);
    return true;
}

}  // namespace

void addDriverSteps() {
    Driver::addStep("uiClick", stepClick);
}

}  // namespace engine::ui
