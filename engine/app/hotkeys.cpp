#include "engine/app/hotkeys.h"

#include "engine/core/debug_draw.h"
#include "engine/input/input.h"

namespace engine {

HotKeys::HotKeys(World& world, render::RenderSystem* renderer) : world_(world), renderer_(renderer) {
    world_.addSystem(this);
}

HotKeys::~HotKeys() { world_.removeSystem(this); }

void HotKeys::beginFrame() {
    Input& in = Input::instance();
    if (in.getKeyDown("f3")) DebugDraw::of(world_).toggle();
    if (!renderer_) return;
    const bool alt = in.getKey("left alt") || in.getKey("right alt");
    if (in.getKeyDown("f11") || (alt && (in.getKeyDown("return") || in.getKeyDown("enter"))))
        renderer_->setFullscreen(!renderer_->fullscreen());
}

}  // namespace engine
