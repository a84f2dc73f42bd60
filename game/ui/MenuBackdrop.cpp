/*
 * Carries its object around a circle above a centre point and turns it to face that point, once at
 * start and again on every update.
 */
#include "game/ui/MenuBackdrop.h"

#include <cmath>

#include "engine/content/registry.h"
#include "engine/core/world.h"

namespace Vexhold {

void MenuBackdrop::reflect(engine::TypeBuilder<MenuBackdrop>& t) {
    t.field("center", &MenuBackdrop::center)
        .field("radius", &MenuBackdrop::radius)
        .field("height", &MenuBackdrop::height)
        .field("degreesPerSecond", &MenuBackdrop::degreesPerSecond)
        .field("angle", &MenuBackdrop::angle);
}

void MenuBackdrop::start() { place(); }

void MenuBackdrop::update() {
    // The remainder keeps the angle within one turn, so it cannot grow without end: 358 plus a
    // step of 4 becomes 2.
    angle = std::fmod(angle + degreesPerSecond * engine::World::current().clock().unscaledDeltaTime, 360.f);
    place();
}

void MenuBackdrop::place() {
    const float a = glm::radians(angle);
    // At angle 0 the offset is (0, height, -radius); at 90 degrees it is (radius, height, 0).
    object().setPosition(center + engine::Vec3(radius * std::sin(a), height, -radius * std::cos(a)));
    object().lookAt(center);
}

}  // namespace Vexhold
