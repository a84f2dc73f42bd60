#pragma once
// What a placement controller is to the rest of the game, and what the campaign and the
// sandbox controllers do alike: a component with the placement screen's fields that gives
// its units their rules, switches them between the frozen state of placement and the
// active state of battle, and runs the parts of the screen both show the same way (the
// tabs, the side panel, erase mode, clearing the field, the battle's panels, bar and
// speed). Each controller adds its roster, its preview and its erasing. The cameras and
// the touch play look at the screen through it.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/sequence.h"
#include "game/battle/UnitRules.h"
#include "game/placement/placement_screen_fields.h"

namespace engine {
class World;
}

namespace Vexhold {

class PlacementController : public engine::Component, public placement::ScreenFields {
public:
    // What every unit this controller stands on the field is told.
    virtual UnitRules unitRules() const = 0;
    UnitRules::Mode mode() const { return unitRules().mode; }

    // The frozen state of placement (with the rules) and the active state of battle.
    void disableUnit(engine::Object* unit);
    void enableUnit(engine::Object* unit);

    // What each controller does its own way.
    // The preview of the selected row follows the pointer again (or none).
    virtual void changeDemo() = 0;
    // The unit near `position` goes and its coins come back.
    virtual void eraseUnit(const engine::Vec3& position, bool clearing, bool erasingGridCell) = 0;
    // The stats texts show the row at `index`.
    virtual void setStats(int index) = 0;
    // Inside the placement grid (anywhere when the grid is off).
    virtual bool withinGrid(const engine::Vec3& position) const = 0;
    // The coins the selected roster row costs; 0 when no row is selected.
    virtual int selectedCost() const = 0;
    virtual bool rowSelected() const = 0;
    // The battle is over: the controller's own account of it, before battleStarted goes.
    virtual void battleEnding() {}

    // --- the placing (PlacementController.cpp)
    // The unit standing within the level's check range of `position`, other than the preview.
    engine::Object* unitsInRange(const engine::Vec3& position) const;
    // The placement checks in their order, for the selected row.
    bool canPlace(const engine::Vec3& position, bool placingGridCell);
    void erasingMode();
    void clear();
    // --- the tabs and the side panel
    void switchPanelContent(bool statsButtonActive);
    void showHideLeftPanel();
    // The level data's grid switch and size; a scene with an active touch pad is played by
    // touch, laid out for cells.
    void layOutForLevel();
    // The screen opens on the map tab, the stats showing the first row.
    void openOnMapTab();
    // The grid button: the 2D grid shows or hides (its button says which comes next); in
    // touch play the side panel, which the grid follows.
    void showGrid();
    // --- the battle
    // The side panel and the grid go, then the buttons, and the game panel comes.
    engine::Sequence battleUI();
    // The Knight side's share of all units, K / (K + E); not a number while both are gone.
    float BattleStatus() const;
    // The music stops, the battle is no longer on and the game panel goes.
    void endGame();
    // The speed choice sets the time scale; a paused game is muted.
    void setSpeed();

    // The first placement screen of `mode` in `w`, in scene order (inactive ones too when
    // asked), or null.
    static PlacementController* find(const engine::World& w, UnitRules::Mode mode, bool includeInactive = false);
};

}  // namespace Vexhold
