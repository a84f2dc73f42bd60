#pragma once
// The application's own keys: F3 shows the debug lines, F11 or Alt+Enter switches the
// window between full screen and windowed.
#include "engine/core/world.h"
#include "engine/render/render_system.h"

namespace engine {

class HotKeys : public System {
public:
    HotKeys(World& world, render::RenderSystem* renderer);
    ~HotKeys() override;
    HotKeys(const HotKeys&) = delete;
    HotKeys& operator=(const HotKeys&) = delete;

    // Read after input and before the renderer starts its frame.
    int priority() const override { return render::RenderSystem::kPriority - 1; }
    void beginFrame() override;

private:
    World& world_;
    render::RenderSystem* renderer_;
};

}  // namespace engine
