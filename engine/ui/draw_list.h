#pragma once
// The graphics of every canvas in the order they are drawn (the raycast walks it
// backwards: the last one drawn is the top-most).
#include <vector>

#include "engine/ui/geometry.h"

namespace engine {
class World;
}

namespace engine::ui {

class Canvas;
class Graphic;

struct DrawItem {
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    Affine2 toCanvas;           // the graphic's local coordinates to canvas units
    float alpha = 1;            // canvas groups above it
    bool blocksRaycasts = true; // no canvas group above it stops raycasts
};

// Root canvases (not under another element's rectangle) that are on screen, in draw order.
std::vector<Canvas*> canvasesInDrawOrder(const World& w);
std::vector<DrawItem> collectDrawList(const World& w);

}  // namespace engine::ui
