#pragma once
// Draws every canvas of a world into the overlay: the quads of each graphic, mapped from
// its canvas to the screen, with its canvas groups' alpha.
#include <cstddef>

namespace engine {
class World;
class Overlay;
}  // namespace engine

namespace engine::ui {

// Runs the layout pass, then adds the interface's quads to `overlay` (it does not clear it).
// Returns the number of quads added.
size_t drawInterface(World& w, Overlay& overlay);

}  // namespace engine::ui
