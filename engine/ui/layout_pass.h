#pragma once
// The per-frame interface pass that runs before input and drawing: grid layouts place
// their children (parents before children), sliders move their fill and handle, and
// selectables tint their graphics for their state.
namespace engine {
class World;
}

namespace engine::ui {

void updateLayout(World& w);

}  // namespace engine::ui
