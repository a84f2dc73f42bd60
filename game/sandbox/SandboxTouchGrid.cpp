/*
 * Builds a square of tappable cells for one half of the field and keeps their pictures in step
 * with the units in CharacterPlacement_SB. start creates the cells and ties a tap to cellTapped,
 * which places or erases through the controller and then calls refresh. update compares the side
 * and the live unit count with those refresh last recorded, and redraws on a difference.
 * cellCentre is the shared mapping from row and column to the ground, used both to place a unit
 * and to find one. A size_ of 0 marks a grid that was not built, and keeps update and refresh
 * idle.
 */
#include "game/sandbox/SandboxTouchGrid.h"

#include <cmath>

#include "engine/content/registry.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/image.h"
#include "game/sandbox/CharacterPlacement_SB.h"

namespace Vexhold {

using engine::Object;
using engine::Vec2;
using engine::Vec3;

void SandboxTouchGrid::reflect(engine::TypeBuilder<SandboxTouchGrid>& t) {
    t.field("panel", &SandboxTouchGrid::panel)
        .field("cells", &SandboxTouchGrid::cells)
        .field("title", &SandboxTouchGrid::title)
        .field("showCells", &SandboxTouchGrid::showCells)
        .field("hint", &SandboxTouchGrid::hint)
        .field("touchHint", &SandboxTouchGrid::touchHint)
        .field("gridCell", &SandboxTouchGrid::gridCell)
        .field("cellSize", &SandboxTouchGrid::cellSize)
        .field("redTitle", &SandboxTouchGrid::redTitle)
        .field("blueTitle", &SandboxTouchGrid::blueTitle)
        .method("refresh", &SandboxTouchGrid::refresh)
        .method("toggleCells", &SandboxTouchGrid::toggleCells);
}

void SandboxTouchGrid::start() {
    controller_ = CharacterPlacement_SB::instance();
    CharacterPlacement_SB* c = controller_.get();
    const bool touch = c && c->mobile;
    if (panel) panel->setActive(touch);
    if (showCells) showCells->setActive(false);
    // size_ is still 0 here, which is what keeps update and refresh from doing anything on a
    // desktop.
    if (!touch) return;  // desktops place with the pointer
    if (hint) hint->text = touchHint;
    size_ = c->gridSize;
    if (size_ <= 0 || !gridCell || !cells) {
        engine::log::error("SandboxTouchGrid: no cells to build (grid size, cell template or cell parent missing)");
        // Back to 0 even if the controller gave a valid size, so later calls see a grid without
        // cells.
        size_ = 0;
        return;
    }
    if (auto* layout = cells->getComponent<engine::ui::GridLayoutGroup>()) {
        layout->cellSize = {cellSize, cellSize};
        // The column count has to equal size_ for the creation order, row by row, to match the
        // rows seen on screen.
        layout->constraint = engine::ui::GridConstraint::FixedColumnCount;
        layout->constraintCount = size_;
    }
    for (int row = 0; row < size_; ++row) {
        for (int column = 0; column < size_; ++column) {
            Object& cell = engine::instantiate(*gridCell, cells.get());
            // The name is the cell's flat index, by which refresh finds it again: with size 10,
            // row 2 and column 3 give "23".
            cell.setName(std::to_string(row * size_ + column));
            if (Object* picture = cell.child(0)) picture->setActive(false);
            if (auto* button = cell.getComponent<engine::ui::Button>()) {
                // The listener holds a handle, so a tap that comes after this component is gone
                // does nothing. Row and column are copied because the loop variables move on.
                engine::Handle<SandboxTouchGrid> self = this;
                button->onClick.addListener([self, row, column] {
                    if (self) self->cellTapped(row, column);
                });
            }
        }
    }
    refresh();
}

// Cells are 2 units wide and centred on the grid. With size 10 and a centre of x 30, z 0, the
// Knight half has columns at x 21 to 39 and rows at z 9 down to -9. The other half negates only
// the centre, giving x -39 to -21, so columns still run left to right. The y of the result holds
// the world z.
Vec2 SandboxTouchGrid::cellCentre(bool knightSide, int row, int column) const {
    const CharacterPlacement_SB* c = controller_.get();
    const Vec3 centre = c ? c->gridCenter : Vec3(30, 0, 0);
    const float cx = knightSide ? centre.x : -centre.x;
    return {cx - size_ + 1 + 2.f * column, centre.z + size_ - 1 - 2.f * row};
}

Vec3 SandboxTouchGrid::cellPosition(bool knightSide, int row, int column) const {
    const CharacterPlacement_SB* c = controller_.get();
    const Vec2 at = cellCentre(knightSide, row, column);
    // The ray starts 100 above the grid's centre height and goes straight down, so ground higher
    // than that is not found.
    const float top = (c ? c->gridCenter.y : 0) + 100;
    engine::physics::RaycastHit hit;
    if (!engine::physics::raycast({at.x, top, at.y}, {0, -1, 0}, hit)) return {0, 0, 0};
    return hit.point;
}

Object* SandboxTouchGrid::unitInCell(bool knightSide, int row, int column) const {
    const CharacterPlacement_SB* c = controller_.get();
    if (!c) return nullptr;
    const Vec2 at = cellCentre(knightSide, row, column);
    for (const auto& h : c->placedUnits) {
        Object* u = h.get();
        // Less than 1 from the centre on both axes is the inside of a 2 unit cell: the one centred
        // at x 21 takes 20 < x < 22, and a unit exactly on the border belongs to neither
        // neighbour. Height is ignored, and the first match in placedUnits wins.
        if (u && std::abs(u->position().x - at.x) < 1 && std::abs(u->position().z - at.y) < 1) return u;
    }
    return nullptr;
}

size_t SandboxTouchGrid::aliveUnits() const {
    size_t n = 0;
    if (const CharacterPlacement_SB* c = controller_.get())
        for (const auto& h : c->placedUnits) n += h ? 1 : 0;
    return n;
}

void SandboxTouchGrid::cellTapped(int row, int column) {
    CharacterPlacement_SB* c = controller_.get();
    // battleSeen_ is tested as well as battleStarted, because it stays set when the battle is
    // over.
    if (!c || c->battleStarted || battleSeen_) return;
    // The side is read at the moment of the tap, so the cell follows the switch even if update has
    // not redrawn yet.
    const bool knightSide = c->placingKnights;
    const Vec3 p = cellPosition(knightSide, row, column);
    if (unitInCell(knightSide, row, column))
        c->eraseUnit(p, false, true);
    else
        c->placeUnit(p, true, knightSide);
    refresh();
}

void SandboxTouchGrid::refresh() {
    CharacterPlacement_SB* c = controller_.get();
    if (!c || size_ <= 0 || !cells) return;
    // Recording the side and the count here is what stops update from asking for another refresh
    // on the next frame.
    shownSide_ = c->placingKnights;
    seenUnits_ = aliveUnits();
    if (title) title->text = shownSide_ ? redTitle : blueTitle;
    for (int row = 0; row < size_; ++row) {
        for (int column = 0; column < size_; ++column) {
            Object* cell = cells->findChild(std::to_string(row * size_ + column));
            Object* picture = cell ? cell->child(0) : nullptr;
            if (!picture) continue;
            Object* unit = unitInCell(shownSide_, row, column);
            picture->setActive(unit != nullptr);
            if (!unit) continue;
            const int rowIndex = c->unitIndex(unit);
            auto* image = picture->getComponent<engine::ui::Image>();
            // An index outside the roster leaves the picture visible with its previous sprite.
            if (image && rowIndex >= 0 && rowIndex < static_cast<int>(c->TroopSBs.size()))
                image->sprite = c->TroopSBs[rowIndex].buttonImage;
        }
    }
}

void SandboxTouchGrid::update() {
    CharacterPlacement_SB* c = controller_.get();
    if (!c || size_ <= 0) return;
    // The cells leave with the battle and stay away once it is over.
    if (c->battleStarted && !battleSeen_) {
        // Set once and not cleared in this class, so both panels stay hidden for the rest of the
        // component's life.
        battleSeen_ = true;
        showPanels();
    }
    if (battleSeen_) return;
    // The side switch, the clear button or a unit gone another way change the pictures.
    if (c->placingKnights != shownSide_ || aliveUnits() != seenUnits_) refresh();
}

void SandboxTouchGrid::toggleCells() {
    hidden_ = !hidden_;
    showPanels();
}

void SandboxTouchGrid::showPanels() {
    // Before the battle exactly one of the two is shown, depending on hidden_; once battleSeen_ is
    // set neither is, even if toggleCells is called.
    if (panel) panel->setActive(!battleSeen_ && !hidden_);
    if (showCells) showCells->setActive(!battleSeen_ && hidden_);
}

}  // namespace Vexhold
