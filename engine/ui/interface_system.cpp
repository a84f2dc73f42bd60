/*
 * Ties the interface to two frame phases: input goes to the current event system, if there is one,
 * and drawing depends on the constructor's flag.
 */
#include "engine/ui/interface_system.h"

#include "engine/render/overlay.h"
#include "engine/ui/event_system.h"
#include "engine/ui/interface_renderer.h"

namespace engine::ui {

void InterfaceSystem::frameUpdate(float) {
    if (EventSystem* e = EventSystem::current()) e->processInput();
}

void InterfaceSystem::render() {
    if (draw_) drawInterface(world(), Overlay::instance());
}

}  // namespace engine::ui
