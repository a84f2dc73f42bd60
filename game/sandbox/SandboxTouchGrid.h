#pragma once
// Touch placement in the sandbox: a panel of 2D cells, like the campaign's grid, over the
// half of the field that the side switch names (red: x > 0, blue: x < 0). Shown only in
// touch play, during placement. A tap on an empty cell places a unit of the selected
// roster row on that half; a tap on a cell with a unit in it erases the unit. Cells are
// laid out as the placement camera sees the field: x to the right, the far side at the
// top; each shows the picture of the unit standing in it.
#include <memory>
#include <string>

#include "engine/content/content.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/text.h"

namespace Vexhold {

class CharacterPlacement_SB;

class SandboxTouchGrid : public engine::Component {
public:
    engine::Handle<engine::Object> panel;        // shown while touch placement lasts
    engine::Handle<engine::Object> cells;        // parent of the cells, with a grid layout
    engine::Handle<engine::ui::Text> title;      // names the half the cells stand for
    engine::Handle<engine::Object> showCells;    // brings the cells back after "3D view"
    engine::Handle<engine::ui::Text> hint;       // the screen's help text, told about taps
    std::string touchHint = "Tap a cell to place a unit there, tap it again to take it back. "
                            "The side switch picks red or blue.";
    std::shared_ptr<const engine::Template> gridCell;  // a button whose first child is the picture
    float cellSize = 50;                         // canvas units at 1080p: a finger's width
    std::string redTitle = "Red half: tap a cell";
    std::string blueTitle = "Blue half: tap a cell";

    // The centre of a cell of one half on the ground (row 0 is the far side), or the
    // zero vector when there is no ground under it.
    engine::Vec3 cellPosition(bool knightSide, int row, int column) const;
    // A tap on the cell at (row, column) of the half the switch names.
    void cellTapped(int row, int column);
    // The pictures and the title follow the placed units and the side switch.
    void refresh();
    // "3D view" and back: the cells step aside so the field can be seen.
    void toggleCells();
    int size() const { return size_; }

    void start() override;
    void update() override;
    static void reflect(engine::TypeBuilder<SandboxTouchGrid>& t);

private:
    engine::Vec2 cellCentre(bool knightSide, int row, int column) const;
    engine::Object* unitInCell(bool knightSide, int row, int column) const;
    size_t aliveUnits() const;
    engine::Handle<CharacterPlacement_SB> controller_;
    int size_ = 0;  // cells per side of a half
    bool shownSide_ = true;
    size_t seenUnits_ = 0;
    bool battleSeen_ = false;
    bool hidden_ = false;
    void showPanels();
};

}  // namespace Vexhold
