// The placement grid: its border on the ground, the 2D panel of cells, the conversions
// between cells and positions, the indicator tiles and the grid view toggle.
#include <charconv>
#include <string>

#include "engine/content/content.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_layout.h"
#include "game/campaign/CharacterPlacement.h"
#include "game/placement/placement_screen.h"
#include "game/placement/placement_visuals.h"

namespace Vexhold {

using engine::Object;
using engine::Vec3;

// Without the grid there is no boundary, so every position counts as inside.
bool CharacterPlacement::withinGrid(const Vec3& position) const {
    if (!useGrid) return true;
    return placementGrid().contains(position);
}

// placementGrid builds its value from gridSize and gridCenter on each call, so a change to either
// takes effect at once in all the conversions.
int CharacterPlacement::positionToGridIndex(const Vec3& position) const {
    return placementGrid().positionToIndex(position);
}

// A cell has no height of its own, so a ray dropped from its probe point finds the ground. Where
// the ray meets nothing, the origin is returned.
Vec3 CharacterPlacement::gridIndexToPosition(int index) const {
    engine::physics::RaycastHit hit;
    if (engine::physics::raycast(placementGrid().probePoint(index), engine::vec::down, hit)) return hit.point;
    return {0, 0, 0};
}

Object* CharacterPlacement::gridCellAt(int index) const {
    Object* panel = gridPanel.get();
    // Both bounds matter: the panel may not hold its cells yet, and it can also hold children that
    // are not cells. With a grid size of 5 the cells are 0 to 24, and the arrow at child 25 is not
    // one of them.
    if (!panel || !placementGrid().isCell(index) || static_cast<size_t>(index) >= panel->childCount()) return nullptr;
    return panel->child(static_cast<size_t>(index));
}

// The cell's picture doubles as its occupied mark: placeUnit shows it and eraseUnit hides it, so a
// click on a shown picture erases and any other click places.
void CharacterPlacement::gridClick(int clickedIndex, Object* cell) {
    const Vec3 position = gridIndexToPosition(clickedIndex);
    Object* picture = cell && cell->childCount() > 0 ? cell->child(0) : nullptr;
    if (picture && picture->activeSelf())
        eraseUnit(position, false, true);
    else
        placeUnit(position, true);
}

void CharacterPlacement::createBorder() {
    Object& b = world().createObject("3D grid Border");
    b.setPosition(gridCenter);
    border = b;
    const engine::Color color = levelData ? levelData->borderColor : engine::Color::white();
    for (const placement::BorderPost& p : placement::borderPosts(placementGrid())) {
        engine::physics::RaycastHit hit;
        if (!engine::physics::raycast({p.x, gridCenter.y + 100, p.z}, engine::vec::down, hit)) continue;
        Object& post = engine::createPrimitive(engine::PrimitiveType::Cube);
        if (auto* c = post.getComponent<engine::Collider>()) {
            c->setEnabled(false);
            world().destroy(*c);
        }
        post.setParent(&b);
        post.setPosition(hit.point);
        if (auto* r = post.getComponent<engine::MeshRenderer>()) {
            r->setShader(placement::kFadeShader);
            r->setColor(color);
            r->setCastShadows(false);
        }
        post.setLocalScale(p.scale);
    }
}

// Fills the panel with one button per cell, in index order, because gridCellAt finds a cell by its
// child position. Call it once per panel: it adds cells without removing earlier ones.
void CharacterPlacement::initializeGrid() {
    Object* panel = gridPanel.get();
    if (!panel || !gridCell) return;
    const int g = gridSize;
    if (auto* layout = panel->getComponent<engine::ui::GridLayoutGroup>()) {
        layout->cellSize = placement::panelCellSize(g);
        layout->spacing = placement::panelSpacing(g);
    }
    // The listeners hold handles instead of pointers, so a click arriving after the controller or
    // the cell is gone does nothing.
    engine::Handle<CharacterPlacement> self(this);
    for (int i = 0; i < g * g; ++i) {
        Object& cell = engine::instantiate(*gridCell, panel);
        // A hidden picture marks the cell as free.
        if (cell.childCount() > 0) cell.child(0)->setActive(false);
        // The name carries the cell's index to the click listener below, so renaming a cell
        // changes which position it stands for.
        cell.setName(std::to_string(i));
        if (auto* b = cell.getComponent<engine::ui::Button>()) {
            engine::Handle<Object> cellHandle(&cell);
            b->onClick.addListener([self, cellHandle] {
                CharacterPlacement* cp = self.get();
                Object* c = cellHandle.get();
                if (!cp || !c) return;
                int index = 0;
                const std::string& n = c->name();
                if (std::from_chars(n.data(), n.data() + n.size(), index).ec != std::errc()) return;
                cp->gridClick(index, c);
            });
        }
    }
    // Moves the arrow behind the last cell, to child 25 for a grid size of 5, which keeps child
    // positions equal to cell indexes.
    if (Object* arrow = gridArrow.get()) arrow->setSiblingIndex(g * g);
}

Object* CharacterPlacement::newTile(const engine::Color& color) {
    return placement::makeTile(indicator.get(), color, erasing);
}

void CharacterPlacement::recolorTile(Object* _tile, const engine::Color& _color) {
    placement::recolourTile(_tile, _color, erasing);
}

}  // namespace Vexhold
