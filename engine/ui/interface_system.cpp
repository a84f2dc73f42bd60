#include "engine/ui/interface_system.h"

#include "engine/render/render_system.h"
#include "engine/ui/event_system.h"
#include "engine/ui/interface_renderer.h"

namespace engine::ui {

void InterfaceSystem::frameUpdate(float) {
    if (EventSystem* e = EventSystem::current(world_)) e->processInput();
}

void InterfaceSystem::render() {
    if (!draw_) return;
    if (render::RenderSystem* r = render::RenderSystem::of(world_)) drawInterface(world_, r->overlay());
}

}  // namespace engine::ui
