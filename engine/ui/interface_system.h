#pragma once
// The interface's place in the frame: pointer input after the every-frame calls (the
// frame-update phase) and the overlay filled in the render phase, before the renderer
// draws it.
#include "engine/core/world.h"

namespace engine::ui {

class InterfaceSystem : public System {
public:
    // Below the renderer's, so the overlay is filled before it is drawn.
    static constexpr int kPriority = -100;
    // Draws into the overlay of `world`'s renderer when `draw`.
    InterfaceSystem(World& world, bool draw) : world_(world), draw_(draw) {}
    int priority() const override { return kPriority; }
    void frameUpdate(float dt) override;
    void render() override;

private:
    World& world_;
    bool draw_;
};

}  // namespace engine::ui
